// Images and drawings as wavetables, and a drawn path as one cycle.

#include "files/wavetables/image_wavetable.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <numeric>

#include "base/bytes.h"
#include "files/wavetables/svg_drawing.h"
#include "files/wavetables/svg_raster.h"
#include "support/jpeg_fixtures.h"
#include "support/temp_folder.h"

namespace test {
namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

/// A 24-bit BMP file, whose pixels `colour(x, y)` gives with y = 0 at the top.
std::string Bmp(int width, int height, const std::function<Rgb(int, int)>& colour) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  ByteWriter out;
  out.WriteText("BM");
  out.Write<std::uint32_t>(54 + rowBytes * height);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint32_t>(54);
  out.Write<std::uint32_t>(40);
  out.Write<std::int32_t>(width);
  out.Write<std::int32_t>(height);
  out.Write<std::uint16_t>(1);
  out.Write<std::uint16_t>(24);
  for (int i = 0; i < 6; ++i) out.Write<std::uint32_t>(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      out.Write<std::uint8_t>(c.b);
      out.Write<std::uint8_t>(c.g);
      out.Write<std::uint8_t>(c.r);
    }
    for (int pad = width * 3; pad < rowBytes; ++pad) out.Write<std::uint8_t>(0);
  }
  return std::string(AsText(out.View()));
}

double FrameMean(const std::vector<float>& table, int frame, int from = 0, int to = kImageTableFrameSize) {
  const float* start = table.data() + static_cast<std::size_t>(frame) * kImageTableFrameSize;
  return std::accumulate(start + from, start + to, 0.0) / (to - from);
}

TEST(ImageWavetable, RowsBecomeFramesFromTheBottomUpAndColumnsTheCycle) {
  const TempFolder folder;
  // Dark at the top, bright at the bottom; the left half of the picture is red only.
  const std::string path = folder.Write("ramp.bmp", Bmp(64, 32, [](int x, int y) {
                                          const auto level = static_cast<std::uint8_t>(255 * y / 31);
                                          return x < 32 ? Rgb{level, 0, 0} : Rgb{level, level, level};
                                        }));
  std::vector<float> grey, red, green, blue;
  ASSERT_TRUE(ImportImageAsWavetable(path, grey, false));
  ASSERT_EQ(grey.size(), kImageTableSamples);
  EXPECT_NEAR(FrameMean(grey, 0, 1100, 2048), 1, 0.02);
  EXPECT_NEAR(FrameMean(grey, 255, 1100, 2048), 0, 0.02);
  EXPECT_NEAR(FrameMean(grey, 128, 1100, 2048), 0.5, 0.05);

  ASSERT_TRUE(ImportImageAsWavetableRgb(path, red, green, blue, false));
  EXPECT_NEAR(FrameMean(red, 0, 0, 900), 1, 0.02);
  EXPECT_NEAR(FrameMean(green, 0, 0, 900), 0, 0.02);
  EXPECT_NEAR(FrameMean(green, 0, 1100, 2048), 1, 0.02);
}

TEST(ImageWavetable, PolarFramesAreCirclesFromTheCentreOut) {
  const TempFolder folder;
  const std::string picture = folder.Write("disc.bmp", Bmp(100, 100, [](int x, int y) {
                                             const double r = std::hypot(x - 49.5, y - 49.5);
                                             return r < 25 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
                                           }));
  // A drawing is painted no larger than the circles are read from, whatever size its file claims.
  const std::string drawing = folder.Write(
      "disc.svg", "<svg viewBox='0 0 100 100' width='1e9' height='1e9'><circle cx='50' cy='50' r='25'/></svg>");
  for (const std::string& path : {picture, drawing}) {
    std::vector<float> table;
    ASSERT_TRUE(ImportImageAsWavetable(path, table, true)) << path;
    EXPECT_NEAR(FrameMean(table, 10), 1, 0.01) << path;
    EXPECT_NEAR(FrameMean(table, 250), 0, 0.01) << path;
    // Radius 25 of 49 falls near frame 130.
    EXPECT_GT(FrameMean(table, 120), 0.9) << path;
    EXPECT_LT(FrameMean(table, 140), 0.1) << path;
  }
}

TEST(ImageWavetable, AnSvgDrawingIsPaintedWithItsViewBoxAndColours) {
  const TempFolder folder;
  const std::string path = folder.Write(
      "half.svg",
      R"svg(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100" width="2e30">
         <g transform="translate(100,0)"><rect x="0" y="0" width="100" height="50" style="fill:#ff0000"/></g>
         <path d="M0,100 h100 v-50 z" fill="none"/><circle cx="50" cy="75" r="10" fill="blue" opacity="0.5"/>
       </svg>)svg");
  std::vector<float> grey, red, green, blue;
  ASSERT_TRUE(ImportImageAsWavetable(path, grey, false));
  // The upper right quarter is painted: the upper frames' second half.
  EXPECT_NEAR(FrameMean(grey, 250, 1100, 2048), 1, 0.02);
  EXPECT_NEAR(FrameMean(grey, 250, 0, 900), 0, 0.02);
  EXPECT_NEAR(FrameMean(grey, 100, 1100, 2048), 0, 0.02);
  ASSERT_TRUE(ImportImageAsWavetableRgb(path, red, green, blue, false));
  EXPECT_NEAR(FrameMean(red, 250, 1100, 2048), 1, 0.02);
  EXPECT_NEAR(FrameMean(green, 250, 1100, 2048), 0, 0.02);
  // The half-transparent circle's middle, at frame 63 and sample 512.
  EXPECT_NEAR(blue[63 * kImageTableFrameSize + 512], 0.5, 0.02);
}

TEST(ImageWavetable, ADrawingIsPaintedAtTheSizeThatTheTableReadsWhateverItsFileClaims) {
  const struct {
    const char* viewBox;
    bool polar;
    std::pair<int, int> size;
  } cases[] = {{"0 0 200 100", false, {2048, 512}}, {"0 0 200 100", true, {1024, 512}},
               {"0 0 100 400", false, {512, 512}},  {"0 0 100 400", true, {128, 512}},
               {"0 0 1 10000", false, {2, 512}},    {"0 0 1 10000", true, {2, 512}}};
  for (const auto& c : cases) {
    const auto drawing = ParseSvg(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="9e9" viewBox=")") +
                                  c.viewBox + R"("><rect width="1" height="1"/></svg>)");
    ASSERT_TRUE(drawing) << c.viewBox;
    EXPECT_EQ(SvgPaintSize(*drawing, c.polar), c.size) << c.viewBox << (c.polar ? " polar" : "");
  }
  // Painted smaller, each side is divided, and none falls below 2.
  const std::string file = R"(<svg viewBox="0 0 1 10000"><rect width="1" height="10000"/></svg>)";
  const auto planes = ReadImagePlanes(AsBytes(file), "a.svg", false, false, 16);
  ASSERT_TRUE(planes) << planes.GetError().message;
  EXPECT_EQ(planes->front().width, 2);
  EXPECT_EQ(planes->front().height, 32);
  for (const float pixel : planes->front().pixels) EXPECT_NEAR(pixel, 1, 1e-6);
}

TEST(ImageWavetable, BadPicturesFailAndLeaveTheTable) {
  const TempFolder folder;
  std::string manyPoints = "<svg viewBox='0 0 1 1'><path d='M0 0";
  for (int i = 0; i < 200000; ++i) manyPoints += " C1 1 0 1 1 0";
  manyPoints += "'/></svg>";
  std::string deep, layers = "<svg viewBox='0 0 1 1'>";
  for (int i = 0; i < 100; ++i) deep += "<g>";
  // Each covers the whole picture: far more painting than any real drawing asks.
  for (int i = 0; i < 300; ++i) layers += "<rect width='1' height='1'/>";
  layers += "</svg>";
  const struct {
    std::string name, contents;
  } cases[] = {
      {"tiny.bmp", Bmp(1, 1,
                       [](int, int) {
                         return Rgb{255, 255, 255};
                       })},
      {"noise.png", "\x89PNG\r\n\x1a\nnot really a picture"},
      {"cut.bmp", Bmp(64, 64,
                      [](int, int) {
                        return Rgb{9, 9, 9};
                      })
                      .substr(0, 80)},
      {"many.svg", manyPoints},
      {"deep.svg", "<svg viewBox='0 0 1 1'>" + deep + "<rect width='1' height='1'/>"},
      {"layers.svg", layers},
      {"sizeless.svg", "<svg><path d='M nan 0 L inf 1'/></svg>"},
      // Its first data chunk is empty, which the decoder once copied from a null pointer.
      {"empty-chunk.png", std::string("\x89PNG\r\n\x1a\n"
                                      "\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x0c\x08\x06\0\0\0\x5e\0\0\0"
                                      "\0\0\0\0IDAT\0\0\0\0\0\0\0\0IEND\xae\x42\x60\x82",
                                      57)},
      // A table of codes whose counts sum to far more than the decoder holds, which it once wrote past.
      {"huffman-overflow.jpg",
       std::string("\xFF\xD8\xFF\xFF\xFF\xC4\x26\x08\x02\xFF\xD8\xFF\xFF\xFF\xC4\x26\x08\x50\x00\x50\x00", 21)},
      {"none.txt", ""},
  };
  for (const auto& c : cases) {
    std::vector<float> table = {0.25f};
    EXPECT_FALSE(ImportImageAsWavetable(folder.Write(c.name, c.contents), table, false)) << c.name;
    EXPECT_EQ(table, std::vector<float>{0.25f}) << c.name;
  }
  std::vector<float> table;
  EXPECT_FALSE(ImportImageAsWavetable("", table, false));
  EXPECT_FALSE(ImportImageAsWavetable(folder / "missing.png", table, true));
}

TEST(ImageWavetable, JpegPicturesOfOneScanOrTwoAreRead) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {{"baseline.jpg", BaselineJpeg()}, {"progressive.jpg", ProgressiveJpeg()}};
  for (const auto& c : cases) {
    for (const bool rgb : {false, true}) {
      const auto planes = ReadImagePlanes(c.file, c.name, rgb, false);
      ASSERT_TRUE(planes) << c.name << ": " << planes.GetError().message;
      ASSERT_EQ(planes->size(), rgb ? 3u : 1u) << c.name;
      for (const ImagePlane& plane : *planes) {
        EXPECT_EQ(plane.width, kJpegSide) << c.name;
        EXPECT_EQ(plane.height, kJpegSide) << c.name;
        for (const float pixel : plane.pixels) EXPECT_NEAR(pixel * 255, kJpegGrey, 1) << c.name;
      }
    }
  }
}

/// A GIF of 2 by 2 white pixels, with `blocks` between its header and its frame, or without a frame.
Bytes Gif(std::string_view blocks, bool frame) {
  std::string file("GIF89a\x02\0\x02\0\x80\0\0\0\0\0\xff\xff\xff", 19);
  file += blocks;
  if (frame) file += std::string("\x2c\0\0\0\0\x02\0\x02\0\0\x02\x04\x0c\xc3\x30\x05\0", 17);
  file += "\x3b";
  return Bytes(AsBytes(file).begin(), AsBytes(file).end());
}

TEST(ImageWavetable, AGifIsReadFromItsFirstFrameAndFailsWithout) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view blocks;
    bool frame;
  } cases[] = {
      {"", true},
      {"\x21\xf9\x04\0\0\0\0\0"sv, true},  // The frame's timing.
      {"\x21\xf9\x03\0\0\0"sv, true},      // Of an odd length, which is followed by no end of blocks.
      {"\x21\xfe\x01!\0"sv, true},         // A comment.
      {"", false},
      {"\x21\xfe\x01!\0"sv, false},
      {"\x21\xfe\x09!"sv, false},  // Cut short within the comment.
  };
  for (const auto& c : cases) {
    const auto planes = ReadImagePlanes(Gif(c.blocks, c.frame), "a.gif", false, false);
    ASSERT_EQ(bool(planes), c.frame) << c.blocks.size() << (c.frame ? " with a frame" : "");
    if (!planes) continue;
    ASSERT_EQ(planes->front().pixels.size(), 4u);
    for (const float pixel : planes->front().pixels) EXPECT_NEAR(pixel, 1, 1e-6);
  }
}

/// A grey PNG file of 8-bit pixels, all `grey`.
std::string Png(int width, int height, std::uint8_t grey) {
  ByteWriter out;
  out.WriteText("\x89PNG\r\n\x1a\n");
  const auto chunk = [&](std::string_view type, const Bytes& data) {
    out.WriteBigEndian<std::uint32_t>(data.size());
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.WriteBytes(typed);
    out.WriteBigEndian<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
  };
  ByteWriter header;
  header.WriteBigEndian<std::uint32_t>(width);
  header.WriteBigEndian<std::uint32_t>(height);
  for (const std::uint8_t field : {8, 0, 0, 0, 0}) header.Write<std::uint8_t>(field);  // Depth, grey, and the rest.
  chunk("IHDR", header.Take());
  Bytes rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // No filter.
    rows.insert(rows.end(), width, grey);
  }
  uLongf size = compressBound(rows.size());
  Bytes packed(size);
  EXPECT_EQ(compress(packed.data(), &size, rows.data(), rows.size()), Z_OK);
  packed.resize(size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return std::string(AsText(out.View()));
}

// A picture that ends early says so as it is chosen, before any pixel is read, where its decoder would read the rest
// as zeros or fail only later; what is whole, or ends only after the blocks of its first frame, is taken.
TEST(ImageWavetable, APictureThatIsCutShortIsToldSoByItsHeaders) {
  const TempFolder folder;
  const std::string bmp = Bmp(4, 4, [](int, int) { return Rgb{9, 9, 9}; }), png = Png(4, 4, 200);
  const Bytes gifBytes = Gif("", true), jpegBytes = BaselineJpeg();
  const std::string gif(AsText(gifBytes)), jpeg(AsText(jpegBytes));
  const struct {
    std::string name, whole;
    std::vector<std::size_t> cuts;
  } cases[] = {
      // Its headers take 54 bytes, its pixels 48.
      {"a.bmp", bmp, {5, 20, 70}},
      {"a.png", png, {5, 20, png.size() / 2, png.size() - 1}},
      // Its header and palette take 19 bytes; the frame's header and code size 11, its pixels 7 with their end, and the
      // end of the file 1.
      {"a.gif", gif, {5, 12, 22, gif.size() - 4}},
      // Within its headers, near its end, and inside its end marker.
      {"a.jpg", jpeg, {3, jpeg.size() - 8, jpeg.size() - 1}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(CheckPictureFile(folder.Write(c.name, c.whole))) << c.name;
    for (const std::size_t cut : c.cuts) {
      const Outcome checked = CheckPictureFile(folder.Write(c.name, c.whole.substr(0, cut)));
      ASSERT_FALSE(checked) << c.name << " cut at " << cut;
      EXPECT_EQ(checked.GetError().message, "The image is cut short.") << c.name << " cut at " << cut;
    }
  }
  // Without its last byte, the end of the file, the frame is whole.
  EXPECT_TRUE(CheckPictureFile(folder.Write("b.gif", gif.substr(0, gif.size() - 1))));
}

TEST(ImageWavetable, ATallThinPictureIsNeverMadeWideFirst) {
  const TempFolder folder;
  // Made 4096 wide before it is made 512 high, it would take 1.6 GB.
  const std::string path = folder.Write("tall.bmp", Bmp(2, 100000, [](int, int y) {
                                          return y < 50000 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
                                        }));
  std::vector<float> table;
  ASSERT_TRUE(ImportImageAsWavetable(path, table, false));
  EXPECT_NEAR(FrameMean(table, 255), 1, 1e-3);
  EXPECT_NEAR(FrameMean(table, 0), 0, 1e-3);
}

TEST(ImageWavetable, ResamplingKeepsTheMeanAndEnlargesSmoothly) {
  ImagePlane plane{4, 2, {0, 1, 0, 1, 1, 1, 1, 1}};
  const ImagePlane halved = ResamplePlane(plane, 2, 1);
  EXPECT_EQ(halved.pixels, (std::vector<float>{0.75f, 0.75f}));
  const ImagePlane doubled = ResamplePlane({2, 1, {0, 1}}, 4, 1);
  EXPECT_EQ(doubled.pixels, (std::vector<float>{0, 0.25f, 0.75f, 1}));
}

TEST(SvgWaveform, TheFirstPathIsReadLeftToRightWithItsPeakAtOne) {
  const TempFolder folder;
  // A rise and a fall; SVG's y grows downwards. The second path is not read.
  const std::string path = folder.Write(
      "peak.svg", "<svg viewBox='0 0 100 100'><path d='M0 80 Q 50 -60 100 80'/><path d='M0 0 L100 100'/></svg>");
  std::vector<float> cycle(512);
  ASSERT_TRUE(ImportSvgPathAsWaveform(path, cycle));
  EXPECT_NEAR(cycle[0], -1, 1e-5);
  EXPECT_NEAR(cycle[511], -1, 1e-5);
  EXPECT_NEAR(*std::ranges::max_element(cycle), 1, 1e-3);
  EXPECT_GT(cycle[256], 0.99);

  EXPECT_FALSE(ImportSvgPathAsWaveform(folder.Write("none.svg", "<svg width='5' height='5'><rect/></svg>"), cycle));
}

TEST(SvgDrawing, PathDataEndsAtWhatFollowsAClosedPathThatIsNoCommand) {
  // Each of these once kept the reader closing the same path for ever.
  for (const std::string_view data : {"M0 0 L5 5 L0 5Z\xff", "M0 0 L5 5 H1 z 7 7", "m1 1 h4 v4 Z#"}) {
    const auto drawing = ParseSvg("<svg viewBox='0 0 10 10'><path d='" + std::string(data) + "'/></svg>");
    ASSERT_TRUE(drawing) << data;
    EXPECT_EQ(drawing->firstPath.size(), 1u) << data;
  }
}

TEST(SvgDrawing, AShapeThatReachesFarBeyondThePictureStillCoversIt) {
  // Its box once became whole numbers before it was clamped, and the far corner overflowed them.
  for (const char* path :
       {"M-1 -1 H1e12 V11 H-1 Z", "M-1e12 -1 H11 V11 H-1e12 Z", "M-1 -1 H11 V1e12 H-1 Z", "M-1 -1e12 H11 V11 H-1 Z"}) {
    const auto drawing = ParseSvg("<svg viewBox='0 0 10 10'><path d='" + std::string(path) + "'/></svg>");
    ASSERT_TRUE(drawing) << path;
    const auto image = RasteriseSvg(*drawing, 8, 8);
    ASSERT_TRUE(image) << path;
    EXPECT_NEAR(image->alpha[4 * 8 + 4], 1, 1e-3) << path;
    // The coverage alone, for a grey table, is the same.
    const auto coverage = RasteriseSvg(*drawing, 8, 8, false);
    ASSERT_TRUE(coverage) << path;
    EXPECT_EQ(coverage->alpha, image->alpha) << path;
    EXPECT_TRUE(coverage->red.empty()) << path;
  }
}

}  // namespace
}  // namespace test
