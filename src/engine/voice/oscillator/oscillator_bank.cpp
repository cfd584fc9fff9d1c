/*
 * Renders a group's three oscillators chunk by chunk and settles how they hear one another.
 * `UpdateParams` and `UpdateLane` bring in the settings; `Render` then begins the chunk in every
 * oscillator, renders those that run in an order where sources come before their listeners, and
 * finishes with ring products and equalizers. The oscillators share one phase modulation buffer,
 * one set of sync wraps and the cross modulation state, so the order within a chunk matters. The
 * mask functions let a caller find silent or dormant oscillators, pass their chunks by and compare
 * the remaining state as bytes.
 */
#include "engine/voice/oscillator/oscillator_bank.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "dsp/xorshift.h"
#include "engine/core/test_params.h"
#include "engine/voice/oscillator/cross_modulation.h"
#include "engine/voice/oscillator/oscillator.h"

namespace kvnode {
namespace {

// One bit for each oscillator, bit 0 for the first: with three, (1 << 3) - 1 = 7.
constexpr unsigned kAllOscillators = (1u << kVoiceOscillators) - 1;

}  // namespace

// All the bank's state in one object, so that `StateBytes` can show it as one run of bytes. The
// oscillators keep pointers to `rates` and `proofScratch` within it, so it must not be moved or
// copied once they are prepared.
struct OscillatorBank::Parts {
  using Order = std::array<int, kVoiceOscillators>;
  using Runs = std::span<SourceRun, kVoiceOscillators>;

  void BeginChunk(const VoiceChunk& chunk, Runs out);
  // Whether `to` must be rendered after `from`, through modulation or hard sync. Only oscillator 0
  // can be a sync master.
  bool Feeds(int from, int to) const { return cross.Modulates(from, to) || (from == 0 && synced[to]); }
  std::optional<Order> FeedForwardOrder() const;
  void RenderRaw(const VoiceChunk& chunk, const Order& order, FrameSpan span, Runs out);
  void Finish(const VoiceChunk& chunk, Runs out);

  OscillatorRates rates;
  std::uint32_t seed = 0;
  std::array<Oscillator, kVoiceOscillators> oscillators;
  // The first entry stays false, as `UpdateParams` writes from index 1 on.
  std::array<bool, kVoiceOscillators> synced{};
  std::array<Float8, kVoiceOscillators> increments{};
  CrossModulation cross;
  // These three lie together: see `DormantOnlyBytes`.
  SourceRun phaseModulation;  // Of the carrier whose turn it is.
  // Handed to oscillator 0 to write and to each synced oscillator to read, within the same chunk.
  SyncWraps wraps{};
  /// For the oscillators' checks of their silent chunks, each within its own `BeginChunk`.
  UnisonStack proofScratch;
  /// The factor last given to the oscillators; none at first.
  int oversampling = 0;
};

OscillatorBank::OscillatorBank() : parts_(std::make_unique<Parts>()) {}
OscillatorBank::~OscillatorBank() = default;

void OscillatorBank::Prepare(double sampleRate, std::uint32_t groupSeed) {
  parts_->rates.Prepare(sampleRate);
  parts_->seed = groupSeed;
  for (int index = 0; index < kVoiceOscillators; ++index)
    parts_->oscillators[index].Prepare(index, parts_->rates, parts_->proofScratch);
  // Comes last, because it draws on the seed stored above and on oscillators that are already
  // prepared.
  Reset();
}

void OscillatorBank::Reset() {
  ResetForKillAll();
  ReleaseSources();
}

// Each oscillator's generators start again from its own mix of the group's seed: the same after every reset, and
// different in every group and oscillator. Its lane reader, its samples and its grains each draw their own numbers,
// so each mixes that seed again for itself and for each lane, rather than all sharing one state a lane; none of them
// starts from 0.
void OscillatorBank::ResetForKillAll() {
  std::uint32_t seed = parts_->seed;
  // The assignment within the call carries each mix on to the next: from group seed s the first
  // oscillator gets a = MixBits(s + 1), the second b = MixBits(a + 1), the third MixBits(b + 1).
  for (Oscillator& oscillator : parts_->oscillators) oscillator.Reset(seed = MixBits(seed + 1));
  parts_->cross.Reset();
}

void OscillatorBank::SetOversampling(int factor) {
  // Asked again each block, mostly for the factor it has.
  if (std::exchange(parts_->oversampling, factor) == factor) return;
  for (Oscillator& oscillator : parts_->oscillators) oscillator.SetOversampling(factor);
}

void OscillatorBank::LetSharedControlsRest(bool rest) {
  for (Oscillator& oscillator : parts_->oscillators) oscillator.LetSharedControlsRest(rest);
}

void OscillatorBank::UpdateParams(const GroupContext& context) {
  // With no lane active there is nothing to hear a jump, so settings may land without a glide.
  const bool atOnce = !context.active.Any();
  for (Oscillator& oscillator : parts_->oscillators) oscillator.UpdateParams(context, atOnce);
  parts_->cross.Update(context, atOnce);
  const auto& settings = context.params.osc;
  // Sync needs its master switched on: with oscillator 0 off, a set `syncToOsc1` leaves `synced`
  // false, and the oscillator runs free and is not ordered after 0.
  for (int index = 1; index < kVoiceOscillators; ++index)
    parts_->synced[index] = settings[0].on && settings[index].syncToOsc1;
}

void OscillatorBank::UpdateLane(const GroupContext& context, int lane, const LaneNote& note) {
  for (Oscillator& oscillator : parts_->oscillators) {
    if (!oscillator.IsDormant()) oscillator.UpdateLane(context, lane, note);
  }
}

void OscillatorBank::StartNote(const GroupContext& context, int lane, const LaneNote& note,
                               const NoteStartInfo& start) {
  for (Oscillator& oscillator : parts_->oscillators) oscillator.StartNote(context, lane, note, start);
  // A start that is not fresh keeps what the lane's cross modulation holds.
  if (start.fresh) parts_->cross.ClearLane(lane);
}

void OscillatorBank::StopLane(int lane) {
  for (Oscillator& oscillator : parts_->oscillators) oscillator.StopLane(lane);
  parts_->cross.ClearLane(lane);
}

void OscillatorBank::ReleaseSources() {
  for (Oscillator& oscillator : parts_->oscillators) oscillator.ReleaseSources();
}

void OscillatorBank::Render(const VoiceChunk& chunk, std::span<SourceRun, kVoiceOscillators> out) {
  // Must come first: it decides which oscillators run, which the lines below ask.
  parts_->BeginChunk(chunk, out);
  // The raw render passes by every oscillator that does not run, so with none running there is no order to find.
  if (std::ranges::any_of(parts_->oscillators, &Oscillator::IsRunning)) {
    const FrameSpan whole = FrameSpan::Whole(chunk.frames);
    if (const auto order = parts_->FeedForwardOrder()) {
      parts_->RenderRaw(chunk, *order, whole, out);
    } else {
      // In a loop each sample needs the one before from every oscillator.
      for (int frame = 0; frame < chunk.frames; ++frame) parts_->RenderRaw(chunk, {0, 1, 2}, whole.Only(frame), out);
    }
  }
  // Called even if nothing ran, since the cross modulation's chunk has been begun and must be
  // ended.
  parts_->Finish(chunk, out);
}

void OscillatorBank::CollectGrains(int oscillator, GrainDots& grains) const {
  parts_->oscillators[oscillator].CollectGrains(grains);
}

std::span<const std::byte> OscillatorBank::StateBytes() const { return std::as_bytes(std::span(parts_.get(), 1)); }

// Fills the gaps in the order of their addresses: oscillator by oscillator, then the links that
// follow them in `Parts`. A dormant oscillator gives 4 runs, a silent one a run for each lane and
// 2 more; places left over stay empty spans.
OscillatorBank::DormantGaps OscillatorBank::DormantOnlyBytes(unsigned dormant, unsigned silent) const {
  DormantGaps gaps{};
  auto gap = gaps.begin();
  for (int index = 0; index < kVoiceOscillators; ++index) {
    const Oscillator& oscillator = parts_->oscillators[index];
    if (dormant >> index & 1) gap = std::ranges::copy(oscillator.DormantOnlyBytes(), gap).out;
    if (silent >> index & 1) gap = std::ranges::copy(oscillator.SilentOnlyBytes(), gap).out;
  }
  // One run from the start of `phaseModulation` to the end of `proofScratch`, which holds only
  // while `wraps` and nothing else is declared between them.
  const auto* links = reinterpret_cast<const std::byte*>(&parts_->phaseModulation);
  *gap = {links, reinterpret_cast<const std::byte*>(&parts_->proofScratch + 1)};
  return gaps;
}

bool OscillatorBank::KeptToItsParts(unsigned dormant, unsigned silent) const {
  // Every oscillator must be in one of the masks: dormant 4 and silent 1 give 5, not 7, so
  // oscillator 1 is unaccounted for and the answer is no. The dormant mask must also match
  // exactly, so one that plays a sample fails it.
  if ((dormant | silent) != kAllOscillators || PassingDormantMask() != dormant) return false;
  for (int index = 0; index < kVoiceOscillators; ++index) {
    const Oscillator& oscillator = parts_->oscillators[index];
    if (oscillator.JumpedOctave() || (silent >> index & 1 && !oscillator.ProvedSilent())) return false;
  }
  return true;
}

unsigned OscillatorBank::SilentMask() const {
  unsigned mask = 0;
  for (int index = 0; index < kVoiceOscillators; ++index)
    mask |= static_cast<unsigned>(parts_->oscillators[index].LooksSilent()) << index;
  return mask;
}

void OscillatorBank::ProveSilence(unsigned silent, LaneSet lanes) {
  for (int index = 0; index < kVoiceOscillators; ++index) {
    if (silent >> index & 1) parts_->oscillators[index].ProveSilence(lanes);
  }
}

// On return the steps may still be waiting; `SettleSilent` takes those of silent oscillators
// before `StateBytes` is read.
void OscillatorBank::AdvanceSilent(unsigned silent, LaneSet lanes, int frames) {
  for (int index = 0; index < kVoiceOscillators; ++index) {
    if (silent >> index & 1) parts_->oscillators[index].PassChunk(lanes, frames);
  }
}

void OscillatorBank::SettleSilent() {
  for (Oscillator& oscillator : parts_->oscillators) oscillator.SettleSilent();
}

unsigned OscillatorBank::DormantMask() const {
  unsigned mask = 0;
  for (int index = 0; index < kVoiceOscillators; ++index)
    mask |= static_cast<unsigned>(parts_->oscillators[index].IsDormant()) << index;
  return mask;
}

// Narrower than `DormantMask`: it leaves out a dormant oscillator that plays a sample, whose place
// in it still moves.
unsigned OscillatorBank::PassingDormantMask() const {
  unsigned mask = 0;
  for (int index = 0; index < kVoiceOscillators; ++index)
    mask |= static_cast<unsigned>(parts_->oscillators[index].PassesDormant()) << index;
  return mask;
}

void OscillatorBank::Parts::BeginChunk(const VoiceChunk& chunk, Runs out) {
  cross.BeginChunk(rates, chunk.frames);
  // Gathered from all oscillators before the loop, as one oscillator's modulation index is worked
  // out from the whole array.
  std::ranges::transform(oscillators, increments.begin(), &Oscillator::Increments);
  const bool oversamples = std::ranges::any_of(oscillators, &Oscillator::WantsOversampling);
  const bool anySynced = synced[1] || synced[2];
  for (int index = 0; index < kVoiceOscillators; ++index) {
    // A dormant oscillator reads only this of its links; the others are questions that change nothing.
    if (oscillators[index].IsDormant()) {
      oscillators[index].BeginChunk(chunk, {.groupOversamples = oversamples}, out[index]);
      continue;
    }
    // Oscillator 0 is given `wraps` to fill only if another is synced to it, and never a master,
    // so it cannot follow itself.
    const OscillatorLinks links{.phaseModulation = cross.IsCarrier(index) ? &phaseModulation : nullptr,
                                .isSource = cross.IsSource(index),
                                .master = synced[index] ? &wraps : nullptr,
                                .wraps = index == 0 && anySynced ? &wraps : nullptr,
                                .modulationIndex = cross.ModulationIndex(index, increments),
                                .fmDepth = cross.FmDepth(index),
                                .ringAmount = cross.RingAmount(index),
                                .groupOversamples = oversamples};
    oscillators[index].BeginChunk(chunk, links, out[index]);
  }
}

/// An order in which every oscillator comes after those that it depends on; none if they form a loop.
std::optional<OscillatorBank::Parts::Order> OscillatorBank::Parts::FeedForwardOrder() const {
  // Has to start sorted, since `next_permutation` reports the end when it wraps round to sorted
  // order. If only 2 feeds 0, the orders {0, 1, 2}, {0, 2, 1} and {1, 0, 2} fail and {1, 2, 0} is
  // returned.
  Order order = {0, 1, 2};
  do {
    const auto [first, second, third] = order;
    // These three pairs are all the ways in which a later oscillator could feed an earlier one. A
    // link from an oscillator to itself is not asked about.
    if (!Feeds(second, first) && !Feeds(third, first) && !Feeds(third, second)) return order;
  } while (std::ranges::next_permutation(order).found);
  return std::nullopt;
}

void OscillatorBank::Parts::RenderRaw(const VoiceChunk& chunk, const Order& order, FrameSpan span, Runs out) {
  for (int index : order) {
    if (!oscillators[index].IsRunning()) continue;
    // Each carrier overwrites the same buffer, so it is mixed just before the render that reads
    // it. `Listen` comes after the render, so that later carriers in the order hear this span.
    if (cross.IsCarrier(index)) cross.MixPhaseModulation(index, span, phaseModulation);
    oscillators[index].RenderRaw(chunk, span, out[index]);
    if (cross.IsSource(index)) cross.Listen(index, span, out[index]);
  }
}

void OscillatorBank::Parts::Finish(const VoiceChunk& chunk, Runs out) {
  for (int index = 0; index < kVoiceOscillators; ++index) {
    if (oscillators[index].IsRunning()) oscillators[index].Finish(chunk, out[index]);
  }
  // After every oscillator's `Finish` and before the equalizers, which therefore shape the ring
  // products too.
  if (chunk.active.Any()) cross.AddRingProducts(chunk, out);
  cross.EndChunk(chunk.frames, increments);
  for (int index = 0; index < kVoiceOscillators; ++index) {
    // Goes by `audible` as it stands after the ring products, not by `IsRunning`.
    if (out[index].audible) oscillators[index].Equalize(chunk.frames, out[index]);
  }
}

}  // namespace kvnode
