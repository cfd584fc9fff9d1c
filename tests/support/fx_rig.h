#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "dsp/denormals.h"
#include "engine/effects/fx_meters.h"
#include "engine/effects/fx_rack.h"
#include "support/measure.h"

namespace test {

struct Stereo {
  Signal left, right;
};

/// A rack with only the given effects in, driven in blocks as the engine drives it. Change `params` between runs.
class FxRig {
 public:
  explicit FxRig(std::initializer_list<FxId> effects, double sampleRate = kRate,
                 kvnode::FxRack::Role role = kvnode::FxRack::Role::Source,
                 int maxBlockFrames = kvnode::kAssumedMaxBlockFrames)
      : rack(role), rate(sampleRate) {
    rack.Prepare(sampleRate, maxBlockFrames);
    for (FxId id : effects) rack.SetBypass(id, false);
  }

  Stereo Run(Stereo audio) {
    const kvnode::ScopedNoDenormals noDenormals;
    const kvnode::StereoSpan whole = {audio.left.data(), audio.right.data(), static_cast<int>(audio.left.size())};
    for (int offset = 0; offset < whole.frames; offset += blockSize) {
      const int frames = std::min(blockSize, whole.frames - offset);
      kvnode::FxContext now = context;
      if (key) now.keyLeft = now.keyRight = key->data() + offset;
      rack.Process(params, now, whole.Slice(offset, frames));
      context.samplePosition += frames;
    }
    return audio;
  }

  /// Both channels get the signal; the left one is returned.
  Signal Run(const Signal& mono) { return Run({mono, mono}).left; }

  void Sleep(int frames) {
    rack.Idle(params, context, frames);
    context.samplePosition += frames;
  }

  int Frames(double seconds) const { return static_cast<int>(seconds * rate); }
  int Latency() const { return rack.TotalLatency(params); }

  /// The second half of the response to a sine, by when the effect should have settled.
  Signal Steady(double hz, double amplitude, double seconds = 0.5) {
    const Signal output = Run(Sine(hz, Frames(seconds), amplitude, rate));
    return {output.begin() + std::ssize(output) / 2, output.end()};
  }

  double GainDb(double hz, double amplitude, double seconds = 0.5) {
    return Db(Amplitude(Steady(hz, amplitude, seconds), hz, rate) / amplitude);
  }

  /// Calls `change` in the middle of a low sine, at a crest or at a zero crossing, and returns the largest step that
  /// follows over the largest of the steady sound before and after (or of the input). About 1 means no click.
  template <class Change>
  double ClickRatio(Change change, bool atCrest = true, double amplitude = 0.4) {
    constexpr double kHz = 200, kBefore = 0.2, kAfter = 0.7;
    const Signal input = Sine(kHz, Frames(kBefore + kAfter), amplitude, rate);
    const auto middle = input.begin() + Frames(kBefore + (atCrest ? 0.25 / kHz : 0));
    Signal output = Run(Signal(input.begin(), middle));
    change();
    const Signal rest = Run(Signal(middle, input.end()));
    output.insert(output.end(), rest.begin(), rest.end());

    const auto step = [&](double from, double to) { return LargestStep(Between(output, from, to, rate)); };
    const double end = kBefore + kAfter;
    return step(kBefore - 0.01, end) / std::max({step(kBefore / 2, kBefore), step(end - 0.1, end), LargestStep(input)});
  }

  kvnode::FxRack rack;
  kvnode::FxParams params;
  kvnode::FxContext context;
  const Signal* key = nullptr;  ///< The external side-chain of the next run.
  double rate;
  int blockSize = 64;
};

}  // namespace test
