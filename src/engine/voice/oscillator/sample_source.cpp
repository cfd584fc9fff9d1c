/*
 * Runs one `SampleLane` for each lane and gives them what they share. `BeginChunk` has to come
 * first in a chunk, because it fills `chunk_` and `choice_`; `PlanLane` then picks the lane's
 * sample and begins its chunk, and only after that may `RenderLane` follow.
 */
#include "engine/voice/oscillator/sample_source.h"

namespace kvnode {
namespace {

constexpr float kConcertPitchHz = 440;
constexpr int kConcertPitchNote = 69, kHighestNote = 127;

}  // namespace

void SampleSource::Reset(std::uint32_t seed) {
  // The lowest bit is set because a xorshift generator whose state is 0 yields 0 for ever.
  random_.state = seed | 1;
  for (SampleLane& lane : lanes_) lane.Seed(random_.Next());
}

void SampleSource::StartNote(int lane, const OscSampleSettings& settings, bool fresh) {
  const float phase = Clamp01(settings.startJitter) * random_.NextUnit();
  lanes_[lane].Start(PlayWindow::Between(settings.start, settings.end), phase, fresh);
}

void SampleSource::BeginChunk(const OscillatorRates& rates, const OscSampleSet* samples, bool besideGrains,
                              float fmDepth) {
  const OscSampleLoop loop(besideGrains ? 0 : settings_.loopMode, settings_.loopXfade);
  // The lanes need both the old loop and the new one, so this comes before `chunk_` is
  // overwritten.
  if (loop.GetMode() != chunk_.loop.GetMode()) {
    for (SampleLane& lane : lanes_) lane.ChangeLoop(chunk_.loop, loop);
  }
  const int root = std::clamp(settings_.rootNote, 0, kHighestNote);
  choice_ = besideGrains ? nullptr : samples;
  // A root note of 69 gives 440 Hz, and 57 gives 440 * 2^(-12/12) = 220 Hz.
  chunk_ = {.sources = samples ? samples->Sources() : std::span<const TableSampleSource>(),
            .loop = loop,
            .rootHz = kConcertPitchHz * SemitonesToRatio(static_cast<float>(root - kConcertPitchNote)),
            .modulationReach = 1 + fmDepth,
            .fadeStep = 1 / rates.sampleFade};
}

void SampleSource::PlanLane(int lane, const UnisonStack& stack, const OscLaneSettings& settings, int frames,
                            bool heard) {
  const int sample = choice_ ? choice_->IndexAt(settings.position) : 0;
  lanes_[lane].BeginChunk(sample, stack, settings, chunk_.modulationReach > 1);
  if (!heard) lanes_[lane].Skip(chunk_, stack, frames);
}

}  // namespace kvnode
