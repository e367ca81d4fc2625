#pragma once
// Window-placement arithmetic in twips (1/1440 inch), free of any toolkit.

#include <cstdint>

namespace trawl::placement {

// Nearest integer, a value exactly halfway going to the even neighbour.
std::int64_t roundHalfEven(double value);

struct Position {
  std::int64_t left;
  std::int64_t top;
};

// Where CenterForm puts a window of outer size w x h on a screen sw x sh.
// Inside the 16-bit range this is the classic result; beyond it the wider
// integer keeps the window centred instead of failing.
Position centered(float w, float h, float sw, float sh);

// The left that PlaceTopCenter sets: sw / 2 - w / 2, kept in single precision
// (half twips stay).
float topCenterLeft(float w, float sw);

}  // namespace trawl::placement
