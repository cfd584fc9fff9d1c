#pragma once

#include <array>
#include <span>
#include <vector>

#include "dsp/stereo_span.h"
#include "engine/sampler/sampler_context.h"
#include "engine/sampler/stream/stream_feed.h"
#include "engine/sampler/voice/play_region.h"
#include "engine/sampler/voice/sample_reader.h"

namespace kvnode {

/// The Hann window of the grains: 8192 samples at 48 kHz. Allocates.
std::vector<float> MakeStretchWindow(double sampleRate);

/// Plays a sample as two overlapping grains at its pitch, while their source moves at another speed. Audio thread.
class TimeStretch {
 public:
  struct Settings {
    const PlayRegion& region;
    std::span<const float> window;
    float increment;
    float stretch;  ///< The factor on the duration.
  };

  static bool IsAudible(float stretch) { return Abs(stretch - 1) > 0.005f; }

  void Reset() { *this = {}; }
  /// The next `Render` begins anew from its source.
  void Stop() { running_ = false; }
  /// Overwrites `audio` and moves `source` on. Returns the index at which that left the region, or -1.
  int Render(const Settings& settings, SampleReader& reader, Playhead& source, StereoSpan audio);
  void AddHeads(StreamFeed::Heads& heads) const;

 private:
  struct Grain {
    Playhead head;
    float increment = 1;
    int age = 0, length = 0;
    float windowStep = 1;
  };

  Grain MakeGrain(const Settings& settings, bool streamed, const Playhead& source) const;
  bool Hop(const Settings& settings, bool streamed, Playhead& source);
  SampleFrame Next(const Settings& settings, SampleReader& reader, int index);

  std::array<Grain, 2> grains_;
  int untilHop_ = 0;
  bool running_ = false;
  SamplerRandom random_{0xCAFEBABE};
};

}  // namespace kvnode
