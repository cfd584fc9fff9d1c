#include "engine/effects/fx_rack.h"

#include <bitset>
#include <optional>

#include "base/fixed_vector.h"
#include "engine/effects/effect_slot.h"
#include "engine/effects/effect_table.h"
#include "engine/effects/faded_switch.h"
#include "engine/effects/output/output_stage.h"
#include "engine/effects/spectrum_analyser.h"

namespace kvnode {
namespace {

/// A new order cut into running sound would click, so the chain dips briefly before it and rises after it.
constexpr FadeShape kReorderFade = {.outSeconds = 0.002f, .inSeconds = 0.06f};

/// No effect remembers further back, so listening to more silence than this changes nothing.
constexpr double kLongestMemorySeconds = 12;

/// Frames of sleep counted for the slots at most before they are handed over, which keeps the count in range.
constexpr int kMaxSleptOutFrames = 1 << 30;

/// A rough peak from about eight samples of a chunk.
float MeterPeak(StereoSpan audio) {
  constexpr int kProbes = 8;
  float peak = 0;
  for (int i = 0; i < audio.frames; i += std::max(1, audio.frames / kProbes))
    peak = Max(peak, Abs(audio.left[i]) + Abs(audio.right[i]));
  return 0.5f * peak;
}

/// What only the master bus has.
struct MasterParts {
  explicit MasterParts(FxMeters& meters) : analyser(meters.spectrum) {}

  SpectrumAnalyser analyser;
  OutputStage outputStage;
};

}  // namespace

struct FxRack::Parts {
  FxMeters meters;
  std::array<EffectSlot, kNumFx> slots;
  std::optional<MasterParts> master;
  double sampleRate = 48000;

  FxOrder wantedOrder;
  FxOrder order;
  SwitchFade reorderFade;

  FxStart nextStart = FxStart::Instant;
  bool hasSeenSound = false;  ///< Since the last clearing.
  int silentFeedSamples = 0;
  /// Listening to further +0 samples would change no slot, until anything but IdleFeed reaches them.
  bool ignoresSilence = false;
  /// Every slot dozes, and those that are in have no effect enabled, so that further sleep only counts frames while
  /// that lasts: they are counted here, and handed to the slots before anything else reaches them.
  bool sleepsOut = false;
  int sleptOutFrames = 0;
  FixedVector<int, kNumFx> slotsIn;
  /// What IdleFeed gave the slots, recorded once for all whose dry lines passed it as it is and left it here.
  LatencyLine heard;
  bool sharesListening = true;
  /// A slot has frames to take from `heard`.
  bool owesSlots = false;
  /// Slots that stayed out through the last chunk of Process or IdleFeed, which the next one passes by, until
  /// anything else reaches the rack.
  std::bitset<kNumFx> stayingOut;

  bool StillSleepsOut(const FxParams& params) const {
    return sleepsOut && sleptOutFrames < kMaxSleptOutFrames &&
           std::ranges::none_of(slotsIn, [&](int index) { return slots[index].HasEnabledEffect(params); });
  }

  void NoteWhetherSleepsOut(const FxParams& params) {
    sleepsOut = std::ranges::all_of(slots, [&](const EffectSlot& slot) { return slot.SleepsOut(params); });
    slotsIn.Clear();
    for (int index = 0; index < kNumFx; ++index)
      if (!slots[index].IsBypassed()) slotsIn.Add(index);
  }

  EffectSlot& Slot(FxId id) { return slots[FxIndex(id)]; }

  /// The buses set their effects every sub-block, mostly to what they were.
  void SetBypassed(int index, bool bypassed) {
    if (slots[index].IsBypassed() == bypassed) return;
    slots[index].SetBypassed(bypassed);
    stayingOut[index] = false;
  }

  FixedVector<FxId, kNumFx> RunningIn(const FxOrder& someOrder) {
    FixedVector<FxId, kNumFx> running;
    for (FxId id : someOrder)
      if (Slot(id).IsRunning()) running.Add(id);
    return running;
  }

  /// An order that moves one running effect past another is taken at the bottom of a fade, any other at once.
  void FollowWantedOrder() {
    if (order != wantedOrder &&
        (reorderFade.IsAtBottom() || std::ranges::equal(RunningIn(order), RunningIn(wantedOrder))))
      order = wantedOrder;
    reorderFade.SetFalling(order != wantedOrder);
  }

  void RunMasterParts(FxId nextSlot, const FxParams& params, const FxContext& context, StereoSpan audio) {
    if (nextSlot == FxId::Eq && !Slot(FxId::Eq).IsBypassed()) master->analyser.Push(audio, context.analysing);
    if (nextSlot == FxId::Limiter) master->outputStage.Process(params, audio);
  }

  void ProcessChunk(const FxParams& params, const FxContext& context, StereoSpan audio) {
    ZeroNonFinite(audio);
    FollowWantedOrder();
    for (FxId id : order) {
      if (master) RunMasterParts(id, params, context, audio);
      const int index = FxIndex(id);
      // Its meter already reads 0.
      if (stayingOut[index]) continue;
      EffectSlot& slot = slots[index];
      slot.Process(params, params.onsets[index], context, nextStart, audio);
      meters.slotPeaks[index] = slot.IsRunning() ? MeterPeak(audio) : 0;
      stayingOut[index] = slot.StaysOut();
    }
    nextStart = FxStart::FadeIn;
    if (!reorderFade.IsAtRest()) ApplyGain(audio, [this](int) { return reorderFade.Next(); });
  }

  /// Before anything reaches the slots.
  void Wake() {
    HandOverSleep();
    HandOverListening();
    stayingOut.reset();
  }

  /// Before anything but IdleFeed reaches the slots.
  void HandOverListening() {
    if (!std::exchange(owesSlots, false)) return;
    for (EffectSlot& slot : slots) slot.CatchUp(heard);
  }

  /// Before Process reaches them.
  void HandOverSleep() {
    if (sleptOutFrames > 0) {
      for (EffectSlot& slot : slots) slot.SleepOut(sleptOutFrames);
      stayingOut.reset();
    }
    sleptOutFrames = 0;
    sleepsOut = false;
  }

  /// Every slot has been stopped from outside.
  void NoteStopped() {
    meters.slotPeaks.fill(0.0f);
    reorderFade.Reset();
  }
};

FxRack::FxRack(Role role) : parts_(std::make_unique<Parts>()) {
  for (const EffectRow& row : EffectTable()) parts_->Slot(row.slot).Add(row.make(parts_->meters));
  if (role == Role::Master) {
    parts_->master.emplace(parts_->meters);
    SetBypass(FxId::Stereo, false);
    SetBypass(FxId::Limiter, false);
  }
}

FxRack::~FxRack() = default;

void FxRack::Prepare(double sampleRate, int maxBlockFrames) {
  parts_->Wake();
  parts_->sampleRate = sampleRate;
  int longestDryLine = 0;
  for (EffectSlot& slot : parts_->slots) {
    slot.Prepare(sampleRate, maxBlockFrames);
    longestDryLine = std::max(longestDryLine, slot.MaxLatency());
  }
  parts_->heard.Prepare(sampleRate, longestDryLine);
  parts_->owesSlots = false;
  parts_->reorderFade.Prepare(kReorderFade, sampleRate);
  if (parts_->master) {
    parts_->master->analyser.Prepare(sampleRate);
    parts_->master->outputStage.Prepare(sampleRate);
  }
  parts_->hasSeenSound = false;
  Reset(false);
}

int FxRack::MaxLatency() const {
  int samples = 0;
  for (const EffectSlot& slot : parts_->slots) samples += slot.MaxLatency();
  return samples;
}

void FxRack::SetOrder(const FxOrder& order) { parts_->wantedOrder = order; }
void FxRack::SetBypass(FxId id, bool bypassed) {
  parts_->HandOverSleep();
  parts_->SetBypassed(FxIndex(id), bypassed);
}
bool FxRack::IsBypassed(FxId id) const { return parts_->Slot(id).IsBypassed(); }

void FxRack::SetEffects(FxSet effects) {
  parts_->HandOverSleep();
  for (int index = 0; index < kNumFx; ++index) parts_->SetBypassed(index, !effects[index]);
}

void FxRack::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  parts_->HandOverSleep();
  parts_->HandOverListening();
  parts_->hasSeenSound = parts_->hasSeenSound || !IsAllZero(audio);
  parts_->silentFeedSamples = 0;
  parts_->ignoresSilence = false;
  ForEachChunk(audio, [&](StereoSpan chunk, int offset) { parts_->ProcessChunk(params, context.At(offset), chunk); });
}

void FxRack::Idle(const FxParams& params, const FxContext& context, int count) {
  if (count < 1) return;
  if (parts_->master) parts_->master->outputStage.Sleep(params, count);
  // What follows changes nothing more in a rack that sleeps out.
  if (parts_->StillSleepsOut(params)) {
    parts_->sleptOutFrames += count;
    return;
  }
  parts_->Wake();
  for (int offset = 0; offset < count; offset += kFxChunkSize) {
    const int frames = std::min(kFxChunkSize, count - offset);
    for (EffectSlot& slot : parts_->slots) slot.Sleep(params, context.At(offset), frames);
  }
  parts_->NoteStopped();
  parts_->nextStart = FxStart::Instant;
  parts_->silentFeedSamples = 0;
  parts_->ignoresSilence = false;
  parts_->NoteWhetherSleepsOut(params);
}

void FxRack::IdleFeed(const FxParams& params, StereoSpan audio) { IdleFeed(params, audio, IsAllPositiveZero(audio)); }

void FxRack::IdleFeed(const FxParams& params, StereoSpan audio, bool allZeros) {
  parts_->HandOverSleep();
  // A silent source's bus, while a note sounds elsewhere, mostly takes this path.
  if (allZeros && parts_->ignoresSilence) return;
  if (!IsAllZero(audio)) {
    parts_->hasSeenSound = true;
    parts_->nextStart = FxStart::FadeIn;
    parts_->silentFeedSamples = 0;
  } else if (parts_->silentFeedSamples < kLongestMemorySeconds * parts_->sampleRate) {
    parts_->silentFeedSamples += audio.frames;
  } else {
    return;
  }
  ForEachChunk(audio, [&](StereoSpan chunk, int) {
    StereoChunk copy;
    const StereoSpan input = copy.CopyOf(chunk);
    ZeroNonFinite(input);
    const LatencyLine* heard = parts_->sharesListening ? &parts_->heard : nullptr;
    // A slot that stays out would hear this to no purpose as well.
    const std::bitset<kNumFx> listening = ~parts_->stayingOut;
    for (std::size_t index = listening._Find_first(); index < kNumFx; index = listening._Find_next(index)) {
      parts_->slots[index].Listen(params, input, allZeros, heard);
      parts_->stayingOut[index] = parts_->slots[index].StaysOut();
    }
    if (!heard) return;
    allZeros ? parts_->heard.FeedZeros(input) : parts_->heard.Feed(input);
    parts_->owesSlots = true;
  });
  parts_->NoteStopped();
  const LatencyLine* heard = parts_->sharesListening ? &parts_->heard : nullptr;
  parts_->ignoresSilence = allZeros && std::ranges::all_of(parts_->slots, [&](const EffectSlot& slot) {
                             return slot.IgnoresSilence(heard);
                           });
}

void FxRack::Reset(bool full) {
  parts_->Wake();
  const bool clears = full || parts_->hasSeenSound;
  for (EffectSlot& slot : parts_->slots) clears ? slot.Clear() : slot.Stop();
  if (parts_->master) {
    parts_->master->outputStage.Reset();
    if (clears) parts_->master->analyser.Reset();
  }
  parts_->NoteStopped();
  parts_->nextStart = FxStart::Instant;
  parts_->hasSeenSound = false;
  parts_->silentFeedSamples = 0;
  parts_->ignoresSilence = false;
}

void FxRack::FeedSpectrum(const FxContext& context, StereoSpan audio) {
  if (parts_->master && IsBypassed(FxId::Eq)) parts_->master->analyser.Push(audio, context.analysing);
}

int FxRack::TotalLatency(const FxParams& params) const {
  int samples = 0;
  for (const EffectSlot& slot : parts_->slots) samples += slot.Latency(params);
  return samples;
}

int FxRack::LatencyWith(const FxParams& params, FxSet effects) const {
  int samples = 0;
  for (std::size_t index = effects._Find_first(); index < effects.size(); index = effects._Find_next(index))
    samples += parts_->slots[index].LatencyWhenIn(params);
  return samples;
}

float FxRack::TailSeconds(const FxParams& params, const FxContext& context) const {
  float seconds = 0;
  for (const EffectSlot& slot : parts_->slots) seconds += slot.TailSeconds(params, context);
  return seconds;
}

bool FxRack::IsHolding(const FxParams& params) const {
  const bool frozen = params.granular.freeze && params.granular.mix > kSilentMix;
  return (frozen && !IsBypassed(FxId::Granular)) || (params.reverb.hold && !IsBypassed(FxId::Reverb)) ||
         (params.delay.hold && !IsBypassed(FxId::Delay));
}

bool FxRack::IsIdleForDirectPath(const FxParams& params) const {
  return parts_->reorderFade.IsAtRest() &&
         std::ranges::all_of(parts_->slots, [&](const EffectSlot& slot) { return slot.IsTransparent(params); });
}

bool FxRack::StartsWithFades() const { return parts_->nextStart == FxStart::FadeIn; }

// Only IdleFeed sets it, once it has handed over any sleep, and everything else that reaches the rack clears it.
bool FxRack::IgnoresSilence() const { return parts_->ignoresSilence; }

void FxRack::ShareListening(bool share) {
  parts_->HandOverListening();
  parts_->sharesListening = share;
}

FxMeters& FxRack::Meters() { return parts_->meters; }

}  // namespace kvnode
