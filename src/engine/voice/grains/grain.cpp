/*
 * Adds one grain's windowed and panned samples to a run, eight consecutive samples to a vector,
 * then moves its place and age on, from which `GrainEngine` learns whether it has ended.
 */
#include "engine/voice/grains/grain.h"

#include "engine/voice/grains/sample_level_reader.h"

namespace kvnode {

[[gnu::flatten]] void Grain::AddTo(GrainRun& run, GrainWindowType window) {
  // Counted from a whole frame nearby, single precision is enough however long the source is.
  const double origin = std::floor(std::clamp(place, regionStart, regionEnd));
  const auto fromOrigin = [origin](double frame) { return Float8(static_cast<float>(frame - origin)); };
  const Float8 start = fromOrigin(place), lowest = fromOrigin(regionStart), highest = fromOrigin(regionEnd);
  const Int8 originFrame = static_cast<std::int32_t>(origin);
  const Grain self = *this;
  const SampleLevel source = *level;

  // With a length of 100 and an age of 64, 36 frames are left: five vectors, whose last four
  // samples the window's `Select` silences.
  const int frames = std::min(run.frames, static_cast<int>(std::ceil(length - age)));
  for (int vector = 0; vector * kLanes < frames; ++vector) {
    const Float8 elapsed = Float8::LaneIndex() + static_cast<float>(vector * kLanes);
    const Float8 offset = Clamp(start + elapsed * self.rate, lowest, highest), whole = Floor(offset);
    const Int8 frame = originFrame + TruncateToInt(whole);
    const StereoFloat8 sample = ReadSampleLevel(source, {SelectInt(frame < 0, 0, frame), offset - whole});

    const Float8 phase = (elapsed + self.age) * (1 / self.length);
    const Float8 gain = Select(elapsed + self.age < self.length, GrainWindow(window, phase), 0.0f);
    run.left[vector] += sample.left * gain * self.leftGain;
    run.right[vector] += sample.right * gain * self.rightGain;
  }
  // Moves on by the full run even if the grain ended within it, so the age passes the length and
  // `HasEnded` holds.
  place += static_cast<double>(rate) * run.frames;
  age += static_cast<float>(run.frames);
}

}  // namespace kvnode
