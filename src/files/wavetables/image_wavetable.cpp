#include "files/wavetables/image_wavetable.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <tuple>
#include <utility>

#include "base/jpeg_tables.h"
#include "base/text.h"
#include "files/wavetables/picture_channel.h"
#include "files/wavetables/svg_raster.h"
#include "platform/files.h"

namespace {

constexpr std::int64_t kMostPixels = 33'554'432;
constexpr int kSmallestSide = 2;
constexpr std::uint64_t kLargestImageFile = 256 << 20, kLargestSvgFile = 32 << 20;
/// The picture that a table is read from without `polar`.
constexpr int kRowsWidth = 4096, kRowsHeight = 512;
/// An SVG drawing is painted to fit this square.
constexpr int kSvgRasterSide = 2048;
constexpr int kMostPolarReads = 6;

using Planes = std::vector<ImagePlane>;

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

/// A decoded picture whose channels are made into planes one at a time, so that only one is held as floats.
struct Picture {
  Planes planes;  ///< Of a drawing.
  std::unique_ptr<stbi_uc, StbFree> pixels;
  int width = 0, height = 0, stride = 0, colours = 0;

  int Channels() const { return pixels ? colours : static_cast<int>(planes.size()); }
  /// Each colour times alpha.
  ImagePlane Take(int channel) {
    if (!pixels) return std::move(planes[channel]);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    ImagePlane plane{width, height, std::vector<float>(count)};
    ChannelTimesAlpha(pixels.get(), count, stride, channel, colours, plane.pixels.data());
    return plane;
  }
};

/// The size that a picture is scaled down to before its circles are read: at most 512 high and 4096 wide.
std::pair<int, int> PolarSize(int width, int height) {
  const double factor =
      std::min({static_cast<double>(kRowsHeight) / height, static_cast<double>(kRowsWidth) / width, 1.0});
  const auto side = [&](int size) { return std::max(kSmallestSide, static_cast<int>(std::lround(size * factor))); };
  return {side(width), side(height)};
}

/// `reduction` divides each side of the painting, for the steps that only look at how a drawing is read.
Result<Picture> RasteriseSvgFile(std::string_view text, bool rgb, bool polar, int reduction) {
  const Result<SvgDrawing> drawing = ParseSvg(text);
  if (!drawing) return drawing.GetError();
  const auto [width, height] = SvgPaintSize(*drawing, polar);
  Result<RasterImage> raster = RasteriseSvg(*drawing, std::max(kSmallestSide, width / reduction),
                                            std::max(kSmallestSide, height / reduction), rgb);
  if (!raster) return raster.GetError();
  RasterImage& image = *raster;
  const auto plane = [&](std::vector<float>& pixels) {
    return ImagePlane{image.width, image.height, std::move(pixels)};
  };
  Picture picture;
  if (rgb) {
    for (std::vector<float>* channel : {&image.red, &image.green, &image.blue})
      picture.planes.push_back(plane(*channel));
  } else {
    picture.planes.push_back(plane(image.alpha));
  }
  return picture;
}

/// The BMP decoder reads a file that is cut short as if it went on in black; an uncompressed one is measured first.
bool IsCutShortBmp(ByteSpan bytes, int width, int height) {
  ByteReader reader(bytes);
  if (!reader.Accept("BM")) return false;
  reader.Skip(8);
  const std::uint32_t dataAt = reader.Read<std::uint32_t>();
  reader.Skip(14);  // The header's size, the picture's size and its planes.
  const std::uint16_t bitsPerPixel = reader.Read<std::uint16_t>();
  const std::uint32_t compression = reader.Read<std::uint32_t>();
  constexpr std::uint32_t kPlain = 0, kBitFields = 3;
  if (!reader.Ok() || (compression != kPlain && compression != kBitFields)) return false;
  const std::uint64_t rowBytes = (std::uint64_t{bitsPerPixel} * width + 31) / 32 * 4;
  return bytes.size() < dataAt + rowBytes * height;
}

/// A BMP file that ends inside the header that it declares, of a size that BMP headers have.
bool IsCutShortBmpHeader(ByteSpan bytes) {
  constexpr std::size_t kFileHeaderBytes = 14;
  constexpr std::uint32_t kSmallestHeader = 12, kLargestHeader = 124;
  ByteReader reader(bytes);
  if (!reader.Accept("BM")) return false;
  reader.Skip(kFileHeaderBytes - 2);
  const std::uint32_t headerBytes = reader.Read<std::uint32_t>();
  if (!reader.Ok()) return true;
  return headerBytes >= kSmallestHeader && headerBytes <= kLargestHeader &&
         bytes.size() < kFileHeaderBytes + headerBytes;
}

/// The PNG decoder needs every chunk up to the last, `IEND`, whole; it reads past the end of a file as zeros. A file
/// whose first chunk is not its header is damaged, not cut.
bool IsCutShortPng(ByteSpan bytes) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  constexpr std::size_t kChunkFrameBytes = 12;  // Its length, its type and its checksum.
  ByteReader reader(bytes);
  if (!reader.Accept(kSignature)) return !bytes.empty() && kSignature.starts_with(AsText(bytes));
  for (bool first = true; reader.Has(kChunkFrameBytes); first = false) {
    const std::uint32_t length = reader.ReadBigEndian<std::uint32_t>();
    const std::string_view type = reader.ReadText(4);
    if (first && type != "IHDR") return false;
    if (!reader.Has(std::int64_t{length} + 4)) return true;
    if (type == "IEND") return false;
    reader.Skip(std::int64_t{length} + 4);
  }
  return true;
}

enum class GifFrame { Held, CutShort, None };

/// The GIF decoder clears the whole screen that the header claims before it looks for a frame, and reads past the end
/// of a file as zeros. So its blocks are walked first, as the decoder reads them, to the first frame and through the
/// blocks of its pixels.
GifFrame FirstGifFrame(ByteSpan bytes) {
  constexpr std::size_t kHeaderBytes = 13, kFrameHeaderBytes = 10;
  constexpr std::uint8_t kFrame = 0x2C, kExtension = 0x21, kGraphicControl = 0xF9, kHasPalette = 0x80;
  const auto byte = [&](std::size_t at) { return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0; };
  const auto palette = [&](std::size_t flagsAt) {
    return byte(flagsAt) & kHasPalette ? 3 * (std::size_t{2} << (byte(flagsAt) & 7)) : 0;
  };
  if (bytes.size() < kHeaderBytes) return GifFrame::CutShort;
  std::size_t at = kHeaderBytes + palette(10);
  while (at < bytes.size()) {
    const std::uint8_t tag = byte(at++);
    if (tag == kFrame) {
      // Its position, size and flags, its palette, and the code size before the blocks of its pixels. A file that ends
      // where a block of them would begin holds all that the decoder needs.
      at += kFrameHeaderBytes - 1 + palette(at + 8) + 1;
      if (at >= bytes.size()) return GifFrame::CutShort;
      while (at < bytes.size()) {
        const std::size_t length = byte(at++);
        if (length == 0) return GifFrame::Held;
        at += length;
      }
      return at > bytes.size() ? GifFrame::CutShort : GifFrame::Held;
    }
    if (tag != kExtension) return GifFrame::None;
    const std::uint8_t kind = byte(at++);
    if (kind == kGraphicControl) {
      const std::size_t length = byte(at++);
      at += length;
      // Of another length than its usual 4, its data is skipped without the blocks that follow it.
      if (length != 4) continue;
    }
    for (std::size_t length = byte(at++); length != 0; length = byte(at++)) at += length;
  }
  return at > bytes.size() ? GifFrame::CutShort : GifFrame::None;
}

/// Also a file that ends inside the six letters that begin one.
bool IsGif(ByteSpan bytes) {
  constexpr std::string_view kOlder = "GIF87a", kNewer = "GIF89a";
  const std::string_view text = AsText(bytes);
  if (text.starts_with(kOlder) || text.starts_with(kNewer)) return true;
  return text.size() >= 3 && (kOlder.starts_with(text) || kNewer.starts_with(text));
}

/// Of the kinds whose end can be found without decoding a pixel.
bool IsCutShortPicture(ByteSpan bytes) {
  return IsCutShortBmpHeader(bytes) || IsCutShortPng(bytes) ||
         (IsGif(bytes) && FirstGifFrame(bytes) == GifFrame::CutShort) || IsCutShortJpeg(bytes);
}

/// What the picture's headers say of it, before any pixel is decoded.
Outcome CheckPictureHeaders(ByteSpan bytes) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int width = 0, height = 0, channels = 0;
  if (IsCutShortPicture(bytes.first(length))) return Error{"The image is cut short."};
  if (!JpegTablesFit(bytes.first(length)) || !stbi_info_from_memory(data, length, &width, &height, &channels))
    return Error{"This is not a picture that can be read: it is damaged or of a kind that is not supported."};
  if (width < kSmallestSide || height < kSmallestSide) return Error{"The image is too small for a wavetable."};
  if (std::int64_t{width} * height > kMostPixels) return Error{"The image has too many pixels for a wavetable."};
  if (IsCutShortBmp(bytes, width, height)) return Error{"The image is cut short."};
  if (IsGif(bytes) && FirstGifFrame(bytes.first(length)) == GifFrame::None)
    return Error{"The image cannot be read: it is damaged."};
  return {};
}

Result<Picture> DecodePicture(ByteSpan bytes, bool rgb) {
  if (const Outcome headers = CheckPictureHeaders(bytes); !headers) return headers.GetError();
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int width = 0, height = 0, channels = 0;
  const int wanted = rgb ? 4 : 2;
  Picture picture;
  picture.pixels.reset(stbi_load_from_memory(data, length, &width, &height, &channels, wanted));
  if (!picture.pixels) return Error{"The image cannot be read: it is damaged."};
  picture.width = width;
  picture.height = height;
  picture.stride = wanted;
  picture.colours = wanted - 1;
  return picture;
}

Result<Picture> PictureFromBytes(ByteSpan bytes, std::string_view name, bool rgb, bool polar, int reduction = 1) {
  const std::string_view text = AsText(bytes);
  if (IsSvgFile(name, text.substr(0, 1024))) {
    if (bytes.size() > kLargestSvgFile) return Error{"The SVG drawing is too large."};
    return RasteriseSvgFile(text, rgb, polar, reduction);
  }
  return DecodePicture(bytes, rgb);
}

float ReadBetween(const ImagePlane& plane, double x, double y) {
  x = std::clamp(x, 0.0, plane.width - 1.0);
  y = std::clamp(y, 0.0, plane.height - 1.0);
  const int x0 = std::min(static_cast<int>(x), plane.width - 2), y0 = std::min(static_cast<int>(y), plane.height - 2);
  const double fx = x - x0, fy = y - y0;
  const float* row = plane.pixels.data() + static_cast<std::size_t>(y0) * plane.width + x0;
  const double top = row[0] + fx * (row[1] - row[0]);
  const double bottom = row[plane.width] + fx * (row[plane.width + 1] - row[plane.width]);
  return static_cast<float>(top + fy * (bottom - top));
}

/// How one line of `from` values becomes `to`, worked out once for all the lines of a picture. Enlarging reads
/// between two values; reducing takes the mean of what each value covers.
class LineScale {
 public:
  LineScale(int from, int to) : scale_(static_cast<double>(from) / to), reducing_(scale_ > 1) {
    for (int o = 0; o < to; ++o) {
      first_.push_back(static_cast<int>(weights_.size()));
      if (!reducing_) {
        const double x = std::clamp((o + 0.5) * scale_ - 0.5, 0.0, from - 1.0);
        const int i = std::min(static_cast<int>(x), from - 1);
        sources_.insert(sources_.end(), {i, std::min(i + 1, from - 1)});
        weights_.push_back(x - i);
        continue;
      }
      const double begin = o * scale_, end = (o + 1) * scale_;
      for (int i = static_cast<int>(begin); i < std::min(static_cast<double>(from), end); ++i) {
        sources_.push_back(i);
        weights_.push_back(std::min<double>(i + 1, end) - std::max<double>(i, begin));
      }
    }
    first_.push_back(static_cast<int>(weights_.size()));
  }

  int Size() const { return static_cast<int>(first_.size()) - 1; }

  /// Value `o` of the new line; `at(i)` reads source value i.
  template <class Read>
  float At(int o, Read at) const {
    const int first = first_[o];
    if (!reducing_) {
      const int i = sources_[2 * first], j = sources_[2 * first + 1];
      return static_cast<float>(at(i) + weights_[first] * (at(j) - at(i)));
    }
    double sum = 0;
    for (int k = first; k < first_[o + 1]; ++k) sum += weights_[k] * at(sources_[k]);
    return static_cast<float>(sum / scale_);
  }

  /// Whole lines at once: line `o` of the result from lines of the source, `width` values each.
  void Lines(int o, const float* source, int width, float* target, std::vector<double>& sums) const {
    const int first = first_[o];
    if (!reducing_) {
      const float* a = source + static_cast<std::size_t>(sources_[2 * first]) * width;
      const float* b = source + static_cast<std::size_t>(sources_[2 * first + 1]) * width;
      const double t = weights_[first];
      for (int x = 0; x < width; ++x) target[x] = static_cast<float>(a[x] + t * (b[x] - a[x]));
      return;
    }
    sums.assign(width, 0.0);
    for (int k = first; k < first_[o + 1]; ++k) {
      const float* line = source + static_cast<std::size_t>(sources_[k]) * width;
      const double weight = weights_[k];
      for (int x = 0; x < width; ++x) sums[x] += weight * line[x];
    }
    for (int x = 0; x < width; ++x) target[x] = static_cast<float>(sums[x] / scale_);
  }

 private:
  double scale_;
  bool reducing_;
  std::vector<int> first_;    ///< Where each new value's reads begin in `weights_`; enlarging reads two sources.
  std::vector<int> sources_;  ///< For reducing, one a weight; for enlarging, two.
  std::vector<double> weights_;
};

Outcome FillTables(ByteSpan bytes, std::string_view name, bool rgb, bool polar,
                   std::span<std::vector<float>* const> tables) {
  Result<Picture> picture = PictureFromBytes(bytes, name, rgb, polar);
  if (!picture) return picture.GetError();
  std::vector<std::vector<float>> filled;
  for (int channel = 0; channel < picture->Channels(); ++channel)
    filled.push_back(TableFromPlane(picture->Take(channel), polar));
  for (std::size_t i = 0; i < tables.size(); ++i) *tables[i] = std::move(filled[i]);
  return {};
}

Outcome FillTablesFromFile(const std::string& path, bool rgb, bool polar, std::span<std::vector<float>* const> tables) {
  if (path.empty()) return Error{"No image was given."};
  const Result<Bytes> bytes = platform::ReadFile(path, kLargestImageFile);
  if (!bytes) return bytes.GetError();
  return FillTables(*bytes, path, rgb, polar, tables);
}

/// Scales one axis; the other keeps its size.
ImagePlane ResampleAcross(const ImagePlane& plane, int width) {
  ImagePlane result{width, plane.height, std::vector<float>(static_cast<std::size_t>(width) * plane.height)};
  const LineScale line(plane.width, width);
  for (int y = 0; y < plane.height; ++y) {
    const float* source = plane.pixels.data() + static_cast<std::size_t>(y) * plane.width;
    float* target = result.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int o = 0; o < width; ++o) target[o] = line.At(o, [source](int i) { return source[i]; });
  }
  return result;
}

/// Row by row, so that the picture is read in the order it is held.
ImagePlane ResampleDown(const ImagePlane& plane, int height) {
  const int width = plane.width;
  ImagePlane result{width, height, std::vector<float>(static_cast<std::size_t>(width) * height)};
  const LineScale line(plane.height, height);
  std::vector<double> sums;
  for (int o = 0; o < height; ++o)
    line.Lines(o, plane.pixels.data(), width, result.pixels.data() + static_cast<std::size_t>(o) * width, sums);
  return result;
}

/// Where a frame or a sample reads between two pixels: the first of them and how far towards the second.
struct Between {
  int first;
  double fraction;
};

Between BetweenAt(double position, int size) {
  position = std::clamp(position, 0.0, size - 1.0);
  const int first = std::min(static_cast<int>(position), size - 2);
  return {first, position - first};
}

/// Each frame a row, bottom first, each sample read between the four nearest pixels as `ReadBetween` does.
void ReadRows(const ImagePlane& plane, std::vector<float>& table) {
  std::vector<Between> columns(kImageTableFrameSize);
  for (int j = 0; j < kImageTableFrameSize; ++j)
    columns[j] = BetweenAt(j / (kImageTableFrameSize - 1.0) * (plane.width - 1), plane.width);
  for (int frame = 0; frame < kImageTableFrames; ++frame) {
    const Between row = BetweenAt((1 - frame / (kImageTableFrames - 1.0)) * (plane.height - 1), plane.height);
    const float* upper = plane.pixels.data() + static_cast<std::size_t>(row.first) * plane.width;
    const float* lower = upper + plane.width;
    float* out = table.data() + static_cast<std::size_t>(frame) * kImageTableFrameSize;
    for (int j = 0; j < kImageTableFrameSize; ++j) {
      const auto [x, fx] = columns[j];
      const double top = upper[x] + fx * (upper[x + 1] - upper[x]);
      const double bottom = lower[x] + fx * (lower[x + 1] - lower[x]);
      out[j] = static_cast<float>(top + row.fraction * (bottom - top));
    }
  }
}

/// Each frame a circle around the centre, the smallest first; each sample the mean of a few reads over its angle.
void ReadCircles(const ImagePlane& plane, std::vector<float>& table) {
  const double cx = (plane.width - 1) / 2.0, cy = (plane.height - 1) / 2.0;
  const double largest = std::max(std::min(plane.width, plane.height) / 2.0 - 1, 1.0);
  // The directions of the reads, for each number of reads a sample takes: the same on every circle.
  std::array<std::vector<std::pair<double, double>>, kMostPolarReads + 1> directions;
  for (int frame = 0; frame < kImageTableFrames; ++frame) {
    const double radius = (frame + 1.0) / kImageTableFrames * largest;
    const int reads = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * radius / kImageTableFrameSize)), 1,
                                 kMostPolarReads);
    auto& around = directions[reads];
    if (around.empty())
      for (int j = 0; j < kImageTableFrameSize; ++j)
        for (int k = 0; k < reads; ++k) {
          const double angle = 2 * std::numbers::pi * (j - 0.5 + (k + 0.5) / reads) / kImageTableFrameSize;
          around.emplace_back(std::cos(angle), std::sin(angle));
        }
    for (int j = 0; j < kImageTableFrameSize; ++j) {
      double sum = 0;
      for (int k = 0; k < reads; ++k) {
        const auto [cosine, sine] = around[static_cast<std::size_t>(j) * reads + k];
        sum += ReadBetween(plane, cx + radius * cosine, cy - radius * sine);
      }
      table[frame * kImageTableFrameSize + j] = static_cast<float>(sum / reads);
    }
  }
}

}  // namespace

// The axis whose scaling leaves the smaller picture goes first: a tall, thin picture is never first made wide.
ImagePlane ResamplePlane(const ImagePlane& plane, int width, int height) {
  if (std::int64_t{width} * plane.height > std::int64_t{plane.width} * height)
    return ResampleAcross(ResampleDown(plane, height), width);
  return ResampleDown(ResampleAcross(plane, width), height);
}

std::vector<float> TableFromPlane(const ImagePlane& source, bool polar) {
  std::vector<float> table(kImageTableSamples);
  if (!polar) {
    ReadRows(ResamplePlane(source, kRowsWidth, kRowsHeight), table);
  } else {
    const auto [width, height] = PolarSize(source.width, source.height);
    if (width < source.width || height < source.height)
      ReadCircles(ResamplePlane(source, width, height), table);
    else
      ReadCircles(source, table);
  }
  for (float& value : table) value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  return table;
}

Outcome ImportImageAsWavetable(const std::string& path, std::vector<float>& table, bool polar) {
  std::vector<float>* const tables[] = {&table};
  return FillTablesFromFile(path, false, polar, tables);
}

Outcome ImportImageAsWavetableRgb(const std::string& path, std::vector<float>& red, std::vector<float>& green,
                                  std::vector<float>& blue, bool polar) {
  std::vector<float>* const tables[] = {&red, &green, &blue};
  return FillTablesFromFile(path, true, polar, tables);
}

Outcome ReadImageAsWavetable(ByteSpan bytes, std::string_view name, std::vector<float>& table, bool polar) {
  std::vector<float>* const tables[] = {&table};
  return FillTables(bytes, name, false, polar, tables);
}

// To fit a square of 2048, then no higher than the rows that are read, or as small as the circles are read from.
std::pair<int, int> SvgPaintSize(const SvgDrawing& drawing, bool polar) {
  const double scale = std::min(kSvgRasterSide / drawing.width, kSvgRasterSide / drawing.height);
  const auto side = [&](float size) {
    return static_cast<int>(std::clamp<double>(std::round(size * scale), kSmallestSide, kSvgRasterSide));
  };
  auto [width, height] = std::pair{side(drawing.width), side(drawing.height)};
  if (polar) return PolarSize(width, height);
  return {width, std::min(height, kRowsHeight)};
}

Result<std::vector<ImagePlane>> ReadImagePlanes(ByteSpan bytes, std::string_view name, bool rgb, bool polar,
                                                int drawingReduction) {
  Result<Picture> picture = PictureFromBytes(bytes, name, rgb, polar, std::max(1, drawingReduction));
  if (!picture) return picture.GetError();
  std::vector<ImagePlane> planes;
  for (int channel = 0; channel < picture->Channels(); ++channel) planes.push_back(picture->Take(channel));
  return planes;
}

Outcome ImportSvgPathAsWaveform(const std::string& path, std::span<float> out) {
  if (path.empty() || out.empty()) return Error{"No drawing was given."};
  const Result<Bytes> bytes = platform::ReadFile(path, kLargestSvgFile);
  if (!bytes) return bytes.GetError();
  const Result<SvgDrawing> drawing = ParseSvg(AsText(*bytes));
  if (!drawing) return drawing.GetError();
  std::vector<SvgPoint> points;
  for (const auto& contour : drawing->firstPath) points.insert(points.end(), contour.begin(), contour.end());
  if (points.size() < 2) return Error{"The SVG drawing has no path."};
  const auto [left, right] = std::ranges::minmax(points, {}, &SvgPoint::x);
  if (!(right.x > left.x)) return Error{"The SVG path has no width."};

  // Each value is where the path first crosses its column, in drawing order. Columns that are filled are skipped, so
  // that a path of many points costs no more than their number.
  const std::size_t columns = out.size();
  if (columns < 2) {
    std::ranges::fill(out, 0.0f);
    return {};
  }
  const double perColumn = (right.x - left.x) / (columns - 1.0);
  std::vector<double> values(columns);
  std::vector<std::size_t> nextOpen(columns + 1);
  std::iota(nextOpen.begin(), nextOpen.end(), 0);
  const auto open = [&](std::size_t i) {
    while (nextOpen[i] != i) i = nextOpen[i] = nextOpen[nextOpen[i]];
    return i;
  };
  std::size_t unfilled = columns;
  for (std::size_t p = 0; p + 1 < points.size() && unfilled > 0; ++p) {
    const SvgPoint a = points[p], b = points[p + 1];
    const double low = (std::min(a.x, b.x) - left.x) / perColumn, high = (std::max(a.x, b.x) - left.x) / perColumn;
    const auto first = static_cast<std::size_t>(std::clamp(std::ceil(low - 1e-9), 0.0, columns - 1.0));
    const auto last = static_cast<std::size_t>(std::clamp(std::floor(high + 1e-9), 0.0, columns - 1.0));
    for (std::size_t i = open(first); i <= last; i = open(i + 1)) {
      const double x = left.x + i * perColumn;
      const double t = a.x == b.x ? 0 : std::clamp((x - a.x) / (b.x - a.x), 0.0, 1.0);
      values[i] = -(a.y + t * (b.y - a.y));
      nextOpen[i] = i + 1;
      --unfilled;
    }
  }
  const auto [low, high] = std::ranges::minmax(values);
  const double middle = (low + high) / 2, peak = (high - low) / 2;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = peak > 0 ? static_cast<float>((values[i] - middle) / peak) : 0.0f;
  return {};
}

Outcome CheckPictureFile(const std::string& path) {
  if (path.empty()) return Error{"No image was given."};
  const Result<Bytes> bytes = platform::ReadFile(path, kLargestImageFile);
  if (!bytes) return bytes.GetError();
  if (IsSvgFile(path, AsText(*bytes).substr(0, 1024)))
    return bytes->size() > kLargestSvgFile ? Error{"The SVG drawing is too large."} : Outcome();
  return CheckPictureHeaders(*bytes);
}
