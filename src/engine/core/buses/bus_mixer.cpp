/*
 * Carries five sources through their effect buses into one mix, and that mix through the master's
 * effects, a sub-block at a time. ClearSources sets the frame count and silences the sources,
 * which then render into the spans that Source gives out. MixSources drops broken sources, routes
 * the rest, runs the buses and sums them in step. TakeMasterInput has to come before RunMaster,
 * because it sets the effects that the master runs. The peaks measured at the start of MixSources
 * decide both the routing and which buses may be skipped.
 */
#include "engine/core/buses/bus_mixer.h"

#include <cmath>

#include "engine/core/test_params.h"

namespace kvnode {
namespace {

static_assert(kMaxSubBlock <= kFxChunkSize);

constexpr int kSamplerBus = static_cast<int>(BusRow::Sampler);
/// Of the oversampled soft clip that the master always runs.
constexpr int kOutputStageLatency = 3;

BusRouter::PerRow<FxSet> VoiceEffects(const BusSends& sends) {
  return {sends.osc[0], sends.osc[1], sends.osc[2], sends.mini};
}

// The bypass empties only the sampler's own effects: its audio still passes through its bus, is
// aligned with the others and joins the mix that the master processes.
FxSet SamplerEffects(const BusSends& sends) { return sends.samplerMasterFxBypass ? FxSet{} : sends.sampler; }

FxSet MasterEffects(const BusSends& sends) {
  return FxSet(sends.master).set(FxIndex(FxId::Stereo)).set(FxIndex(FxId::Limiter));
}

}  // namespace

void BusMixer::Prepare(double sampleRate, int maxBlockFrames) {
  for (SourceBus& bus : buses_) bus.Prepare(sampleRate, kMaxSamplerLatency, maxBlockFrames);
  master_.Prepare(sampleRate, maxBlockFrames);
  router_.Prepare(sampleRate);
}

void BusMixer::Reset() {
  for (SourceBus& bus : buses_) bus.Reset();
  master_.Reset();
  router_.Reset();
  ClearSources(frames_);
}

void BusMixer::SetOrder(const FxOrder& order) {
  for (SourceBus& bus : buses_) bus.Rack().SetOrder(order);
  master_.Rack().SetOrder(order);
}

void BusMixer::ClearSources(int frames) {
  frames_ = frames;
  for (StereoChunk& source : sources_) source.Span(frames).Clear();
  handedOut_ = {};
}

BusMixer::SourcePeaks BusMixer::DropBrokenSources() {
  SourcePeaks peaks{};
  for (int row = 0; row < kSourceBusRows; ++row) {
    // A source that nobody was given since it was cleared holds +0 alone.
    if (!handedOut_[row]) continue;
    // The peak doubles as the finiteness test. A broken source is cleared and reported with peak
    // 0, so that the router takes it for silent and no bad sample gets into an effect's feedback.
    const StereoSpan source = sources_[row].Span(frames_);
    peaks[row] = source.Peak();
    if (std::isfinite(peaks[row])) continue;
    source.Clear();
    peaks[row] = 0;
  }
  return peaks;
}

void BusMixer::MixSources(const BusSends& sends, const FxParams& params, const FxContext& context, StereoSpan mix) {
  const SourcePeaks peaks = DropBrokenSources();
  BusRouter::PerRow<StereoChunk> chunks;
  BusRouter::PerRow<StereoSpan> inputs;
  for (int bus = 0; bus < kVoiceBusRows; ++bus) inputs[bus] = chunks[bus].Span(frames_);

  const BusRouter::PerRow<FxSet> effects = VoiceEffects(sends);
  BusRouter::PerRow<bool> sounding;
  for (int row = 0; row < kVoiceBusRows; ++row) sounding[row] = peaks[row] > 0;
  router_.Assign(effects, sounding);
  // An input is cleared before the first row that reaches it, or once it turns out that its bus has to run.
  unsigned reached = 0;
  for (int row = 0; row < kVoiceBusRows; ++row) {
    // Distribute adds to the inputs, so a bus must be cleared once and not again. If rows 0 and 1
    // both feed bus 0, row 0 gives the bit 1 and clears it; for row 1 the bit is already in
    // `reached`, and row 0's audio survives. Reaches has to be asked before Distribute, which
    // moves the fade on.
    const unsigned first = router_.Reaches(row, peaks[row]) & ~reached;
    for (int bus = 0; bus < kVoiceBusRows; ++bus)
      if (first >> bus & 1) inputs[bus].Clear();
    reached |= router_.Distribute(row, sources_[row].Span(frames_), peaks[row], inputs);
  }

  BusSet resting;
  for (int row = 0; row < kVoiceBusRows; ++row) {
    // The router only ever swaps buses between rows, so this loop meets each voice bus exactly
    // once, though not always in order.
    const int bus = router_.BusOf(row);
    publishedBus_[row] = bus;
    const bool merged = router_.IsMerged(row);
    const bool silent = (reached >> bus & 1) == 0;
    if (silent && takesShortcuts_ && buses_[bus].RestsOnSilence(merged ? FxSet{} : effects[row])) {
      resting.set(bus);
      continue;
    }
    if (silent) inputs[bus].Clear();
    // A merged row's own bus no longer carries its effects, but it may still hold a tail or
    // receive the last of a crossfade.
    if (merged) {
      buses_[bus].RingOut(params, context, inputs[bus], silent);
    } else {
      buses_[bus].Process(effects[row], params, context, inputs[bus], silent);
    }
  }

  // A source that nobody was given holds the +0 it was cleared to.
  const StereoSpan sampler = Source(BusRow::Sampler);
  // A peak of 0 does not rule out -0, and a resting bus is treated as holding +0, so the samples
  // themselves are checked too.
  const bool samplerSilent = peaks[kSamplerBus] == 0 && IsAllPositiveZero(sampler);
  if (samplerSilent && takesShortcuts_ && buses_[kSamplerBus].RestsOnSilence(SamplerEffects(sends))) {
    resting.set(kSamplerBus);
  } else {
    buses_[kSamplerBus].Process(SamplerEffects(sends), params, context, sampler, samplerSilent);
  }
  AlignAndAdd({inputs[0], inputs[1], inputs[2], inputs[3], sampler}, resting, params, mix);
}

void BusMixer::AlignAndAdd(const BusAudio& audio, BusSet resting, const FxParams& params, StereoSpan mix) {
  std::array<int, kSourceBusRows> latencies;
  for (int bus = 0; bus < kSourceBusRows; ++bus) latencies[bus] = buses_[bus].Latency(params);
  latencies[kSamplerBus] += samplerLatency_;

  // Nothing waits for a bus that only rings out.
  int longest = latencies[kSamplerBus];
  for (int row = 0; row < kVoiceBusRows; ++row) {
    if (!router_.IsMerged(row)) longest = std::max(longest, latencies[router_.BusOf(row)]);
  }

  // The mix starts at +0 and so never holds -0, to which alone adding +0 would make a difference.
  mix.Clear();
  for (int bus = 0; bus < kSourceBusRows; ++bus) {
    // Buses are held back to meet the latest one: with latencies of 0, 64 and 512 samples the
    // delays are 512, 448 and 0. A merged bus may be later than `longest`, hence the floor at 0.
    const int delay = std::max(0, longest - latencies[bus]);
    if (resting[bus]) {
      // What Align would add is +0.
      if (buses_[bus].AlignsSilenceAsItIs(delay)) continue;
      // MixSources left a resting voice bus's input uncleared, so it has to be silenced before
      // Align reads it.
      audio[bus].Clear();
    }
    if (!buses_[bus].Align(audio[bus], delay)) mix.Add(audio[bus]);
  }
}

void BusMixer::TakeMasterInput(const BusSends& sends, const FxContext& context, StereoSpan mix) {
  master_.Rack().SetEffects(MasterEffects(sends));
  if (context.analysing) master_.Rack().FeedSpectrum(context, mix);
}

void BusMixer::RunMaster(const FxParams& params, const FxContext& context, StereoSpan mix) {
  master_.Run(params, context, mix);
}

void BusMixer::AdvanceIdleChains(const FxParams& params, const FxContext& context, int frames) {
  for (SourceBus& bus : buses_) bus.Idle(params, context, frames);
  master_.Rack().Idle(params, context, frames);
}

void BusMixer::TakeShortcuts(bool take) {
  takesShortcuts_ = take;
  for (SourceBus& bus : buses_) bus.TakeShortcuts(take);
  master_.Rack().ShareListening(take);
}

bool BusMixer::BusesSilent() const { return master_.IsAsleep() && std::ranges::all_of(buses_, &SourceBus::IsAsleep); }

// The slowest source path counts, since the others wait for it. With 512 samples for the sampler,
// 64 for the slowest voice row and 32 for the master, the result is 512 + 32 + 3 = 547.
int BusMixer::FxLatency(const BusSends& sends, const FxParams& params) const {
  // An effect's latency depends on its settings alone, so any rack can answer for all.
  const FxRack& rack = master_.Rack();
  int sources = rack.LatencyWith(params, SamplerEffects(sends)) + samplerLatency_;
  for (const FxSet effects : VoiceEffects(sends)) sources = std::max(sources, rack.LatencyWith(params, effects));
  return sources + rack.LatencyWith(params, MasterEffects(sends)) + kOutputStageLatency;
}

// Reads the bus numbers that MixSources last published rather than the router's own rows, which
// the audio thread changes without synchronisation.
FxRack& BusMixer::Rack(BusRow row) {
  // A row that names no source bus is the master's.
  const int source = static_cast<int>(row);
  return source >= 0 && source < kSourceBusRows ? buses_[publishedBus_[source]].Rack() : master_.Rack();
}

}  // namespace kvnode
