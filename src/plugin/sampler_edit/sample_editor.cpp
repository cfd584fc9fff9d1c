#include "plugin/sampler_edit/sample_editor.h"

#include <new>

#include "engine/core/engine.h"
#include "files/library/wavetable_library.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/sampler_edit/zone_audio.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

namespace {

constexpr int kShortestCopy = 16;

struct SampleClipboard {
  std::mutex mutex;
  EditedSample sample;
};

SampleClipboard& SharedClipboard() {
  static SampleClipboard clipboard;
  return clipboard;
}

/// What a new single zone keeps of the one it replaces.
void CarrySettings(const kvnode::Zone& from, kvnode::Zone& to) {
  to.lowKey = from.lowKey;
  to.highKey = from.highKey;
  to.rootKey = from.rootKey;
  to.velLow = from.velLow;
  to.velHigh = from.velHigh;
  to.noExtend = from.noExtend;
  to.tuneCents = from.tuneCents;
  to.gain = from.gain;
  to.pan = from.pan;
  to.rrGroup = from.rrGroup;
  CopyZoneSound(from, to);
}

}  // namespace

std::shared_ptr<const void> SampleIdentity(const kvnode::Zone& zone) {
  if (zone.IsStreamed()) return zone.streamSample;
  return zone.sample;
}

std::shared_ptr<const void> SampleEditor::EditedIdentity(const kvnode::ZoneSet& set) const {
  if (set.zones.empty()) return parts_.sound.Sampler().Own().sample;
  return SampleIdentity(set.zones[0]);
}

bool SampleEditor::HasSampleData() {
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  if (set->zones.empty()) {
    // A cleared keyboard keeps the user's own sample, which the sample view still shows and an edit maps again.
    const SamplerStore::OwnSample own = parts_.sound.Sampler().Own();
    return own.sample && own.sample->FrameCount() > 0;
  }
  return set->zones.size() == 1 && set->zones[0].FrameCount() > 0;
}

bool SampleEditor::CanEdit() { return HasSampleData() && !parts_.audio.Conditions().samplesLoading; }

void SampleEditor::StartSampleEdit(SampleEditKind kind, double a, double b) {
  const ParamValues& values = parts_.plugin.Params();
  Job job{{kind, a, b}, {values.Get(kSampStart), values.Get(kSampEnd)}, 0};
  {
    const std::lock_guard lock(mutex_);
    const auto set = parts_.engine.Inputs().sampler.Snapshot();
    if (set->zones.size() <= 1 && EditedIdentity(*set) != known_) {
      known_ = EditedIdentity(*set);
      history_.Clear();
      ++generation_;
    }
    job.generation = generation_;
  }
  // One after the other, so that each edits the result of the one before.
  parts_.sound.Jobs().Start(
      LoadTarget::SampleEdit,
      [this, job](const JobRunner::Ticket&) -> Outcome {
        // The runner would blame a file; an edit reads none, and the sample it failed on stays as it was.
        try {
          return Run(job);
        } catch (const std::bad_alloc&) {
          return Error{std::string(kEditOutOfMemory)};
        } catch (...) {
          return Error{std::string(kEditFailed)};
        }
      },
      JobOrder::Queues);
}

std::optional<EditedSample> SampleEditor::CurrentSample() {
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  if (set->zones.size() > 1) return std::nullopt;
  const std::shared_ptr<const void> identity = EditedIdentity(*set);
  if (identity != known_) {
    known_ = identity;
    history_.Clear();
    ++generation_;
  }
  return SampleOf(*set);
}

std::optional<EditedSample> SampleEditor::SampleOf(const kvnode::ZoneSet& set) const {
  if (!set.zones.empty()) return WholeSampleOf(set.zones[0]);
  const SamplerStore::OwnSample own = parts_.sound.Sampler().Own();
  if (!own.sample) return EditedSample();
  kvnode::Zone kept;
  kept.sample = own.sample;
  kept.sampleRate = own.sampleRate;
  return WholeSampleOf(kept);
}

Outcome SampleEditor::Run(const Job& job) {
  const std::lock_guard lock(mutex_);
  std::optional<EditedSample> current = CurrentSample();
  // Another sound came meanwhile, restored or loaded: the edit was not for what is there now, and the user hears so.
  const Outcome dropped = Error{std::string(kEditDropped)};
  if (job.generation != generation_) return dropped;
  if (!current) {
    // One zone whose frames could not all be read, from a file that went or changed under it; or several, which are
    // the pieces of this very sample that a slice before the edit made, or the zones of another instrument.
    const auto set = parts_.engine.Inputs().sampler.Snapshot();
    if (set->zones.size() == 1) return Error{std::string(kEditUnreadable)};
    const bool pieces = !set->zones.empty() && SampleIdentity(set->zones[0]) == known_;
    return pieces ? Outcome() : dropped;
  }
  const SampleEditKind kind = job.request.kind;
  EditedSample result;
  std::optional<SampleMarkers> markers;
  if (kind == SampleEditKind::Undo || kind == SampleEditKind::Redo) {
    std::optional<SampleEditSnapshot> popped =
        history_.Step(kind == SampleEditKind::Undo, std::move(*current), job.markers);
    if (!popped) return Outcome();
    if (MovesMarkers(popped->kind)) markers = popped->markers;
    result = std::move(popped->sample);
  } else {
    std::optional<SampleEditResult> edited = EditSample(*current, job.request, job.markers, Clipboard());
    if (!edited) return Outcome();
    history_.Record({std::move(*current), job.markers, kind});
    result = std::move(edited->sample);
    markers = edited->markers;
  }
  if (!Install(result)) return dropped;
  if (markers) {
    pendingMarkers_ = markers;
    markersPending_ = true;
  }
  return Outcome();
}

bool SampleEditor::Install(const EditedSample& sample) {
  const auto block = std::make_shared<const kvnode::SampleBlock>(sample.left, sample.right);
  const int root = parts_.plugin.Params().GetInt(kSampRoot);
  const kvnode::SampleBlockRef ownSample = parts_.sound.Sampler().Own().sample;
  bool installed = false;
  parts_.engine.Inputs().sampler.Edit([&](kvnode::Instrument& instrument) {
    if (instrument.zones.size() > 1) return;
    if ((instrument.zones.empty() ? std::shared_ptr<const void>(ownSample) : SampleIdentity(instrument.zones[0])) !=
        known_)
      return;
    kvnode::Zone zone;
    zone.sample = block;
    zone.sampleRate = sample.sampleRate;
    zone.rootKey = root;
    if (!instrument.zones.empty()) CarrySettings(instrument.zones[0], zone);
    instrument.zones.clear();
    installed = instrument.AddZone(std::move(zone)) >= 0;
  });
  if (!installed) return false;
  known_ = block;
  // Pieces keep their places through an edit that keeps the length.
  SamplerStore::OwnSample own = parts_.sound.Sampler().Own();
  if (!own.sample || own.sample->FrameCount() != block->FrameCount()) own.slices.clear();
  parts_.sound.Sampler().AdoptSample(block, sample.sampleRate, std::move(own.slices));
  return true;
}

int SampleEditor::CopySampleRange(double a, double b) {
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  // The single zone's sample, or the one that a cleared keyboard keeps and shows.
  if (set->zones.size() > 1) return 0;
  const std::optional<EditedSample> sample = SampleOf(*set);
  if (!sample || sample->Frames() < 2 || !std::isfinite(a) || !std::isfinite(b)) return 0;
  const auto n = static_cast<double>(sample->Frames());
  const std::int64_t s = RoundFrames(n * std::clamp(std::min(a, b), 0.0, 1.0));
  const std::int64_t e = RoundFrames(n * std::clamp(std::max(a, b), 0.0, 1.0));
  if (e - s < kShortestCopy || static_cast<double>(e - s) > sample->sampleRate * kLongestCopySeconds) return 0;
  SampleClipboard& clipboard = SharedClipboard();
  const std::lock_guard lock(clipboard.mutex);
  clipboard.sample = FramesOf(*sample, s, e);
  return static_cast<int>(e - s);
}

bool SampleEditor::CanUndoSampleEdit() {
  const std::lock_guard lock(mutex_);
  return history_.CanUndo() && HistoryIsCurrent();
}

bool SampleEditor::CanRedoSampleEdit() {
  const std::lock_guard lock(mutex_);
  return history_.CanRedo() && HistoryIsCurrent();
}

bool SampleEditor::HistoryIsCurrent() {
  // The history goes with the next edit of another sample; until then it has nothing to give back.
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  return set->zones.size() > 1 || EditedIdentity(*set) == known_;
}

bool SampleEditor::HasSampleClipboard() {
  SampleClipboard& clipboard = SharedClipboard();
  const std::lock_guard lock(clipboard.mutex);
  return !clipboard.sample.left.empty();
}

EditedSample SampleEditor::Clipboard() {
  SampleClipboard& clipboard = SharedClipboard();
  const std::lock_guard lock(clipboard.mutex);
  return clipboard.sample;
}

void SampleEditor::EmptySampleClipboard() {
  SampleClipboard& clipboard = SharedClipboard();
  const std::lock_guard lock(clipboard.mutex);
  clipboard.sample = {};
}

void SampleEditor::ApplyPendingMarkers() {
  if (!markersPending_) return;
  std::optional<SampleMarkers> markers;
  {
    const std::lock_guard lock(mutex_);
    markers = std::exchange(pendingMarkers_, std::nullopt);
    markersPending_ = false;
  }
  if (!markers) return;
  const auto quiet = parts_.history.Suppress();
  parts_.plugin.EditParam(kSampStart, markers->start, ParamSource::Delegate);
  parts_.plugin.EditParam(kSampEnd, markers->end, ParamSource::Delegate);
}

void SampleEditor::MoveMarkersToEnds() {
  const auto quiet = parts_.history.Suppress();
  parts_.plugin.EditParam(kSampStart, 0, ParamSource::Delegate);
  parts_.plugin.EditParam(kSampEnd, 1, ParamSource::Delegate);
}
