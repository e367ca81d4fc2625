#include "util/placement.h"

#include <cmath>
#include <limits>

namespace trawl::placement {

std::int64_t roundHalfEven(double value) {
  // Out of range or NaN has no integer; the nearest end of the range keeps
  // the conversion defined.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(value)) return 0;
  if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();

  // Explicit rather than std::nearbyint, which follows whatever rounding
  // mode the process happens to be in. Both steps are exact in double.
  const double below = std::floor(value);
  const double fraction = value - below;
  const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0);
  return static_cast<std::int64_t>(up ? below + 1.0 : below);
}

Position centered(float w, float h, float sw, float sh) {
  const auto half = [](float screen, float window) {
    return roundHalfEven((static_cast<double>(screen) - static_cast<double>(window)) / 2.0);
  };
  return {half(sw, w), half(sh, h)};
}

float topCenterLeft(float w, float sw) {
  return static_cast<float>(static_cast<double>(sw) / 2.0 - static_cast<double>(w) / 2.0);
}

}  // namespace trawl::placement
