/*
 * Runs a live chop from the moment a sample is taken until it is ended or another sample replaces
 * it. StartLiveChop copies the sample, arms the MIDI capture and starts the preview. Clicks, keys
 * and captured notes then all reach AddTapAt, which keeps one sorted list, and PrepareChopFromTaps
 * copies that list into a request for the slicer. The mutex is not recursive, so no method may
 * hold it while calling another that locks it.
 */
#include "plugin/sampler_edit/live_chop.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "files/library/wavetable_library.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/sampler_edit/sample_editor.h"
#include "plugin/sampler_edit/sample_previews.h"
#include "plugin/sampler_edit/slicer.h"
#include "plugin/sampler_edit/zone_audio.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

namespace {

constexpr double kTapSpacingSeconds = 0.01;

/// Virtual key codes that never tap: Backspace, Tab, Enter, Shift, Ctrl, Alt, Escape and the arrows.
bool IsReservedKey(int code) {
  constexpr int kReserved[] = {8, 9, 13, 16, 17, 18, 27, 37, 38, 39, 40};
  // Codes below 1 are refused as well, which leaves 0 free to mean that no key is learned yet.
  return code < 1 || std::ranges::find(kReserved, code) != std::end(kReserved);
}

}  // namespace

// Looks at the first zone alone. Without zones the answer is null, which equals the null stored
// for a sample that came from the slicer, so such a session stays active while the keyboard is
// empty.
std::shared_ptr<const void> LiveChop::CurrentIdentity() {
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  if (!set->zones.empty()) return SampleIdentity(set->zones[0]);
  return nullptr;
}

bool LiveChop::StartLiveChop() {
  if (parts_.audio.Conditions().samplesLoading) return false;
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  std::optional<EditedSample> sample = set->zones.empty() ? slicer_.SourceSample() : WholeSampleOf(set->zones[0]);
  if (!sample || sample->Frames() < 2) return false;
  sample->sampleRate = UsableRate(sample->sampleRate);
  const double engineRate = parts_.audio.SampleRate() > 0 ? parts_.audio.SampleRate() : 44100;
  {
    const std::lock_guard lock(mutex_);
    sample_ = std::make_shared<const EditedSample>(std::move(*sample));
    identity_ = set->zones.empty() ? nullptr : SampleIdentity(set->zones[0]);
    taps_.clear();
    learnedKey_ = 0;
    ratio_ = sample_->sampleRate / engineRate;
    // The host's block in frames of the sample: 512 at an engine rate of 44100 become 256 for a
    // sample at 22050.
    delayFrames_ = RoundFrames(blockFrames_ * ratio_);
    keysArmed_ = true;
  }
  Arm();
  return PlayLiveChop();
}

void LiveChop::Arm() {
  const std::lock_guard lock(mutex_);
  parts_.audio.Midi().Capture().Arm(ratio_, delayFrames_);
}

void LiveChop::EndLiveChop() {
  // A preview of another kind goes on playing.
  if (previews_.Playing() == SamplePreviews::Kind::LiveChop) previews_.StopPreviewPcm();
  parts_.audio.Midi().Capture().Disarm();
  const std::lock_guard lock(mutex_);
  sample_ = nullptr;
  identity_ = nullptr;
  taps_.clear();
  learnedKey_ = 0;
  keysArmed_ = false;
}

bool LiveChop::IsLiveChopActive() {
  std::shared_ptr<const void> identity;
  {
    const std::lock_guard lock(mutex_);
    if (!sample_) return false;
    identity = identity_;
  }
  if (CurrentIdentity() == identity) return true;
  EndLiveChop();
  return false;
}

bool LiveChop::IsLiveChopPlaying() {
  return IsLiveChopActive() && previews_.Position() >= 0 && previews_.Playing() == SamplePreviews::Kind::LiveChop;
}

std::int64_t LiveChop::LiveChopPlayhead() { return IsLiveChopPlaying() ? previews_.Position() : -1; }

bool LiveChop::PlayLiveChop() {
  std::shared_ptr<PreviewPCM> pcm;
  {
    const std::lock_guard lock(mutex_);
    if (!sample_) return false;
    pcm = SamplePreviews::PcmOf(*sample_);
  }
  return previews_.Play(std::move(pcm), SamplePreviews::kEditorGain, SamplePreviews::Kind::LiveChop);
}

int LiveChop::AddTapAt(std::int64_t frame) {
  const std::lock_guard lock(mutex_);
  if (!sample_ || std::ssize(taps_) >= kMostTaps) return -1;
  const auto tap = static_cast<int>(std::clamp<std::int64_t>(frame, 0, sample_->Frames() - 1));
  // At 44100 Hz the spacing is 441 frames: beside a tap at 1000, one at 1440 is refused and one at
  // 1441 is taken. A spacing of 0 would let two taps share a frame, hence the least of 1.
  const auto spacing = std::max<std::int64_t>(1, RoundFrames(sample_->sampleRate * kTapSpacingSeconds));
  if (std::ranges::any_of(taps_, [&](int other) { return std::abs(other - tap) < spacing; })) return -1;
  taps_.insert(std::ranges::upper_bound(taps_, tap), tap);
  return static_cast<int>(taps_.size());
}

int LiveChop::AddLiveChopTap() {
  if (!IsLiveChopPlaying()) return -1;
  std::int64_t delay = 0;
  {
    const std::lock_guard lock(mutex_);
    delay = delayFrames_;
  }
  // The ear lags behind the position: at 10000 with a delay of 512 the tap lands on 9488. Within
  // the first block it lands on 0.
  return AddTapAt(std::max<std::int64_t>(0, previews_.Position() - delay));
}

void LiveChop::ArmLiveChopKeys(bool on) {
  const bool active = IsLiveChopActive();
  const std::lock_guard lock(mutex_);
  keysArmed_ = on && active;
}

bool LiveChop::HandleLiveChopKey(int keyCode) {
  if (IsReservedKey(keyCode) || !IsLiveChopActive()) return false;
  {
    const std::lock_guard lock(mutex_);
    // The first key that gets here is the only one taken until live chop starts anew or ends.
    if (!keysArmed_ || (learnedKey_ != 0 && learnedKey_ != keyCode)) return false;
    learnedKey_ = keyCode;
  }
  if (IsLiveChopPlaying()) {
    AddLiveChopTap();
  } else {
    // While stopped, the key only restarts the sample and marks nothing.
    PlayLiveChop();
  }
  return true;
}

int LiveChop::DrainLiveChopNotes() {
  CaptureKey& capture = parts_.audio.Midi().Capture();
  int added = 0;
  for (std::int64_t frame = 0; capture.PopTap(frame);) {
    // Goes on popping, so that notes left from an ended session are thrown away and not added to
    // the next.
    if (!IsLiveChopActive()) continue;
    if (frame == CaptureKey::kTapWhileStopped) {
      if (!IsLiveChopPlaying()) PlayLiveChop();
    } else if (AddTapAt(std::max<std::int64_t>(0, frame)) > 0) {
      ++added;
    }
  }
  return added;
}

bool LiveChop::PrepareChopFromTaps() {
  ChopRequest request;
  {
    const std::lock_guard lock(mutex_);
    if (!sample_ || taps_.empty()) return false;
    request.kind = ChopRequest::Kind::Taps;
    request.taps = taps_;
    request.tapsLength = static_cast<int>(sample_->Frames());
  }
  slicer_.SetChopRequest(std::move(request));
  return true;
}

std::vector<int> LiveChop::Taps() {
  const std::lock_guard lock(mutex_);
  return taps_;
}

void LiveChop::ClearTaps() {
  const std::lock_guard lock(mutex_);
  taps_.clear();
}

int LiveChop::LearnedKey() {
  const std::lock_guard lock(mutex_);
  return learnedKey_;
}

int LiveChop::LearnedNote() const { return parts_.audio.Midi().Capture().ClaimedKey(); }
