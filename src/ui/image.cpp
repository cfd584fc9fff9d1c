/*
 * Decodes image files held in memory into four-channel pixels and encodes such pixels as PNG,
 * keeping no state between calls.
 */
#include "ui/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <memory>

#include "base/jpeg_tables.h"

namespace ui {
namespace {

constexpr int kChannels = 4;
// Pixels are passed to and from stb as raw bytes, which needs a `Color` to be exactly its four
// channels.
static_assert(sizeof(Color) == kChannels);

}  // namespace

std::optional<Image> DecodeImage(std::span<const uint8_t> file) {
  // stb takes the length as an int, so a larger size must be turned away before the cast below.
  if (file.size() > INT_MAX || !JpegTablesFit(file)) return std::nullopt;
  int width = 0, height = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, nullptr, kChannels),
      stbi_image_free);
  if (!decoded) return std::nullopt;
  Image image(width, height);
  std::memcpy(static_cast<void*>(image.pixels.data()), decoded.get(), image.pixels.size() * kChannels);
  return image;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> file;
  if (image.pixels.empty()) return file;
  const auto append = [](void* context, void* data, int size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(context);
    bytes.insert(bytes.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  // A stride of 0 means rows without gaps: 12 bytes each at a width of 3. If encoding fails,
  // nothing is appended and the result stays empty.
  stbi_write_png_to_func(append, &file, image.width, image.height, kChannels, image.pixels.data(), 0);
  return file;
}

}  // namespace ui
