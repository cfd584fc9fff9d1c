#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/sampler/voice/sample_reader.h"
#include "sampler_rig.h"

namespace test {
namespace {

// Reading many places at once takes a faster way where it can; it must give what reading them one by one gives, but
// for the last bit of a float, as the compiler may fuse a multiply and an add in one way and not the other.
TEST(SampleReader, ARunReadsWhatSingleFramesRead) {
  constexpr int kFrames = 3000;
  const struct {
    bool stereo;
    float increment;  ///< Picks the level that is read.
  } cases[] = {{true, 1}, {false, 1}, {true, 3.3f}, {false, 7.9f}};
  for (const auto& c : cases) {
    const Zone zone =
        c.stereo ? ZoneOf(Sine(220, kFrames, 0.5), Sine(330, kFrames, 0.5)) : ZoneOf(Sine(220, kFrames, 0.5));
    StreamRing ring;
    SampleReader runs(ring), frames(ring);
    for (SampleReader* reader : {&runs, &frames}) {
      reader->Start(zone, false);
      reader->BeginChunk(c.increment);
    }
    // From before the first frame to beyond the last, so that runs meet both edges.
    std::vector<double> positions;
    for (double position = -5.25; position < kFrames + 5; position += 0.37 * c.increment) positions.push_back(position);
    Signal left(positions.size()), right(positions.size());
    runs.ReadRun(0, positions, {left.data(), right.data(), static_cast<int>(positions.size())});

    float largest = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const SampleFrame frame = frames.Read(0, positions[i]);
      largest = std::max({largest, std::abs(frame.left - left[i]), std::abs(frame.right - right[i])});
    }
    EXPECT_LT(largest, 1e-6f) << "stereo " << c.stereo << ", increment " << c.increment;
  }
}

}  // namespace
}  // namespace test
