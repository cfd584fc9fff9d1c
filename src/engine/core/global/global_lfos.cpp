/*
 * Runs the LFOs that all voices share. SetUp hands each LFO its settings once per sub-block;
 * Advance then moves it chunk by chunk and glides a smoothed value, which WidthFactor and Publish
 * read. With a song position to follow, SetUp places the LFO there, and SyncVoiceLfos does the
 * same for the voices' LFOs at the rate that SetUp kept. Around a note, CaptureLfoPhases has to
 * come before Retrigger, which may restart the phases.
 */
#include "engine/core/global/global_lfos.h"

#include <bit>

#include "dsp/scalar.h"
#include "engine/core/global/modulator_dests.h"
#include "engine/core/global/route_usage.h"
#include "engine/core/test_params.h"
#include "engine/voice/voice_loop.h"
#include "model/engine_readouts.h"

namespace kvnode {
namespace {

constexpr std::array<uint32_t, kNumLfos> kOwnSeeds = {0xA25D1337, 0x1B56C4E9, 0x6C8E944F, 0xD1B54A33,
                                                      0x9E3779B9, 0x7F4A7C15, 0xB5297A4D, 0x68E31DA4};
// From index 3 on the product wraps modulo 2^32, which is well defined because the index is
// unsigned.
constexpr uint32_t kSharedSeedStep = 0x7A143595;

/// The knobs' setters depend only on the knob and the sample rate, so the same bits again would set what stands.
void ApplyKnobs(Lfo& lfo, std::optional<std::array<std::uint32_t, 5>>& applied, const LfoKnobs& knobs) {
  // Compared as bits, a NaN equals itself; compared as floats it would never match, and the
  // setters would run at each call.
  const std::array<std::uint32_t, 5> bits = {
      std::bit_cast<std::uint32_t>(knobs.rateHz), std::bit_cast<std::uint32_t>(knobs.depth),
      std::bit_cast<std::uint32_t>(knobs.phase), std::bit_cast<std::uint32_t>(knobs.delayMs),
      std::bit_cast<std::uint32_t>(knobs.fadeInMs)};
  if (applied == bits) return;
  applied = bits;
  lfo.SetRate(knobs.rateHz);
  lfo.SetDepth(knobs.depth);
  lfo.SetPhaseOffset(knobs.phase);
  lfo.SetDelay(knobs.delayMs * 0.001f);
  lfo.SetFadeIn(knobs.fadeInMs * 0.001f);
}

}  // namespace

void GlobalLfos::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  for (uint32_t i = 0; i < kNumLfos; ++i) {
    slots_[i].lfo.Prepare(sampleRate);
    // Forgetting the knobs makes the next ApplyKnobs call the setters again, as a new sample rate
    // requires.
    slots_[i].knobs.reset();
    slots_[i].lfo.SetSeeds(kOwnSeeds[i], Lfo::kDefaultSeed - i * kSharedSeedStep);
  }
}

void GlobalLfos::Reset() {
  for (Slot& slot : slots_) {
    slot.lfo.Reset();
    slot.smoothed = 0;
  }
}

void GlobalLfos::SetUp(const RouteUsage& usage) {
  for (int i = 0; i < kNumLfos; ++i) {
    LfoSettings& settings = params_.lfo[i];
    Slot& slot = slots_[i];
    settings.locked = settings.transport && settings.lockPhase >= 0;
    settings.cyclesAdvanced = 0;
    // A width needs the LFO even without a route from it, as WidthFactor reads its value; a plain
    // width of 0 counts too when a route moves it.
    slot.inUse = usage.Reads(kLfoSources[i]) || settings.plain.width != 0 || usage.Moves(kLfoWidthDests[i]);

    slot.lfo.SetShape(settings.shape);
    slot.lfo.SetUserShape(params_.data.lfoShape[i]);
    slot.lfo.SetUnipolar(settings.unipolar);
    slot.lfo.SetOneShot(settings.oneShot && !settings.locked);
    slot.lfo.SetLocked(settings.locked);
    ApplyKnobs(slot.lfo, slot.knobs, settings.modulated);

    // Kept for the whole sub-block: Advance may change the rate with the modulation, while
    // lockPhase still refers to the sub-block's start.
    slot.lockedCyclesPerSample = slot.lfo.CyclesPerSample();
    if (settings.locked) slot.lfo.SyncToPosition(settings.lockPhase, settings.lockCycles, slot.lockedCyclesPerSample);
  }
  SyncVoiceLfos(0);
}

void GlobalLfos::Advance(int frames, bool sounding) {
  for (int i = 0; i < kNumLfos; ++i) {
    LfoSettings& settings = params_.lfo[i];
    Slot& slot = slots_[i];
    ApplyKnobs(slot.lfo, slot.knobs, settings.modulated);
    // Counted before the check below, so that the cycles add up even for an LFO that stands still.
    settings.cyclesAdvanced += slot.lfo.CyclesPerSample() * frames;
    if (!sounding || !slot.inUse) continue;
    const float coefficient = LfoSmoothCoefficient(settings.modulated.smooth, sampleRate_, frames);
    slot.smoothed = std::lerp(slot.smoothed, slot.lfo.AdvanceBlock(frames), coefficient);
  }
}

void GlobalLfos::CaptureLfoPhases() {
  for (int i = 0; i < kNumLfos; ++i) params_.lfo[i].notePhase = static_cast<float>(slots_[i].lfo.Phase());
}

void GlobalLfos::SyncVoiceLfos(int offset) {
  for (int i = 0; i < kNumLfos; ++i) {
    const LfoSettings& settings = params_.lfo[i];
    if (!settings.locked) continue;
    const double rate = slots_[i].lockedCyclesPerSample;
    // With a lockPhase of 0.75 and 0.001 cycles per sample, offset 500 gives 1.25: phase 0.25, one
    // cycle further.
    const double position = settings.lockPhase + offset * rate;
    const double cycles = std::floor(position);
    voices_.SyncLfo(i, position - cycles, settings.lockCycles + static_cast<int>(cycles), rate);
  }
}

// A restarted phase starts the delay and the fade-in again as well: otherwise an LFO that restarts with each note
// would be delayed after the first note of a performance and never after the others.
void GlobalLfos::Retrigger(bool firstKey) {
  for (int i = 0; i < kNumLfos; ++i) {
    const LfoSettings& settings = params_.lfo[i];
    Lfo& lfo = slots_[i].lfo;
    const bool restarts = settings.oneShot || settings.retrig;
    // A locked LFO keeps the song's phase and has just its onset restarted; a free-running one
    // gets that from the first key alone.
    if (restarts && !settings.locked) {
      lfo.Restart(settings.oneShot ? Fraction(Clamp01(settings.plain.phase)) : 0);
    } else if (restarts || firstKey) {
      lfo.RestartOnset();
    }
  }
}

float GlobalLfos::WidthFactor() const {
  float factor = 1;
  for (int i = 0; i < kNumLfos; ++i) factor += Value(i) * params_.lfo[i].modulated.width;
  // Values of 1 and 0.8 at a width of 1 bring the factor to 2.8, which becomes 2; a sum that is
  // not finite leaves the stereo width unchanged.
  return IsFinite(factor) ? Clamp(factor, 0, 2) : 1;
}

void GlobalLfos::Publish(EngineReadouts& readouts) const {
  for (int i = 0; i < kNumLfos; ++i) {
    const Slot& slot = slots_[i];
    const LfoSettings& settings = params_.lfo[i];
    LfoReadout& readout = readouts.lfos[i];
    readout.output = slot.smoothed;
    readout.delayFadeGain = slot.lfo.DelayFadeGain();
    readout.phase = slot.lfo.PhaseWithOffset();
    readout.rateHz = settings.modulated.rateHz;
    readout.startPhase = settings.modulated.phase;
    readout.locked = settings.locked;
    readout.inUse = slot.inUse;
  }
}

}  // namespace kvnode
