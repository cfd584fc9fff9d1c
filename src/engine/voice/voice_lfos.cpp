#include "engine/voice/voice_lfos.h"

#include <bit>

#include "engine/core/test_params.h"
#include "engine/voice/mod_combiners.h"

namespace kvnode {
namespace {

constexpr float kLongestDelayMs = 4000, kLongestFadeInMs = 8000;
constexpr float kSecondsPerMs = 0.001f;
constexpr float kWidestStereoCycles = 0.5f;

/// A one-shot of the first four LFOs starts at the modulated phase, one of the others at the knob's.
constexpr int kLfosWithModulatedStart = 4;

constexpr std::uint32_t kSeedStepPerLfo = 0x7A143595, kSeedStepPerLane = 0x61C88647;

}  // namespace

void VoiceLfos::Prepare(double sampleRate, std::uint32_t groupSeed) {
  groupSeed_ = groupSeed;
  for (Slot& slot : slots_) slot.lanes.Prepare(sampleRate);
  Reset();
}

void VoiceLfos::Reset() {
  for (std::uint32_t lfo = 0; lfo < kNumLfos; ++lfo) {
    const std::uint32_t shared = Lfo::kDefaultSeed - lfo * kSeedStepPerLfo;
    for (std::uint32_t lane = 0; lane < kGroupLanes; ++lane)
      slots_[lfo].lanes.Lane(lane).SetSeeds(shared + groupSeed_ - lane * kSeedStepPerLane, shared);
    slots_[lfo].lanes.Reset();
  }
}

void VoiceLfos::UpdateParams(const GroupContext& context, const VoiceRoutes& routes) {
  inUse_ = 0;
  for (int lfo = 0; lfo < kNumLfos; ++lfo) {
    slots_[lfo].use = routes.Use(kLfoSources[lfo]);
    if (slots_[lfo].use == SourceUse::None) continue;
    inUse_ |= 1u << lfo;
    for (int lane : context.active.Others()) ParkLane(slots_[lfo], lane, context.params.lfo[lfo].shape);
  }
}

/// The eight lanes run as one vector only while they play alike, so a silent lane drops whatever sets it apart.
void VoiceLfos::ParkLane(Slot& slot, int lane, LfoShape shape) {
  Lfo& lfo = slot.lanes.Lane(lane);
  lfo.SetShape(shape);
  lfo.SetUserShape(nullptr);
  lfo.SetOneShot(false);
  lfo.SetDelay(0);
  lfo.SetFadeIn(0);
  slot.lanes.SetStereo(lane, 0);
}

void VoiceLfos::UpdateLane(const GroupContext& context, int lane) {
  for (unsigned left = inUse_; left != 0; left &= left - 1) Configure(context, std::countr_zero(left), lane);
}

void VoiceLfos::Configure(const GroupContext& context, int index, int lane) {
  const LfoSettings& settings = context.params.lfo[index];
  const LfoKnobs& knobs = settings.plain;
  const auto mod = [&](int firstSlot) { return context.mod.At(firstSlot + index, lane); };
  Slot& slot = slots_[index];
  Lfo& lfo = slot.lanes.Lane(lane);

  lfo.SetShape(settings.shape);
  lfo.SetUserShape(context.params.data.lfoShape[index]);
  lfo.SetOneShot(settings.oneShot);
  lfo.SetUnipolar(settings.unipolar);
  lfo.SetLocked(settings.locked);

  slot.depth[lane] = ModAddUnit(knobs.depth, mod(slot::kLfoDepth));
  lfo.SetDepth(slot.depth[lane]);
  lfo.SetRate(settings.sync > 0 ? knobs.rateHz : ModulatedLfoRate(knobs.rateHz, mod(slot::kLfoRate)));
  lfo.SetPhaseOffset(ModulatedLfoPhase(knobs.phase, mod(slot::kLfoPhase), settings.oneShot));
  lfo.SetDelay(ModAddRange(knobs.delayMs, mod(slot::kLfoDelay), kLongestDelayMs) * kSecondsPerMs);
  lfo.SetFadeIn(ModAddRange(knobs.fadeInMs, mod(slot::kLfoFadeIn), kLongestFadeInMs) * kSecondsPerMs);
  slot.lanes.SetSmooth(lane, ModAddRange(knobs.smooth, mod(slot::kLfoSmooth), 1));
  slot.lanes.SetStereo(lane,
                       ModAddClamped(knobs.stereo, mod(slot::kLfoStereo), -kWidestStereoCycles, kWidestStereoCycles));
}

void VoiceLfos::StartNote(const GroupContext& context, int lane, const NoteStartInfo& start) {
  for (int index = 0; index < kNumLfos; ++index) {
    Configure(context, index, lane);
    const LfoSettings& settings = context.params.lfo[index];
    Lfo& lfo = slots_[index].lanes.Lane(lane);
    if (settings.oneShot) {
      lfo.Restart(index < kLfosWithModulatedStart ? settings.modulated.phase : settings.plain.phase);
    } else if (settings.retrig && !settings.locked) {
      lfo.Restart(0);
    } else if (!start.connected) {
      // A free LFO joins the global one, so that the voices of a chord move together. One in a lane that another note
      // takes over goes on from where it runs: sent back to where the lane's first note put it, it would jump to a
      // phase that nothing now playing relates to.
      if (start.fresh) lfo.SetPhase(settings.notePhase);
      settings.locked ? lfo.RestartOnset() : lfo.Restart(lfo.Phase());
    }
    if (!start.connected) slots_[index].lanes.RestartSmoothing(lane);
  }
}

void VoiceLfos::SyncLfo(int lfo, LaneSet lanes, double phase, int cycle, double cyclesPerSample) {
  for (int lane : lanes) slots_[lfo].lanes.Lane(lane).SyncToPosition(phase, cycle, cyclesPerSample);
}

void VoiceLfos::Render(int frames) {
  for (Slot& slot : slots_) {
    if (slot.use == SourceUse::None) continue;
    auto& [main, left, right] = slot.signals;
    // Only the destinations that are followed sample by sample have two channels.
    slot.stereo = slot.use == SourceUse::EachSample && slot.lanes.HasStereo();
    if (slot.stereo) {
      slot.lanes.Render(main.SetMoving(), left.SetMoving(), right.SetMoving(), frames);
    } else if (slot.use == SourceUse::EachSample) {
      slot.lanes.Render(main.SetMoving(), frames);
    } else {
      main.SetSteady(slot.lanes.Advance(frames));
    }
  }
}

}  // namespace kvnode
