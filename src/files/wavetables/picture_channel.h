#pragma once

#include <cstddef>
#include <cstdint>

/// Channel `channel` of `count` pixels of `stride` bytes each, times the alpha at byte `alphaAt` of each, as 0..1.
void ChannelTimesAlpha(const std::uint8_t* pixels, std::size_t count, int stride, int channel, int alphaAt, float* out);
