/*
 * Lets the oscillators of a voice modulate each other's phase and multiplies pairs of them into
 * ring products. `Update` sets the targets, and `BeginChunk` moves the amounts towards them.
 * During the chunk, `Listen` stores each source's output, free of DC, in its tap, from which
 * `MixPhaseModulation` and `AddRingProducts` read. Slot 0 of a tap holds the last output of the
 * chunk before, and frame f goes to slot f + 1. Phase modulation thus hears its sources one sample
 * late, which lets two oscillators modulate each other, while ring products use the current
 * sample.
 */
#include "engine/voice/oscillator/cross_modulation.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "dsp/smoothed.h"
#include "engine/core/test_params.h"

namespace kvnode {
namespace {
constexpr float kLargestPitchRatio = 64;
}

void CrossModulation::StereoDcBlocker::ClearLane(int lane) {
  left.lastInput[lane] = left.lastOutput[lane] = right.lastInput[lane] = right.lastOutput[lane] = 0;
}

void CrossModulation::Reset() {
  for (int lane : LaneSet::All()) ClearLane(lane);
  for (FmBandwidth& bandwidth : bandwidth_) bandwidth.Reset();
}

void CrossModulation::ClearLane(int lane) {
  // The next chunk has to run in full, to copy the cleared blocker outputs into slot 0 of the
  // taps.
  silent_ = false;
  for (Tap& tap : taps_) tap.blocker.ClearLane(lane);
  for (Ring& ring : rings_) ring.blocker.ClearLane(lane);
  for (FmBandwidth& bandwidth : bandwidth_) bandwidth.ClearLane(lane);
}

// Phase modulation only gets its target here and is smoothed per chunk in `BeginChunk`. Ring
// targets are smoothed here, and each chunk ramps to where they stand. With `atOnce` both jump.
void CrossModulation::Update(const GroupContext& context, bool atOnce) {
  const TestParams& params = context.params;
  for (int modulator = 0; modulator < kVoiceOscillators; ++modulator) {
    for (int carrier = 0; carrier < kVoiceOscillators; ++carrier) {
      // An oscillator does not modulate itself, and one that is off has a target of 0, so its
      // amount fades out.
      const bool on = params.osc[modulator].on && modulator != carrier;
      fmTarget_[modulator][carrier] = on ? Clamp01(params.voice.fmAmount[modulator][carrier]) : 0;
      if (atOnce) fm_[modulator][carrier].JumpTo(fmTarget_[modulator][carrier]);
    }
  }
  for (Ring& ring : rings_) {
    const bool on = params.osc[ring.first].on && params.osc[ring.second].on;
    const float amount = on ? Clamp01(params.voice.rmAmount[ring.first][ring.second]) : 0;
    ring.target = atOnce ? amount : Approach(ring.target, amount, context.groupSmoothing);
    if (atOnce) ring.amount.JumpTo(amount);
  }
}

// With no oscillator modulating or ringing another, every amount stands at +0 and its target too: a chunk then moves
// each from +0 to +0, resets no bandwidth (there is no carrier), clears the ring blockers that the last chunk cleared,
// and gives the taps the last outputs of blockers that nothing has run since (only a source is listened to). So once
// a chunk has begun that way, the next ones are left out until a target differs or a lane is cleared.
void CrossModulation::BeginChunk(const OscillatorRates& rates, int frames) {
  tapDcPole_ = rates.modulatorDcPole;
  ringDcPole_ = rates.outputDcPole;
  // Compares the bits, so that -0 does not count as zero.
  const auto zero = [](float value) { return std::bit_cast<std::uint32_t>(value) == 0; };
  const auto targetsZero = [&] {
    for (const auto& row : fmTarget_)
      if (!std::ranges::all_of(row, zero)) return false;
    return std::ranges::all_of(rings_, [&](const Ring& ring) { return zero(ring.target); });
  };
  if (silent_ && targetsZero()) return;
  for (int carrier = 0; carrier < kVoiceOscillators; ++carrier) {
    // Asked before the amounts move, so that the bandwidth is reset just once, in the chunk where
    // its last modulator drops out.
    const bool wasCarrier = IsCarrier(carrier);
    for (int modulator = 0; modulator < kVoiceOscillators; ++modulator) {
      ChunkRamp<float>& amount = fm_[modulator][carrier];
      amount.MoveTo(Approach(amount.to, fmTarget_[modulator][carrier], rates.For(frames).slow));
    }
    if (wasCarrier && !IsCarrier(carrier)) bandwidth_[carrier].Reset();
  }
  for (Ring& ring : rings_) {
    ring.amount.MoveTo(ring.target);
    // A ring that comes back later starts without the old filter state.
    if (!IsOn(ring.amount)) ring.blocker = {};
  }
  for (Tap& tap : taps_) {
    // Frame 0 of this chunk is modulated by this, which keeps the one-sample delay unbroken
    // between chunks.
    tap.left[0] = tap.blocker.left.lastOutput;
    tap.right[0] = tap.blocker.right.lastOutput;
  }
  const auto rampZero = [&](const ChunkRamp<float>& ramp) { return zero(ramp.from) && zero(ramp.to); };
  silent_ = targetsZero() && std::ranges::all_of(rings_, [&](const Ring& ring) { return rampZero(ring.amount); });
  for (const auto& row : fm_) silent_ = silent_ && std::ranges::all_of(row, rampZero);
}

bool CrossModulation::IsCarrier(int oscillator) const {
  return std::ranges::any_of(fm_, [oscillator](const auto& toCarrier) { return IsOn(toCarrier[oscillator]); });
}

float CrossModulation::FmDepth(int carrier) const {
  float sum = 0;
  for (const auto& toCarrier : fm_) sum += toCarrier[carrier].to;
  return sum;
}

bool CrossModulation::IsSource(int oscillator) const {
  return std::ranges::any_of(fm_[oscillator], IsOn) || RingAmount(oscillator) > 0;
}

// Takes the larger end of each ramp, so a ring that falls from 0.3 to 0 still counts as 0.3 and
// its oscillators remain sources.
float CrossModulation::RingAmount(int oscillator) const {
  float largest = 0;
  for (const Ring& ring : rings_) {
    if (ring.first == oscillator || ring.second == oscillator)
      largest = Max(largest, Max(ring.amount.from, ring.amount.to));
  }
  return largest;
}

// Weighs each amount by how much faster the modulator runs: 0.5 at three times the carrier's pitch
// adds 1.5. A slower modulator counts as equally fast, and the ratio stops at 64.
Float8 CrossModulation::ModulationIndex(int carrier, std::span<const Float8, kVoiceOscillators> increments) const {
  if (!IsCarrier(carrier)) return 0.0f;
  Float8 estimate{};
  for (int modulator = 0; modulator < kVoiceOscillators; ++modulator)
    estimate +=
        fm_[modulator][carrier].to * Clamp(increments[modulator] / increments[carrier], 1.0f, kLargestPitchRatio);
  return bandwidth_[carrier].ModulationIndex(estimate);
}

// The filter state carries over from span to span, so the spans of a chunk must come in order. A
// source's frame must be stored before a carrier mixes the frame after it.
void CrossModulation::Listen(int oscillator, FrameSpan span, const SourceRun& raw) {
  Tap& tap = taps_[oscillator];
  StereoDcBlocker blocker = tap.blocker;
  for (int frame = span.begin; frame < span.end; ++frame) {
    tap.left[frame + 1] = blocker.left.Process(raw.left[frame], tapDcPole_);
    tap.right[frame + 1] = blocker.right.Process(raw.right[frame], tapDcPole_);
  }
  tap.blocker = blocker;
}

void CrossModulation::MixPhaseModulation(int carrier, FrameSpan span, SourceRun& out) {
  for (int frame = span.begin; frame < span.end; ++frame) {
    Float8 left{}, right{};
    for (int modulator = 0; modulator < kVoiceOscillators; ++modulator) {
      if (!Modulates(modulator, carrier)) continue;
      const Float8 amount = fm_[modulator][carrier].At(span.Progress(frame));
      // Slot `frame` holds the source's previous sample.
      left += amount * taps_[modulator].left[frame];
      right += amount * taps_[modulator].right[frame];
    }
    out.left[frame] = left;
    out.right[frame] = right;
    // The bandwidth follows the left side only.
    bandwidth_[carrier].TrackPhaseJump(left);
  }
}

// Both sources of a ring must have been listened to for the whole chunk before this runs.
void CrossModulation::AddRingProducts(const VoiceChunk& chunk, std::span<SourceRun, kVoiceOscillators> out) {
  const FrameSpan span = FrameSpan::Whole(chunk.frames);
  for (Ring& ring : rings_) {
    if (!IsOn(ring.amount)) continue;
    const Tap &first = taps_[ring.first], &second = taps_[ring.second];
    for (int frame = 0; frame < chunk.frames; ++frame) {
      const Float8 amount = ring.amount.At(span.Progress(frame));
      const Float8 left =
          ring.blocker.left.Process(amount * first.left[frame + 1] * second.left[frame + 1], ringDcPole_);
      const Float8 right =
          ring.blocker.right.Process(amount * first.right[frame + 1] * second.right[frame + 1], ringDcPole_);
      for (int oscillator : {ring.first, ring.second}) {
        out[oscillator].left[frame] += left;
        out[oscillator].right[frame] += right;
      }
    }
    // An oscillator may be silent itself and still carry the product, so both are marked.
    out[ring.first].audible = out[ring.second].audible = true;
  }
}

void CrossModulation::EndChunk(int frames, std::span<const Float8, kVoiceOscillators> increments) {
  for (int oscillator = 0; oscillator < kVoiceOscillators; ++oscillator) {
    if (IsCarrier(oscillator)) bandwidth_[oscillator].EndChunk(frames, increments[oscillator]);
  }
}

}  // namespace kvnode
