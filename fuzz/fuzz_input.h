#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/bytes.h"
#include "files/instruments/instrument_builder.h"

// What the fuzz targets share: each target feeds the bytes that the fuzzer makes to one of the readers of outside
// files, as they come from the disk or the host.

namespace fuzz {

inline ByteSpan Bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Every sample that an instrument names is the same short one, so that the reader's own work is what is tried.
inline InstrumentSources FakeSources() {
  static const LoadedSample sample{.block = std::make_shared<kvnode::SampleBlock>(std::vector<float>(64, 0.25f),
                                                                                  std::vector<float>{},
                                                                                  kvnode::SampleBlock::Copies::None)};
  return {.folder = "/nonexistent", .loadSample = [](const std::string&) -> Result<LoadedSample> { return sample; }};
}

}  // namespace fuzz
