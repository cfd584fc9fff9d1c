#include "engine/voice/spectral/spectral_source.h"

#include <utility>

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

/// Distances from the neutral amount at which the warp steps aside, and at which it comes back.
constexpr float kTurnsNeutral = 1e-4f, kLeavesNeutral = 0.001f;
/// The Shepard tone's amount is a circle: a step longer than half of it is not glided over.
constexpr float kLongestShepardGlide = 0.5f, kShortestShepardWrap = 0.75f;

/// A table of unknown pitch counts as 2048 samples a cycle at 44.1 kHz.
constexpr float kUsualSourceHz = 44100.0f / kWaveFrameSize, kLowestSourceHz = 1, kHighestSourceHz = 20000;

}  // namespace

void SpectralSource::Prepare(const OscillatorRates& rates) {
  rates_ = &rates;
  cycles_.Resize(kGroupLanes * SpectralLane::kFloats);
  for (int lane : LaneSet::All()) lanes_[lane].Attach(cycles_.data() + lane * SpectralLane::kFloats, lane);
}

void SpectralSource::Update(const OscSettings& settings, float smoothing, bool atOnce) {
  constexpr SpectralWarpKind kShepard = SpectralWarpKind::ShepardTone;
  const bool wasShepard = kind_ == kShepard;
  kind_ = static_cast<SpectralWarpKind>(std::clamp(settings.specMorphMode, 0, static_cast<int>(kShepard)));
  const bool shepard = kind_ == kShepard;

  const float target = Clamp01(settings.specMorphAmount), step = target - amount_;
  const bool jumps = atOnce || (shepard && Abs(step) > kLongestShepardGlide);
  amount_ = jumps ? target : Approach(amount_, target, smoothing);
  // The jump is followed whatever the source: it moves the phases of the unison copies (Oscillator::FollowOctaveJump)
  // to match the spectrum's fold. A sample keeps its places apart from those phases, so it plays on from where it was,
  // as though the jump passed it by, and takes only the octave of the pitch; a table that fades out under a change of
  // source to a sample still needs its phases moved.
  octaveJump_ = shepard && wasShepard && Abs(step) > kShortestShepardWrap ? (step > 0 ? 1 : -1) : 0;
  pitchFactor_ = shepard ? ShepardPitchRatio(amount_) : 1;

  neutral_ = IsNeutralAtMiddle(kind_) && Abs(amount_ - 0.5f) <= (neutral_ ? kLeavesNeutral : kTurnsNeutral);
  spectralUnison_ = settings.specUnison;
  const float hz = settings.spectralBaseHz;
  sourceHz_ = hz >= kLowestSourceHz && hz < kHighestSourceHz ? hz : kUsualSourceHz;
}

void SpectralSource::BeginChunk(const TableBinding& table, int frames) {
  if (std::exchange(table_, table.Table()) != table.Table()) ++tableSerial_;
  elapsed_ = static_cast<float>(frames) / rates_->tableFade;
}

void SpectralSource::Mix(int lane, UnisonStack& stack, const TableBinding& table, float bandwidth) {
  const SpectralChunk chunk{.table = table,
                            .renderer = renderer_,
                            .tableSerial = tableSerial_,
                            .on = table_ && kind_ != SpectralWarpKind::Off && !neutral_,
                            .kind = kind_,
                            .amount = amount_,
                            .sourceIncrement = sourceHz_ / rates_->sampleRate,
                            .spectralUnison = spectralUnison_,
                            .elapsed = elapsed_};
  lanes_[lane].Mix(chunk, stack, bandwidth);
}

}  // namespace kvnode
