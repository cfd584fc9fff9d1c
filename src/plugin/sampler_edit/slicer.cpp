/*
 * Cuts the sampler's sample into pieces, lets the user change them, maps them to keys, previews
 * them and detects the tempo. Two places have to agree: the sampler store holds the user's own
 * sample with its list of pieces, and the engine's zones play ranges of that same block. Current
 * reads the store, and Store writes a changed list back and then moves the zones that matched.
 * Slicing runs as a background job that leaves its outcome in `result_`, while the mapping methods
 * act at once and refuse while loads run. `mutex_` guards the chop request, the preview's mode and
 * length, and the remembered tempo.
 */
#include "plugin/sampler_edit/slicer.h"

#include <algorithm>

#include "base/scope_guard.h"
#include "engine/core/engine.h"
#include "files/instruments/instrument_file.h"
#include "files/library/wavetable_library.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/sampler_edit/sample_editor.h"
#include "plugin/sampler_edit/zone_audio.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

namespace {

// Compared with the value of kSampPlayMode, so the order here has to match that parameter's
// choices.
enum PlayMode { kOff, kLoop, kOneShot, kReverse, kLoopReverse, kLoopForwardReverse };

EditedSample SampleOfBlock(const kvnode::SampleBlock& block, double rate) {
  EditedSample sample;
  sample.sampleRate = rate;
  sample.left.assign(block.Left().begin(), block.Left().end());
  if (block.IsStereo()) sample.right.assign(block.Right().begin(), block.Right().end());
  return sample;
}

// Compares the block itself, not its audio. Zones made by PieceZone carry no name, so a named zone
// is not taken for a piece.
bool PlaysRangeOf(const kvnode::Zone& zone, const kvnode::SampleBlockRef& block) {
  return block && zone.name.empty() && zone.sample == block && !zone.IsStreamed();
}

}  // namespace

bool Slicer::LoadsRun() { return parts_.audio.Conditions().pendingLoadJobs.InUse(); }

// Without an own sample the pieces are empty as well, so callers need not fear pieces that have no
// audio.
Slicer::Sliced Slicer::Current() {
  SamplerStore::OwnSample own = parts_.sound.Sampler().Own();
  if (!own.sample) return {};
  return {{own.sample, own.sampleRate}, std::move(own.slices)};
}

void Slicer::SetChopRequest(ChopRequest request) {
  const std::lock_guard lock(mutex_);
  request_ = std::move(request);
}

// Returns 1 when the job was started, 0 when one is still running and -1 while samples load.
int Slicer::StartSliceJob(double sensitivity, double minGapMs) {
  SliceSettings settings{sensitivity, minGapMs, {}};
  {
    const std::lock_guard lock(mutex_);
    // Taken out, so a request serves one call and the next call cuts by its settings alone.
    settings.request = std::exchange(request_, ChopRequest());
  }
  if (parts_.audio.Conditions().samplesLoading) return -1;
  // Tests and sets in one step, so two calls cannot both start a job.
  if (slicing_.exchange(true)) return 0;
  started_ = started_ + 1;
  parts_.sound.Jobs().Start(
      LoadTarget::SampleEdit,
      [this, settings](const JobRunner::Ticket&) {
        // Clears the flag on each way out of the job; left set, it would turn away later slicing
        // for good.
        const ScopeGuard done([this] { slicing_ = false; });
        Slice(settings);
        return Outcome();
      },
      JobOrder::Queues);
  return 1;
}

// Leaves the number of pieces in `result_`, 0 when the cut found none, -2 when there is no sample
// of at least two frames, and -3 when the sample is not the one the job was asked for. The cutting
// works on a snapshot, and the zones change only at the end.
void Slicer::Slice(const SliceSettings& settings) {
  kvnode::SamplerContent& content = parts_.engine.Inputs().sampler;
  const auto set = content.Snapshot();
  Source source;
  std::optional<EditedSample> sample;
  std::shared_ptr<const void> identity;
  // Files dropped on keys or loaded as a list have no instrument or sample path: the first zone's file names the
  // pieces cut from it.
  std::string origin;
  if (!set->zones.empty()) {
    const kvnode::Zone& first = set->zones[0];
    if (parts_.sound.Sampler().SourcePath().empty()) origin = first.name;
    identity = SampleIdentity(first);
    sample = WholeSampleOf(first);
    // A streamed zone has no complete block in memory. The null block is replaced below by one
    // made from the whole sample that was read.
    source = {first.IsStreamed() ? nullptr : first.sample, UsableRate(first.sampleRate)};
  } else {
    source = Current().source;
    if (source.block) sample = SampleOfBlock(*source.block, source.sampleRate);
  }
  if (!sample || sample->Frames() < 2) return void(result_ = -2);
  // Taps mark places in a sample of a certain length; at another length they would cut in the
  // wrong places.
  if (settings.request.kind == ChopRequest::Kind::Taps && settings.request.tapsLength != sample->Frames())
    return void(result_ = -3);

  std::vector<SampleSlice> pieces = CutIntoPieces(MonoMix(*sample), sample->sampleRate, settings);
  // Without pieces the zones stay as they are.
  if (pieces.empty()) return void(result_ = 0);
  if (!source.block) source.block = std::make_shared<const kvnode::SampleBlock>(sample->left, sample->right);

  bool installed = false;
  content.Edit([&](kvnode::Instrument& instrument) {
    // Looked up again inside the edit, because a load may have replaced the zones during the
    // cutting. With no zones before and none now, both are null and the pieces go in.
    const std::shared_ptr<const void> now = instrument.zones.empty() ? nullptr : SampleIdentity(instrument.zones[0]);
    if (now != identity) return;
    instrument.zones.clear();
    // Pieces beyond the top key get no zone, but stay in the list and in the count.
    const int placed = std::min<int>(std::ssize(pieces), kvnode::kSamplerKeys - kFirstPadKey);
    for (int i = 0; i < placed; ++i) instrument.AddZone(PieceZone(source, pieces[i], kFirstPadKey + i));
    installed = true;
  });
  if (!installed) return void(result_ = -3);
  // Read before the list is moved away below.
  const auto count = static_cast<int>(pieces.size());
  parts_.sound.Sampler().AdoptSample(source.block, source.sampleRate, std::move(pieces), std::move(origin));
  result_ = count;
}

// The key is also the root, so the piece sounds there at its own pitch.
kvnode::Zone Slicer::PieceZone(const Source& source, SampleSlice piece, int key) const {
  kvnode::Zone zone;
  zone.sample = source.block;
  zone.sampleRate = source.sampleRate;
  zone.sampleStart = piece.start;
  zone.sampleEnd = piece.end;
  zone.lowKey = zone.highKey = zone.rootKey = key;
  zone.noExtend = true;
  return zone;
}

bool Slicer::MoveSliceEdge(int i, bool end, std::int64_t frame, bool join) {
  Sliced sliced = Current();
  if (!sliced.source.block) return false;
  const std::vector<MovedPiece> moved =
      MovePieceEdge(sliced.pieces, i, end, frame, sliced.source.block->FrameCount(), join);
  if (moved.empty()) return false;
  Store(sliced, moved);
  return true;
}

bool Slicer::AddSliceAt(std::int64_t frame) {
  Sliced sliced = Current();
  std::vector<MovedPiece> moved;
  if (!sliced.source.block || sliced.pieces.empty() ||
      !AddPieceAt(sliced.pieces, frame, sliced.source.block->FrameCount(), moved))
    return false;
  // Filling a gap leaves `moved` empty: the list grows and no zone changes.
  Store(sliced, moved);
  return true;
}

bool Slicer::DeleteSlice(int i) {
  Sliced sliced = Current();
  if (!sliced.source.block || !DeletePiece(sliced.pieces, i)) return false;
  // No ranges are passed on, so a zone that plays the deleted piece keeps playing it.
  Store(sliced, {});
  return true;
}

void Slicer::Store(const Sliced& sliced, const std::vector<MovedPiece>& moved) {
  parts_.sound.Sampler().SetSlices(sliced.pieces);
  if (moved.empty()) return;
  parts_.engine.Inputs().sampler.Edit([&](kvnode::Instrument& instrument) {
    for (kvnode::Zone& zone : instrument.zones) {
      // Only a zone whose range equals the old one exactly follows the piece; one with a range of
      // its own stays.
      if (!PlaysRangeOf(zone, sliced.source.block)) continue;
      for (const MovedPiece& piece : moved)
        if (zone.sampleStart == piece.before.start && zone.sampleEnd == piece.before.end) {
          zone.sampleStart = piece.after.start;
          zone.sampleEnd = piece.after.end;
          // A zone moves once. Going on, its new range could match the old range of another moved
          // piece and be moved again.
          break;
        }
    }
  });
}

int Slicer::SliceCount() { return static_cast<int>(Current().pieces.size()); }

bool Slicer::GetSlice(int i, int& start, int& end) {
  const Sliced sliced = Current();
  if (i < 0 || i >= std::ssize(sliced.pieces)) return false;
  start = sliced.pieces[i].start;
  end = sliced.pieces[i].end;
  return true;
}

std::int64_t Slicer::SampleFrameCount() {
  const Sliced sliced = Current();
  return sliced.source.block ? sliced.source.block->FrameCount() : 0;
}

bool Slicer::HasSlices() {
  const Sliced sliced = Current();
  return sliced.source.block && sliced.source.block->FrameCount() > 0 && !sliced.pieces.empty();
}

// Counts the zones that do not play an explicit range of the user's own sample. Without such a
// sample that is every zone.
int Slicer::CountLoadedZones() {
  const Sliced sliced = Current();
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  const auto isPiece = [&](const kvnode::Zone& zone) {
    return sliced.source.block && zone.sample == sliced.source.block && zone.sampleStart >= 0 &&
           zone.sampleStart < zone.sampleEnd;
  };
  return static_cast<int>(std::ranges::count_if(set->zones, [&](const kvnode::Zone& z) { return !isPiece(z); }));
}

// The user's own sample comes first. Without it a single zone's sample serves, and with several
// zones there is no one sample to return.
std::optional<EditedSample> Slicer::SourceSample() {
  if (const Source source = Current().source; source.block) return SampleOfBlock(*source.block, source.sampleRate);
  const auto set = parts_.engine.Inputs().sampler.Snapshot();
  if (set->zones.size() != 1) return std::nullopt;
  return WholeSampleOf(set->zones[0]);
}

bool Slicer::PreviewSlice(int i) {
  const Sliced sliced = Current();
  if (!sliced.source.block || i < 0 || i >= std::ssize(sliced.pieces)) return false;
  const std::int64_t frames = sliced.source.block->FrameCount();
  const std::int64_t start = std::clamp<std::int64_t>(sliced.pieces[i].start, 0, frames);
  // Bounded below by the clamped start, so the length cannot be negative even when the stored
  // piece reaches past the sample.
  const std::int64_t end = std::clamp<std::int64_t>(sliced.pieces[i].end, start, frames);
  if (end - start < 2) return false;
  auto pcm = SamplePreviews::PcmOf(FramesOf(SampleOfBlock(*sliced.source.block, sliced.source.sampleRate), start, end));
  return previews_.Play(std::move(pcm), SamplePreviews::kEditorGain, SamplePreviews::Kind::Piece);
}

// Kind 1 is the whole sample and kind 2 its pieces, the numbers that PreviewState reports.
bool Slicer::CanPreview(int kind) {
  if ((liveChopActive_ && liveChopActive_()) || parts_.audio.Conditions().samplesLoading) return false;
  if (kind == 2) return HasSlices();
  if (kind != 1) return false;
  if (parts_.engine.Inputs().sampler.Snapshot()->zones.size() == 1) return true;
  return SampleFrameCount() > 1;
}

bool Slicer::StartSamplePreview(int kind) {
  // Comes before the checks, so a refused request silences the old preview too.
  previews_.StopPreviewPcm();
  if (!CanPreview(kind)) return false;
  const std::optional<EditedSample> sample = SourceSample();
  if (!sample || sample->Frames() < 2) return false;
  const int mode = parts_.plugin.Params().GetInt(kSampPlayMode);
  if (kind == 2) {
    EditedSample joined;
    joined.sampleRate = sample->sampleRate;
    std::vector<std::int64_t> starts;
    for (const SampleSlice& piece : Current().pieces) {
      const EditedSample part = FramesOf(*sample, piece.start, piece.end);
      // Noted before the piece is appended: the length so far is where it begins. Pieces 0 to 100
      // and 300 to 350 begin at 0 and 100 in the joined audio.
      starts.push_back(joined.Frames());
      joined.left.insert(joined.left.end(), part.left.begin(), part.left.end());
      // A mono piece fills both channels, which keeps them equally long.
      const auto& right = part.IsStereo() ? part.right : part.left;
      joined.right.insert(joined.right.end(), right.begin(), right.end());
    }
    auto pcm = SamplePreviews::PcmOf(joined);
    pcm->loop = mode == kLoop || mode == kLoopReverse || mode == kLoopForwardReverse;
    return previews_.Play(std::move(pcm), SamplePreviews::kEditorGain, SamplePreviews::Kind::Pieces, std::move(starts));
  }
  auto pcm = SamplePreviews::PcmOf(*sample);
  if (mode == kReverse || mode == kLoopReverse) {
    std::ranges::reverse(pcm->left);
    std::ranges::reverse(pcm->right);
  } else if (mode == kLoopForwardReverse) {
    pcm->left.insert(pcm->left.end(), pcm->left.rbegin(), pcm->left.rend());
    pcm->right.insert(pcm->right.end(), pcm->right.rbegin(), pcm->right.rend());
  }
  pcm->loop = mode == kLoop || mode == kLoopReverse || mode == kLoopForwardReverse;
  {
    const std::lock_guard lock(mutex_);
    // Kept as they are at the start, since the parameter may change while the preview runs and
    // PreviewFrame must follow the audio that was made.
    previewMode_ = mode;
    previewLength_ = sample->Frames();
  }
  return previews_.Play(std::move(pcm), SamplePreviews::kEditorGain, SamplePreviews::Kind::WholeSample);
}

// Turns the player's position into a frame of the sample as drawn forwards. For 1000 frames,
// position 0 in reverse is frame 999; forwards and back, position 1000 is frame 999 and position
// 1999 is frame 0.
std::int64_t Slicer::PreviewFrame() {
  if (previews_.Playing() != SamplePreviews::Kind::WholeSample) return -1;
  const std::int64_t position = previews_.Position();
  const std::lock_guard lock(mutex_);
  if (position < 0 || previewLength_ < 1) return -1;
  if (previewMode_ == kReverse || previewMode_ == kLoopReverse)
    return std::max<std::int64_t>(0, previewLength_ - 1 - position);
  if (previewMode_ == kLoopForwardReverse && position >= previewLength_)
    return std::max<std::int64_t>(0, 2 * previewLength_ - 1 - position);
  return std::min(position, previewLength_ - 1);
}

// `status`, which may be null, becomes 0 when placed, 1 while loads run, and 2 when there is no
// such piece or the zone could not be added.
bool Slicer::PlaceSliceOnKey(int i, int key, int* status) {
  const auto fail = [&](int why) {
    if (status) *status = why;
    return false;
  };
  if (LoadsRun()) return fail(1);
  const Sliced sliced = Current();
  if (!sliced.source.block || i < 0 || i >= std::ssize(sliced.pieces)) return fail(2);
  const Source& source = sliced.source;
  const SampleSlice piece = sliced.pieces[i];
  key = std::clamp(key, 0, kvnode::kSamplerKeys - 1);
  bool placed = false;
  parts_.engine.Inputs().sampler.Edit([&](kvnode::Instrument& instrument) {
    // A zone that holds this key among others goes as a whole.
    std::erase_if(instrument.zones, [&](const kvnode::Zone& zone) { return zone.HoldsKey(key); });
    placed = instrument.AddZone(PieceZone(source, piece, key)) >= 0;
  });
  if (status) *status = placed ? 0 : 2;
  return placed;
}

int Slicer::MapPiecesToPads(int* status) {
  if (status) *status = LoadsRun() ? 1 : 0;
  if (LoadsRun()) return 0;
  const auto [source, pieces] = Current();
  if (!source.block || pieces.empty()) return 0;
  const int count = std::min<int>(std::ssize(pieces), kvnode::kSamplerKeys - kFirstPadKey);
  parts_.engine.Inputs().sampler.Edit([&](kvnode::Instrument& instrument) {
    // Removes the pieces of this sample wherever they sit, and other zones that lie wholly on the
    // pads to be filled. With 4 pieces those are kFirstPadKey to kFirstPadKey + 3; a zone that
    // reaches past either end stays.
    std::erase_if(instrument.zones, [&](const kvnode::Zone& zone) {
      return PlaysRangeOf(zone, source.block) || (zone.lowKey >= kFirstPadKey && zone.highKey < kFirstPadKey + count);
    });
    for (int i = 0; i < count; ++i) instrument.AddZone(PieceZone(source, pieces[i], kFirstPadKey + i));
  });
  parts_.history.PushMatrixUndoStep(false);
  return count;
}

// An instrument file is refused by its extension, even when it has brought just one zone.
bool Slicer::CanMapWholeSample() {
  if (LoadsRun()) return false;
  const std::string path = parts_.sound.Sampler().Instrument().path;
  if (!path.empty() && HasInstrumentExtension(path)) return false;
  return SampleFrameCount() > 0 || parts_.engine.Inputs().sampler.Snapshot()->zones.size() == 1;
}

// Makes one zone the sampler's only one and returns its index. A `zoneIndex` of 0 or more decides
// first, then the own sample, then the single zone. Failures are -1 while loads run, -2 when
// nothing here can be mapped, and -3 for a zone that does not exist or could not be added.
int Slicer::MapSlicesToPads(int slice, int zoneIndex) {
  if (LoadsRun()) return -1;
  if (!CanMapWholeSample()) return -2;
  kvnode::SamplerContent& content = parts_.engine.Inputs().sampler;
  const auto set = content.Snapshot();
  kvnode::Zone zone;
  if (zoneIndex >= 0) {
    if (zoneIndex >= std::ssize(set->zones)) return -3;
    const kvnode::Zone& from = set->zones[zoneIndex];
    if (!from.name.empty()) return -2;
    zone = from;
  } else if (const Sliced sliced = Current(); sliced.source.block) {
    zone.sample = sliced.source.block;
    zone.sampleRate = sliced.source.sampleRate;
    // With any other `slice` the range stays unset, and the whole own sample is mapped.
    if (slice >= 0 && slice < std::ssize(sliced.pieces)) {
      zone.sampleStart = sliced.pieces[slice].start;
      zone.sampleEnd = sliced.pieces[slice].end;
    }
  } else if (set->zones.size() == 1) {
    zone = set->zones[0];
    zone.sampleStart = zone.sampleEnd = -1;
  } else {
    return -2;
  }
  // Built anew instead of copied, so the old zone's keys are not carried over; the root comes from
  // the parameter.
  kvnode::Zone whole;
  whole.sample = zone.sample;
  whole.streamSample = zone.streamSample;
  whole.sampleRate = zone.sampleRate;
  whole.sampleStart = zone.sampleStart;
  whole.sampleEnd = zone.sampleEnd;
  whole.rootKey = std::clamp(parts_.plugin.Params().GetInt(kSampRoot), 0, kvnode::kSamplerKeys - 1);
  CopyZoneSound(zone, whole);
  int index = -1;
  content.Edit([&](kvnode::Instrument& instrument) {
    instrument.zones.clear();
    index = instrument.AddZone(whole);
  });
  if (index < 0) return -3;
  parts_.history.PushMatrixUndoStep(false);
  return index;
}

DetectedTempo Slicer::DetectSampleTempo() {
  std::shared_ptr<const void> identity = Current().source.block;
  if (!identity) {
    const auto set = parts_.engine.Inputs().sampler.Snapshot();
    if (set->zones.size() == 1) identity = SampleIdentity(set->zones[0]);
  }
  const std::optional<EditedSample> sample = SourceSample();
  if (!sample) return {};
  {
    const std::lock_guard lock(mutex_);
    // The length is compared besides the identity, and a match spares the mix and the detection.
    if (identity == tempoOf_ && sample->Frames() == tempoLength_) return tempo_;
  }
  // Runs without the lock, so the other users of `mutex_` do not wait for the analysis.
  const DetectedTempo tempo = DetectTempo(MonoMix(*sample), sample->sampleRate);
  const std::lock_guard lock(mutex_);
  tempoOf_ = identity;
  tempoLength_ = sample->Frames();
  tempo_ = tempo;
  return tempo;
}
