/*
 * Scales two bytes of each pixel to 0..1 and multiplies them, so fully transparent pixels give 0.
 */
#include "files/wavetables/picture_channel.h"

void ChannelTimesAlpha(const std::uint8_t* pixels, std::size_t count, int stride, int channel, int alphaAt,
                       float* out) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* pixel = pixels + i * stride;
    out[i] = pixel[channel] / 255.0f * (pixel[alphaAt] / 255.0f);
  }
}
