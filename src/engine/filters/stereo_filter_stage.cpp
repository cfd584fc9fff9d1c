/*
 * Runs a set of switchable filters over a stereo bus, using only the first lane of an eight-lane
 * filter unit. Each block updates the on and off fades, then retunes the live slots, then filters
 * in place. A tail watch follows the output once the input is silent, and lets the stage skip work
 * when nothing rings any more. Prepare has to come first, since the glides and time limits are
 * derived from the sample rate.
 */
#include "engine/filters/stereo_filter_stage.h"

#include <utility>

#include "dsp/smoothed.h"
#include "engine/filters/filter_laws.h"

namespace kvnode {
namespace {

constexpr float kSilentLevel = 1e-5f, kFadedOut = 1e-4f;
constexpr double kEnableSeconds = 0.01, kGlideSeconds = 0.005, kDeclickSeconds = 0.0015;
constexpr float kLowestCutoffHz = 20, kLeastKeyTrack = 1e-4f;
/// A tail that keeps this share of its peak over half a second would never end.
constexpr float kUndampedShare = 0.97f;
constexpr int kTailFadesPerSecond = 200;

// These glide from block to block and are clamped to 0 to 1; the tone's other fields take their
// new value at once.
constexpr float FilterTone::*kSmoothedValues[] = {&FilterTone::resonance, &FilterTone::drive,
                                                  &FilterTone::mix,       &FilterTone::combFeedback,
                                                  &FilterTone::combDamp,  &FilterTone::combCross};

}  // namespace

void FilterTailWatch::Prepare(double sampleRate) {
  second_ = static_cast<int>(sampleRate);
  Wake();
}

// Called for each block with audible input while a filter is live, so silence is counted afresh
// from the last sound; it also cancels a fade under way.
void FilterTailWatch::Wake() {
  quietCalls_ = silentFrames_ = windowFrames_ = fadeLeft_ = 0;
  lastWindowPeak_ = -1;
  windowPeak_ = 0;
}

// Returns true only once a forced fade has reached zero, which tells Process to clear the filters.
// A tail that dies away by itself just adds to quietCalls_.
bool FilterTailWatch::Follow(StereoSpan output) {
  const int fadeLength = second_ / kTailFadesPerSecond;
  if (fadeLeft_ > 0) {
    // Scales frame by frame, over 240 frames at 48 kHz. If the fade ends inside the block, the
    // remaining frames are multiplied by 0.
    for (int i = 0; i < output.frames; ++i) {
      fadeLeft_ = std::max(fadeLeft_ - 1, 0);
      output.Slice(i, 1).Scale(static_cast<float>(fadeLeft_) / fadeLength);
    }
    if (fadeLeft_ == 0) quietCalls_ = kCallsToSleep;
    return fadeLeft_ == 0;
  }

  const float peak = output.Peak();
  quietCalls_ = peak < kSilentLevel ? quietCalls_ + 1 : 0;
  // The cap keeps the count from overflowing in a long silence, yet lies above the one second
  // tested below.
  silentFrames_ = std::min(silentFrames_ + output.frames, 2 * second_);
  windowPeak_ = Max(windowPeak_, peak);
  if ((windowFrames_ += output.frames) < second_ / 2) return false;
  // Catches filters that oscillate by themselves. After more than a second of silent input, a
  // half-second peak of 0.49 following one of 0.5 exceeds 0.485 and starts the fade with the next
  // call; a peak of 0.4 would count as decaying.
  if (windowPeak_ >= kSilentLevel && windowPeak_ > kUndampedShare * lastWindowPeak_ && silentFrames_ > second_)
    fadeLeft_ = fadeLength;
  lastWindowPeak_ = std::exchange(windowPeak_, 0);
  windowFrames_ = 0;
  return false;
}

void StereoFilterStage::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  unit_.Prepare(sampleRate, 1);
  tail_.Prepare(sampleRate);
  for (SlotState& slot : slots_) slot.fade = 0;
  Reset();
}

// The fades keep their values, so a filter that is switched on stays on; clearing `started` makes
// its settings jump instead of glide next time.
void StereoFilterStage::Reset() {
  unit_.Clear(0, LaneSet::All().Mask());
  for (SlotState& slot : slots_) slot.started = false;
  tail_.Sleep();
}

void StereoFilterStage::Process(const FilterUnitSettings& settings, float noteHz, StereoSpan bus) {
  if (bus.frames < 1) return;
  // Comes before the early returns, so that switches are followed even while the stage sleeps.
  const FilterBinding live = UpdateFades(settings, bus.frames);
  const bool silent = bus.Peak() < kSilentLevel;
  if (live.none()) {
    // So that a filter that is switched on knows whether there is a sound to fade in under.
    return silent ? tail_.Sleep() : tail_.Wake();
  }
  if (silent && tail_.Asleep()) return;

  for (int index = 0; index < kNumFilters; ++index)
    if (live[index]) UpdateSlot(index, settings, noteHz, bus.frames);
  // Stored after the loop because every slot compares the new note with the previous one.
  lastNoteHz_ = noteHz;
  Filter(live, static_cast<FilterRouting>(std::clamp(settings.routing, 0, 2)), bus);
  // Waking has to wait until the slots are updated: they read Asleep() to decide whether to jump
  // to their settings.
  if (!silent) return tail_.Wake();
  if (tail_.Follow(bus)) Reset();
}

FilterBinding StereoFilterStage::UpdateFades(const FilterUnitSettings& settings, int frames) {
  FilterBinding live;
  for (int index = 0; index < kNumFilters; ++index) {
    SlotState& slot = slots_[index];
    const float target = settings.send[index] ? 1 : 0;
    // A filter that comes back from fully off must not replay what its memory held when it was
    // switched off.
    if (slot.fade == 0 && target > 0) {
      unit_.Slot(index).Clear(0, LaneSet::All().Mask());
      unit_.SetWet(index, 0, true);
      slot.started = false;
    }
    // The fade moves once per block, hence the block rate: 480 frames at 48 kHz make 100 steps a
    // second. Asleep, there is no sound to fade under, so it jumps.
    if (slot.fade != target)
      slot.fade = tail_.Asleep() ? target
                                 : Approach(slot.fade, target, OnePoleCoefficient(kEnableSeconds, sampleRate_ / frames),
                                            kFadedOut);
    // A filter that is switched off stays live until its fade has reached 0.
    live[index] = slot.fade > 0;
  }
  return live;
}

void StereoFilterStage::UpdateSlot(int index, const FilterUnitSettings& settings, float noteHz, int frames) {
  SlotState& slot = slots_[index];
  // The exchange must stand first: behind the `||` it would be skipped while the tail sleeps, and
  // `started` would stay false.
  const bool starts = !std::exchange(slot.started, true) || tail_.Asleep();
  const float glide = starts ? 1 : OnePoleCoefficient(kGlideSeconds, sampleRate_ / frames);
  const FilterTone before = std::exchange(slot.tone, settings.filter[index]);
  for (const auto value : kSmoothedValues) slot.tone.*value = Approach(before.*value, Clamp01(slot.tone.*value), glide);

  // The cutoff glides in octaves, but jumps with the keyboard.
  const bool tracks = noteHz > 1 && Abs(slot.tone.keyTrack) > kLeastKeyTrack;
  // With a key tracking of 0.5, a note an octave above the base frequency raises the cutoff by
  // 2^0.5, from 1000 to about 1414 Hz.
  const float tracking = tracks ? std::pow(noteHz / settings.baseFrequencyHz, Clamp(slot.tone.keyTrack, -1, 1)) : 1;
  const float targetHz =
      Clamp(slot.tone.cutoffHz * tracking, kLowestCutoffHz, kHighestFilterShare * static_cast<float>(sampleRate_));
  slot.cutoffOctaves = Approach(slot.cutoffOctaves, std::log2(targetHz), tracks && noteHz != lastNoteHz_ ? 1 : glide);
  slot.cutoff.SetSteady(std::exp2(slot.cutoffOctaves));

  FilterShape shape = ShapeOf(slot.tone);
  shape.resonance.fill(slot.tone.resonance);
  shape.drive.fill(FilterDriveCompensation(shape.model, slot.tone.drive, slot.tone.resonance));
  shape.driveFadesIn = false;
  // 72 frames at 48 kHz; the minimum of 8 matters only at very low rates.
  const int declickFrames = starts ? 0 : std::max(8, static_cast<int>(kDeclickSeconds * sampleRate_));
  unit_.Slot(index).Configure(shape, !IsHighFilterRate(sampleRate_), declickFrames);
  if (starts) unit_.Slot(index).StartLanes(LaneSet::All().Mask());
  unit_.SetWet(index, slot.tone.mix * slot.fade, tail_.Asleep());
}

void StereoFilterStage::Filter(FilterBinding live, FilterRouting routing, StereoSpan bus) {
  // The other lanes are fed zeros, so nothing left in the buffers from the last block enters them.
  // The block must fit into `lanes_`.
  const Mask8 firstLane = LaneSet::Only(0).Mask();
  for (int i = 0; i < bus.frames; ++i) {
    lanes_.left[i] = Select(firstLane, bus.left[i], 0.0f);
    lanes_.right[i] = Select(firstLane, bus.right[i], 0.0f);
  }
  const auto cutoff = [&](int index) { return StereoCutoff{slots_[index].cutoff, slots_[index].cutoff}; };
  unit_.Process({&lanes_}, {live}, routing, {cutoff(0), cutoff(1), cutoff(2)}, bus.frames);
  for (int i = 0; i < bus.frames; ++i) {
    bus.left[i] = lanes_.left[i][0];
    bus.right[i] = lanes_.right[i][0];
  }
}

}  // namespace kvnode
