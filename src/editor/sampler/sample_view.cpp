#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "editor/editor_context.h"
#include "editor/links/param_edits.h"
#include "editor/pages/greying.h"
#include "editor/sampler/sample_view_parts.h"
#include "editor/zones/zone_selection.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/sampler_edit/zone_audio.h"
#include "ui/scene.h"

namespace editor {

SampleView::SampleView(EditorContext& context, ParamEdits* params, SamplerEditing* editing,
                       InstrumentFiles* instruments)
    : Widget(context, {}),
      params_(params),
      editing_(editing),
      instruments_(instruments),
      actions_(params, editing, [this](std::string text) { ShowMessage(std::move(text)); }),
      place_(context.State<SampleViewPlace>()) {
  SetOpaqueGround(true);
  actions_.onKeyBMapped = [this](int zone) {
    Context().State<ZoneSelection>().Select(editing_, zone);
    TieMessageToZones();
    GetScene().InvalidateAll();
  };
  ZonesChanged();
  if (place_.kept) ReturnTo(place_);
}

// Kept as it goes, since a rebuild makes the new view before it takes this one down.
void SampleView::RememberPlace() {
  if (place_.kept && place_.zoom.zoom == zoom_.zoom && place_.zoom.scroll == zoom_.scroll && place_.snap == snap_ &&
      place_.spectrum == spectrumOn_)
    return;
  place_ = {.kept = true, .zoom = zoom_, .snap = snap_, .spectrum = spectrumOn_};
}

// The sample is the one the view stood on: a rebuild loads nothing.
void SampleView::ReturnTo(const SampleViewPlace& place) {
  if (!outline_.Empty() && !streamed_) {
    zoom_ = place.zoom;
    zoom_.Clamp();
  }
  snap_ = place.snap;
  spectrumOn_ = place.spectrum;
  if (spectrumOn_ && !spectrum_) spectrum_ = std::make_unique<OutputSpectrum>();
}

void SampleView::ZonesChanged() {
  EndMessageOfOtherZones();
  // New zones often show what the view shows already (a piece placed on a key, the pieces mapped again): then it is
  // not drawn again.
  const SampleOutline outlineBefore = std::exchange(outline_, {});
  const std::vector<float> framesBefore = std::exchange(frames_, {});
  const std::vector<std::pair<int, int>> piecesBefore = pieces_;
  const ShownZone shownBefore = shown_;
  const int shownZoneBefore = shownZone_, selectedBefore = selectedPiece_;
  const float gainBefore = viewGain_;
  const bool streamedBefore = streamed_;
  shownZone_ = -1;
  streamed_ = false;
  overviewSince_ = -1;
  ReadPieces();
  // A sample of its own that is not sliced is the sampler's one zone, unless that zone plays from disk.
  const auto set = editing_ ? editing_->Zones().ZoneSnapshot() : nullptr;
  const bool single = set && set->zones.size() == 1 && pieces_.empty();
  std::optional<EditedSample> sample =
      editing_ && !(single && set->zones[0].IsStreamed()) ? editing_->Slices().SourceSample() : std::nullopt;
  if (sample && single) shownZone_ = 0;
  if (!sample) sample = ShownZoneSample();
  if (sample) {
    outline_ = SampleOutline::Of(*sample);
    frames_ = std::move(sample->left);
  }
  shown_ = ShownZone::Whole(outline_.frames);
  if (const auto zones = editing_ ? editing_->Zones().ZoneSnapshot() : nullptr;
      zones && shownZone_ >= 0 && shownZone_ < std::ssize(zones->zones))
    shown_ = ShownZone::Of(zones->zones[shownZone_]);
  Context().Greying().SetShownZoneLoops(shown_.HasOwnLoop());
  viewGain_ = ViewGainForPeak(outline_.Peak());
  if (outline_.Empty() || streamed_) zoom_ = {};
  if (streamed_) ReadStreamOutline();
  const bool sameWave = outline_.frames == outlineBefore.frames && outline_.low == outlineBefore.low &&
                        outline_.high == outlineBefore.high && frames_ == framesBefore;
  if (!sameWave) ++waveSerial_;
  if (sameWave && !outline_.Empty() && !streamed_ && !streamedBefore && pieces_ == piecesBefore &&
      shown_ == shownBefore && shownZone_ == shownZoneBefore && selectedPiece_ == selectedBefore &&
      viewGain_ == gainBefore)
    return;
  SetDirty();
}

std::optional<EditedSample> SampleView::ShownZoneSample() {
  if (!editing_) return std::nullopt;
  ZoneEditor& zones = editing_->Zones();
  const auto set = zones.ZoneSnapshot();
  if (set->zones.empty()) return std::nullopt;
  int found = Context().State<ZoneSelection>().Valid(editing_);
  if (found < 0 && followed_.listVersion == zones.ListVersion()) found = followed_.zone;
  if (found < 0 || found >= std::ssize(set->zones))
    found = PickDisplayZone(set->zones, zones.ChosenNow(*set), zones.MatchingNow(*set));
  shownZone_ = found >= 0 && found < std::ssize(set->zones) ? found : 0;
  const kvnode::Zone& zone = set->zones[shownZone_];
  if (zone.IsStreamed()) {
    // The streaming thread reads the file for its outline; the view waits for it.
    streamed_ = zones.RequestStreamOverview(shownZone_, SampleOutline::kBuckets, 0, zone.FrameCount());
    overviewSince_ = streamed_ ? Context().GetScene().NowMs() : -1;
    return std::nullopt;
  }
  if (!zone.sample) return std::nullopt;
  return WholeSampleOf(zone);
}

void SampleView::ReadStreamOutline() {
  std::vector<float> low, high;
  std::int64_t length = 0, first = 0, end = 0;
  if (!editing_->Zones().ReadStreamOverview(shownZone_, low, high, length, first, end)) return;
  if (low.empty() || low.size() != high.size() || length <= 0 || end <= first) return;
  // What could not be read of the file is flat.
  for (std::size_t i = 0; i < low.size(); ++i)
    if (!std::isfinite(low[i]) || !std::isfinite(high[i]) || low[i] > high[i]) low[i] = high[i] = 0;
  outline_.low = std::move(low);
  outline_.high = std::move(high);
  outline_.frames = length;
  ++waveSerial_;
  viewGain_ = ViewGainForPeak(outline_.Peak());
  overviewSince_ = -1;
  SetDirty();
}

void SampleView::ReadPieces() {
  pieces_.clear();
  if (editing_) {
    Slicer& slicer = editing_->Slices();
    for (int i = 0, start = 0, end = 0; i < slicer.SliceCount(); ++i)
      if (slicer.GetSlice(i, start, end)) pieces_.emplace_back(start, end);
  }
  if (selectedPiece_ >= std::ssize(pieces_)) selectedPiece_ = -1;
}

void SampleView::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  SetDirty();
}

void SampleView::ParamChanged(ParamId id) {
  // The markers, the loop with its crossfade bands, and the pieces.
  if (std::ranges::find(kSampleMarkerParams, id) != kSampleMarkerParams.end() || id == kSampLoopXfade ||
      id == kSampSliceMode || id == kSampPlayMode || id == kSampDrumMode)
    SetDirty();
}

// The whole text is kept, however long: a failure names its file first and its cause last, and a cut at a fixed
// length would drop the cause.
void SampleView::ShowMessage(std::string text, bool told) {
  message_ = std::move(text);
  messageTiedToZones_ = false;
  messageTold_ = told;
  messageGoesWithLoad_ = false;
  messageUntil_ = Context().GetScene().NowMs() + kMessageMs;
  messageActions_.reset();
  SetDirty();
}

void SampleView::ShowLoadNotice(std::string text) {
  ShowMessage(std::move(text));
  messageGoesWithLoad_ = true;
}

void SampleView::ShowLastingMessage(std::string text, bool told) {
  message_ = std::move(text);
  messageTiedToZones_ = false;
  messageTold_ = told;
  messageGoesWithLoad_ = false;
  messageActions_ = Context().GetScene().Input().Actions();
  SetDirty();
}

void SampleView::TieMessageToZones() {
  if (!editing_ || message_.empty()) return;
  messageZones_ = editing_->Zones().ZoneSnapshot();
  messageTiedToZones_ = true;
}

void SampleView::EndMessageOfOtherZones() {
  if (!messageTiedToZones_) return;
  if (const auto now = editing_->Zones().ZoneSnapshot(); !message_.empty() && messageZones_.lock() == now) return;
  messageTiedToZones_ = false;
  if (message_.empty()) return;
  message_.clear();
  SetDirty();
}

void SampleView::EndToldMessage() {
  if (message_.empty() || !messageTold_) return;
  message_.clear();
  SetDirty();
}

void SampleView::SelectPiece(int piece) {
  if (piece == selectedPiece_) return;
  selectedPiece_ = piece;
  SetDirty();
}

void SampleView::ZoomBy(double factor) {
  // A streamed zone is shown whole.
  if (streamed_) return;
  zoom_.ZoomBy(factor);
  SetDirty();
}

bool SampleView::LiveChopOn() const { return editing_ && editing_->Chop().IsLiveChopActive(); }

}  // namespace editor
