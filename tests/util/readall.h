#pragma once
// The file reader's tests' sink: what it was given, put back together and
// checked against the carry rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "util/filereader.h"

namespace trawl {

inline void PrintTo(ReadOutcome::Status status, std::ostream* os) {
  switch (status) {
    case ReadOutcome::Status::Read: *os << "Read"; return;
    case ReadOutcome::Status::Missing: *os << "Missing"; return;
    case ReadOutcome::Status::Unreadable: *os << "Unreadable"; return;
  }
}

namespace test {

// Every byte value, CR LF pairs and NULs, in a period no chunk size divides.
inline std::string sampleBytes(std::size_t size) {
  std::string period;
  for (int b = 0; b < 256; ++b) period += static_cast<char>(b);
  period.append("\r\n\0\0\r\n", 6);
  std::string bytes;
  while (bytes.size() < size) bytes += period;
  bytes.resize(size);
  return bytes;
}

// What the sink was given, put back together; every call is checked against
// the carry rule on the way.
struct Seen {
  ReadOutcome outcome;
  std::optional<std::int64_t> openedSize;  // nothing: `opened` was not called
  std::string bytes;
  int calls = 0;
};

// A sink made of two functions, for tests that only look at the bytes.
struct FunctionSink final : ReadSink {
  std::function<bool(std::int64_t)> onOpened = [](std::int64_t) { return true; };
  std::function<bool(const unsigned char*, std::size_t, std::int64_t)> onChunk;
  bool opened(std::int64_t size) override { return onOpened(size); }
  bool chunk(const unsigned char* data, std::size_t size, std::int64_t offset) override {
    return onChunk(data, size, offset);
  }
};

inline Seen readAll(FileReader& reader, const std::string& path, const std::function<bool(int call)>& afterCall = nullptr,
             bool readAfterOpening = true) {
  Seen seen;
  FunctionSink sink;
  sink.onOpened = [&](std::int64_t size) {
    EXPECT_FALSE(seen.openedSize) << "opened twice";
    EXPECT_EQ(seen.calls, 0) << "opened after a chunk";
    seen.openedSize = size;
    return readAfterOpening;
  };
  sink.onChunk = [&](const unsigned char* data, std::size_t size, std::int64_t offset) {
    if (!seen.openedSize) ADD_FAILURE() << "a chunk before opened";
    ++seen.calls;
    const auto end = static_cast<std::int64_t>(seen.bytes.size());
    const auto overlap = std::min(static_cast<std::int64_t>(reader.carry()), end);
    if (offset != end - overlap || size <= static_cast<std::size_t>(overlap)) {
      ADD_FAILURE() << "call " << seen.calls << " has offset " << offset << " and size " << size << " after " << end
                    << " bytes";
      return false;
    }
    EXPECT_LE(size, overlap + reader.chunkSize()) << "call " << seen.calls;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data + overlap) % 4096, 0u) << "read target off a page boundary";
    const std::string chunk(reinterpret_cast<const char*>(data), size);
    EXPECT_TRUE(chunk.compare(0, overlap, seen.bytes, offset) == 0) << "carried bytes differ, call " << seen.calls;
    seen.bytes.append(chunk, overlap);
    return afterCall ? afterCall(seen.calls) : true;
  };
  seen.outcome = reader.ReadWholeFile(path, sink);
  return seen;
}

}  // namespace test
}  // namespace trawl
