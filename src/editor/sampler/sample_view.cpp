#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>

#include "base/number_text.h"
#include "base/text.h"
#include "editor/editor_context.h"
#include "editor/keys/mini_keys.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "editor/zones/zone_matrix.h"
#include "editor/zones/zone_selection.h"
#include "files/audio/audio_file.h"
#include "files/instruments/instrument_file.h"
#include "model/engine_readouts.h"
#include "model/output_monitors.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/sampler_edit/zone_audio.h"
#include "plugin/undo/undo_history.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"

namespace editor {
namespace {

constexpr std::array<ParamId, 4> kMarkerParams{kSampStart, kSampEnd, kLoopStart, kLoopEnd};
constexpr float kStatusHeight = 16;
/// The markers' tags, and how much lower the loop's hang; in pixels.
constexpr float kTagHeight = 12, kLoopTagDrop = 13;
/// Live chop's banner at the top of the view, and the tags of its cuts below it; in pixels.
constexpr float kBannerHeight = 16, kCutTagSize = 6, kCutTagGap = 2;
/// The width the status line leaves for the name of what plays.
constexpr float kNameWidth = 220;
/// Below these the crossfade bands and the view's gain are not shown.
constexpr double kLeastShownCrossfade = 0.01;
constexpr float kLeastShownViewGain = 1.19f;
/// The brighter stretch behind a sampler voice's playhead, in pixels.
constexpr float kTrailWidth = 26;
constexpr const char* kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

/// The value between the frames at fractional frame `at`, on the Catmull-Rom curve through the four around it.
float CatmullRomAt(const std::vector<float>& frames, double at) {
  const auto count = std::ssize(frames);
  const auto frame = [&](std::int64_t i) { return frames[std::clamp<std::int64_t>(i, 0, count - 1)]; };
  const auto i = static_cast<std::int64_t>(std::floor(at));
  const auto t = static_cast<float>(at - static_cast<double>(i));
  const float p0 = frame(i - 1), p1 = frame(i), p2 = frame(i + 1), p3 = frame(i + 2);
  return p1 + 0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}

}  // namespace

SampleOutline SampleOutline::Of(const EditedSample& sample) {
  SampleOutline outline;
  outline.frames = sample.Frames();
  if (outline.frames <= 0) return outline;
  const int buckets = static_cast<int>(std::min<std::int64_t>(kBuckets, outline.frames));
  outline.low.assign(buckets, 0);
  outline.high.assign(buckets, 0);
  const bool stereo = sample.IsStereo();
  for (int b = 0; b < buckets; ++b) {
    const std::int64_t from = outline.frames * b / buckets, to = outline.frames * (b + 1) / buckets;
    float low = sample.left[from], high = low;
    for (std::int64_t f = from; f < to; ++f) {
      low = std::min(low, sample.left[f]);
      high = std::max(high, sample.left[f]);
      if (stereo) {
        low = std::min(low, sample.right[f]);
        high = std::max(high, sample.right[f]);
      }
    }
    outline.low[b] = low;
    outline.high[b] = high;
  }
  return outline;
}

float SampleOutline::Peak() const {
  float peak = 0;
  for (std::size_t b = 0; b < low.size(); ++b)
    for (const float value : {low[b], high[b]})
      if (std::isfinite(value)) peak = std::max(peak, std::abs(value));
  return peak;
}

std::pair<float, float> SampleOutline::Range(double from, double to) const {
  if (Empty()) return {0, 0};
  const int count = static_cast<int>(low.size());
  const int first = std::clamp(static_cast<int>(from * count), 0, count - 1);
  const int last = std::clamp(static_cast<int>(std::ceil(to * count)) - 1, first, count - 1);
  float lo = low[first], hi = high[first];
  for (int b = first + 1; b <= last; ++b) {
    lo = std::min(lo, low[b]);
    hi = std::max(hi, high[b]);
  }
  return {lo, hi};
}

SampleView::SampleView(EditorContext& context, ParamEdits* params, SamplerEditing* editing,
                       InstrumentFiles* instruments)
    : Widget(context, {}),
      params_(params),
      editing_(editing),
      instruments_(instruments),
      actions_(params, editing, [this](std::string text) { ShowMessage(std::move(text)); }) {
  ZonesChanged();
}

void SampleView::ZonesChanged() {
  outline_ = {};
  frames_.clear();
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
  viewGain_ = ViewGainForPeak(outline_.Peak());
  if (outline_.Empty() || streamed_) zoom_ = {};
  if (streamed_) ReadStreamOutline();
  SetDirty();
}

std::optional<EditedSample> SampleView::ShownZoneSample() {
  if (!editing_) return std::nullopt;
  ZoneEditor& zones = editing_->Zones();
  const auto set = zones.ZoneSnapshot();
  if (set->zones.empty()) return std::nullopt;
  int found = Context().State<ZoneSelection>().Valid(editing_);
  if (found < 0 && followed_.listVersion == zones.ListVersion()) found = followed_.zone;
  if (found < 0 || found >= std::ssize(set->zones)) found = PickDisplayZone(set->zones, zones.MatchingNow(*set));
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
  if (std::ranges::find(kMarkerParams, id) != kMarkerParams.end() || id == kSampSliceMode || id == kSampPlayMode ||
      id == kSampDrumMode)
    SetDirty();
}

void SampleView::ShowMessage(std::string text) {
  message_ = std::move(text);
  messageUntil_ = Context().GetScene().NowMs() + kMessageMs;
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

void SampleView::Tick() {
  // A zone chosen in the zone matrix is shown; compared as it stands, for testing it against the zones costs more.
  if (const ZoneSelection& chosen = Context().State<ZoneSelection>();
      std::exchange(seenSelection_, {chosen.zone, chosen.version}) != std::pair{chosen.zone, chosen.version})
    ZonesChanged();
  FollowPlayedZone();
  FollowKeySwitch();
  // Everything that moves with the sound shares one pace.
  std::optional<bool> due;
  const auto frameDue = [&] {
    if (!due) due = Context().RedrawDue(*this, kPlayheadMs);
    return *due;
  };
  const bool audible = Context().Live().EngineAudible();
  FollowVoices(audible && frameDue());
  FollowGrains(audible, audible && frameDue());
  if (overviewSince_ >= 0 && Context().GetScene().NowMs() >= nextOverviewPoll_) {
    const std::int64_t now = Context().GetScene().NowMs();
    // Eagerly at first; after a long wait, only while the instrument sounds.
    if (now - overviewSince_ < kOverviewWaitMs || audible) ReadStreamOutline();
    nextOverviewPoll_ = now + kOverviewPollMs;
  }
  // While a load replaces the zones, the bar runs at a slow pace.
  const bool loading = editing_ && editing_->Zones().IsBusy();
  const std::pair<int, int> counts = loading ? editing_->Zones().LoadCounts() : std::pair<int, int>{};
  if (loading != loading_ || counts != loadCounts_ || (loading && Context().RedrawDue(*this, kLoadingMs))) {
    loading_ = loading;
    loadCounts_ = counts;
    SetDirty();
  }
  if (LiveChopOn()) {
    LiveChop& chop = editing_->Chop();
    chop.DrainLiveChopNotes();
    // Taps, a learned key or note and the end of the sound all change the picture.
    const std::int64_t signature = (static_cast<std::int64_t>(chop.LearnedNote() + 1) << 8) ^ chop.LearnedKey() ^
                                   (static_cast<std::int64_t>(chop.Taps().size()) << 16) ^
                                   (static_cast<std::int64_t>(chop.IsLiveChopPlaying()) << 40);
    if (std::exchange(chopSignature_, signature) != signature) SetDirty();
    followPlayhead_ = true;
  } else if (chopSignature_ >= 0) {
    chopSignature_ = -1;
    SetDirty();
  }
  // The spectrum moves at the pace of live displays while something sounds: the instrument, or the preview, which
  // plays past the engine. Once all is silent its bands fall to nothing, and then it rests.
  if (spectrumOn_ && Context().Links().output && frameDue()) {
    if (audible || playhead_ >= 0) {
      const EngineReadouts* engine = Context().Links().engine;
      spectrum_->Update(Context().Links().output->capture, engine ? static_cast<double>(engine->sampleRate) : 48000);
      SetDirty();
    } else if (!spectrum_->Quiet()) {
      spectrum_->Fall();
      SetDirty();
    }
  }
  if (followPlayhead_ && editing_) {
    std::int64_t playing = editing_->Slices().PreviewFrame();
    if (playing < 0) playing = editing_->Chop().LiveChopPlayhead();
    quietTicks_ = playing < 0 ? quietTicks_ + 1 : 0;
    if (quietTicks_ > kQuietTicks) followPlayhead_ = false;
    // The line moves at the pace of live displays; it goes at once when the sound stops.
    if (playing != playhead_ && (playing < 0 || frameDue())) {
      playhead_ = playing;
      SetDirty();
    }
  }
  // The line goes once its time is up, even while nothing else changes.
  if (!message_.empty() && Context().GetScene().NowMs() >= messageUntil_) {
    message_.clear();
    SetDirty();
  }
}

void SampleView::FollowPlayedZone() {
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine || !editing_) return;
  const kvnode::SamplerReadouts::ZoneStamp started = engine->sampler.lastStartedZone;
  if (std::exchange(seenStarted_, started) == started) return;
  // A choice of the user's, a held marker, or a sliced sample of its own keep the view where it is.
  if (grabbed_ != SampleMarker::None || Context().State<ZoneSelection>().Valid(editing_) >= 0 || !pieces_.empty())
    return;
  ZoneEditor& zones = editing_->Zones();
  if (started.zone < 0 || started.zone == shownZone_ || started.listVersion != zones.ListVersion() || zones.IsBusy())
    return;
  const auto set = zones.ZoneSnapshot();
  if (started.zone >= std::ssize(set->zones) || !set->zones[started.zone].controllerConditions.empty() ||
      !zones.ZoneMatchesNow(started.zone))
    return;
  followed_ = started;
  ZonesChanged();
}

void SampleView::FollowKeySwitch() {
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine || !editing_ || editing_->Zones().IsBusy()) return;
  // Another articulation plays other zones: the view picks one of them, unless the user chose one.
  const int played = engine->sampler.lastKeySwitch;
  if (std::exchange(seenKeySwitch_, played) == played) return;
  followed_ = {};
  if (Context().State<ZoneSelection>().Valid(editing_) < 0) ZonesChanged();
}

void SampleView::FollowVoices(bool frameDue) {
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine || !editing_) return;
  // The latest voice of the shown zone; else the latest of any, against its own zone's length.
  int voice = -1;
  for (int i = kvnode::kSamplerVoices - 1; i >= 0 && voice < 0; --i)
    if (engine->sampler.voices[i].zone == shownZone_ && shownZone_ >= 0) voice = i;
  for (int i = kvnode::kSamplerVoices - 1; i >= 0 && voice < 0; --i)
    if (engine->sampler.voices[i].zone >= 0) voice = i;
  double at = -1;
  if (voice >= 0) {
    const int zone = engine->sampler.voices[voice].zone;
    const auto set = editing_->Zones().ZoneSnapshot();
    const std::int64_t frames = zone < std::ssize(set->zones) ? set->zones[zone].FrameCount() : 0;
    if (frames > 0)
      at = std::clamp(engine->sampler.voices[voice].position.Get() / static_cast<double>(frames), 0.0, 1.0);
  }
  // It goes at once when the sound stops.
  if (at == voicePlayhead_ || (at >= 0 && !frameDue)) return;
  if (at >= 0 && voicePlayhead_ >= 0) voicesForward_ = at >= voicePlayhead_;
  voicePlayhead_ = at;
  SetDirty();
}

void SampleView::FollowGrains(bool audible, bool frameDue) {
  const PageLinks& links = Context().Links();
  const int bound = params_ ? params_->Index(kSampGranularOsc) : 0;
  GrainDots grains;
  int osc = 0;
  if (bound > 0 && frameDue) {
    if (links.samplerGrains) grains = links.samplerGrains();
    if (grains.dots.empty() && links.oscGrains) grains = links.oscGrains(bound - 1), osc = bound;
  } else if (bound > 0 && audible) {
    // Moved at the pace of live displays; they go at once when the sound stops.
    return;
  }
  if (grains.version == grains_.version && grains.dots.size() == grains_.dots.size()) return;
  grains_ = grains;
  grainsOsc_ = osc;
  SetDirty();
}

ui::Rect SampleView::WaveArea() const {
  const ui::Rect b = Bounds().Inset(4);
  return {b.left, b.top, b.right, std::max(b.top, b.bottom - kStatusHeight)};
}

ui::Rect SampleView::SpectrumBox() const {
  const ui::Rect b = Bounds();
  return {b.left + 4, b.bottom - 16, b.left + 34, b.bottom - 2};
}

ui::Rect SampleView::ScrollBar() const {
  const ui::Rect area = WaveArea();
  return {area.left, area.bottom - kScrollBarHeight, area.right, area.bottom};
}

double SampleView::FractionAt(float x, bool snap) const {
  const ui::Rect area = WaveArea();
  const double fraction = area.Width() <= 0 ? 0 : zoom_.SampleAt((x - area.left) / area.Width());
  if (!snap || !snap_ || frames_.size() <= 2) return fraction;
  const auto frames = std::ssize(frames_);
  const std::int64_t at = std::clamp<std::int64_t>(static_cast<std::int64_t>(frames * fraction), 1, frames - 2);
  const std::int64_t crossing = NearestZeroCrossing(frames_, at);
  return crossing == at ? fraction : static_cast<double>(crossing) / frames;
}

std::int64_t SampleView::FrameAt(float x) const {
  if (outline_.Empty()) return 0;
  const auto [first, last] = zoom_.Frames(outline_.frames);
  const ui::Rect area = WaveArea();
  const double p = area.Width() <= 0 ? 0 : std::clamp((x - area.left) / area.Width(), 0.0f, 1.0f);
  return std::clamp<std::int64_t>(first + static_cast<std::int64_t>((last - first) * p), 0, outline_.frames - 1);
}

float SampleView::FrameX(double frame) const {
  const ui::Rect area = WaveArea();
  const auto [first, last] = zoom_.Frames(std::max<std::int64_t>(1, outline_.frames));
  return area.left + static_cast<float>((frame - first) / std::max<double>(1, last - first)) * area.Width();
}

std::pair<double, double> SampleView::PlayedFrames() const {
  return shown_.PlayedFrames(params_ ? params_->Normalized(kSampStart) : 0,
                             params_ ? params_->Normalized(kSampEnd) : 1);
}

float SampleView::MarkerX(SampleMarker marker) const {
  const ui::Rect area = WaveArea();
  const double value = params_ ? params_->Normalized(kMarkerParams[static_cast<int>(marker)]) : 0;
  const bool range = marker == SampleMarker::Start || marker == SampleMarker::End;
  const double fraction =
      range ? shown_.RangeFraction(value) : shown_.LoopFraction(value, marker == SampleMarker::LoopEnd, PlayedFrames());
  return area.left + static_cast<float>(zoom_.ViewAt(fraction)) * area.Width();
}

int SampleView::LoopMode() const {
  if (!params_) return 0;
  return shown_.LoopMode(params_->Index(kSampPlayMode), params_->IsOn(kSampDrumMode), PlayedFrames(),
                         params_->Normalized(kLoopStart), params_->Normalized(kLoopEnd));
}

bool SampleView::ShowsLoop() const { return LoopMode() > 0; }

SampleMarker SampleView::MarkerAt(float x) const {
  if (outline_.Empty() || !params_ || ShowsPieces() || LiveChopOn()) return SampleMarker::None;
  SampleMarker nearest = SampleMarker::None;
  float best = kGrabDistance;
  // The start and end first: where a loop marker sits on them, the sample's own edge is the one taken.
  for (const SampleMarker marker :
       {SampleMarker::Start, SampleMarker::End, SampleMarker::LoopStart, SampleMarker::LoopEnd}) {
    // A loop that the zone brings from its file is shown, but not moved.
    if ((marker == SampleMarker::LoopStart || marker == SampleMarker::LoopEnd) &&
        (!ShowsLoop() || shown_.HasOwnLoop() || shown_.streamed))
      continue;
    const float distance = std::abs(MarkerX(marker) - x);
    if (distance < best) {
      best = distance;
      nearest = marker;
    }
  }
  return nearest;
}

void SampleView::OpenDroppedFiles(std::span<const std::string> paths) {
  if (!instruments_ || paths.empty()) return;
  // Several audio files make one multisample; otherwise the first file the sampler can load is loaded, and the rest
  // of what was dropped is left alone.
  std::vector<std::string> audio;
  std::string first;
  for (const std::string& path : paths) {
    const bool isAudio = HasAudioExtension(path);
    if (isAudio) audio.push_back(path);
    if (first.empty() && (isAudio || HasInstrumentExtension(path) || EndsWithIgnoreCase(path, ".kvp"))) first = path;
  }
  if (audio.size() > 1) {
    if (instruments_->BuildMultisampleFromFiles(audio)) ShowMessage(Format("Mapping %zu files...", audio.size()));
    return;
  }
  if (!audio.empty()) first = audio.front();
  if (first.empty()) return;
  ShowMessage(instruments_->StartInstrumentLoad(first) ? "Loading..." : "Another load is under way");
}

void SampleView::OnDrop(std::span<const std::string> paths, ui::Point) { OpenDroppedFiles(paths); }

bool SampleView::ShowsPieces() const {
  return !pieces_.empty() && !outline_.Empty() && params_ && params_->IsOn(kSampSliceMode) && !LiveChopOn();
}

int SampleView::PieceAt(float x) const {
  if (!ShowsPieces()) return -1;
  std::vector<SampleSlice> pieces;
  for (const auto& [start, end] : pieces_) pieces.push_back({start, end});
  return PieceAtFrame(pieces, FrameAt(x));
}

std::pair<int, bool> SampleView::EdgeAt(float x) const {
  std::pair<int, bool> found{-1, false};
  if (!ShowsPieces()) return found;
  float best = kEdgeDistance;
  const auto consider = [&](int piece, bool end, int frame) {
    const float distance = std::abs(FrameX(frame) - x);
    if (distance < best) best = distance, found = {piece, end};
  };
  for (int i = 0; i < std::ssize(pieces_); ++i) {
    consider(i, false, pieces_[i].first);
    if (i + 1 == std::ssize(pieces_)) consider(i, true, pieces_[i].second);
  }
  return found;
}

void SampleView::PressLiveChop(const ui::MouseEvent& event) {
  LiveChop& chop = editing_->Chop();
  if (event.IsRight()) {
    const int taps = static_cast<int>(chop.Taps().size());
    ui::Menu menu;
    menu.Add(Format("Chop at %d tap%s", taps, taps == 1 ? "" : "s"), [this] { actions_.FinishLiveChop(*this); })
        .Enabled(taps > 0);
    menu.Add("Play again", [this] {
      if (editing_) editing_->Chop().PlayLiveChop();
    });
    menu.Add("Clear taps",
             [this] {
               if (editing_) editing_->Chop().ClearTaps();
             })
        .Enabled(taps > 0);
    menu.AddSeparator();
    menu.Add("Cancel live chop", [this] {
      if (editing_) editing_->Chop().EndLiveChop();
    });
    ui::ShowMenu(*this, std::move(menu), event.pos);
    return;
  }
  if (!event.IsLeft()) return;
  // A click taps while the sample plays, and plays it again once it has stopped.
  if (chop.IsLiveChopPlaying())
    chop.AddLiveChopTap();
  else
    chop.PlayLiveChop();
  FollowPlayhead();
  SetDirty();
}

void SampleView::OnMouseDown(const ui::MouseEvent& event) {
  gesture_ = Gesture::None;
  if (!params_ || !editing_) return;
  if (LiveChopOn()) return PressLiveChop(event);
  if (event.IsLeft() && !ShowsPieces() && SpectrumBox().Contains(event.pos)) {
    spectrumOn_ = !spectrumOn_;
    if (spectrumOn_ && !spectrum_) spectrum_ = std::make_unique<OutputSpectrum>();
    if (spectrum_) spectrum_->Clear();
    return SetDirty();
  }
  if (zoom_.IsZoomed() && ScrollBar().Contains(event.pos) && event.IsLeft()) {
    gesture_ = Gesture::Scroll;
    return OnMouseDrag(event);
  }
  if (event.IsRight()) {
    ui::Menu menu = ContextMenu(event.pos.x);
    if (!menu.items.empty()) return ui::ShowMenu(*this, std::move(menu), event.pos);
    gesture_ = Gesture::Pan;
    return;
  }
  if (!event.IsLeft()) return;
  if (event.mods.shift) {
    gesture_ = Gesture::Pan;
    return;
  }
  if (ShowsPieces()) {
    edge_ = EdgeAt(event.pos.x);
    if (edge_.first >= 0) {
      gesture_ = Gesture::Edge;
      SelectPiece(edge_.first);
      return;
    }
    SelectPiece(PieceAt(event.pos.x));
    if (selectedPiece_ < 0) return;
    gesture_ = Gesture::Piece;
    pieceDragging_ = false;
    if (editing_->Slices().PreviewSlice(selectedPiece_)) FollowPlayhead();
    return;
  }
  grabbed_ = MarkerAt(event.pos.x);
  if (grabbed_ == SampleMarker::None) return;
  gesture_ = Gesture::Marker;
  params_->Begin(kMarkerParams[static_cast<int>(grabbed_)]);
  DragMarker(event);
}

void SampleView::DragMarker(const ui::MouseEvent& event) {
  const ParamId id = kMarkerParams[static_cast<int>(grabbed_)];
  double value = FractionAt(event.pos.x, !event.mods.ctrl);
  // The start and end count within the part of the sample that the zone plays.
  if (grabbed_ == SampleMarker::Start || grabbed_ == SampleMarker::End) value = shown_.RangeValueAt(value);
  // The start stays before the end, and the loop inside them.
  const auto at = [this](SampleMarker m) { return params_->Normalized(kMarkerParams[static_cast<int>(m)]); };
  if (grabbed_ == SampleMarker::Start) value = std::min(value, at(SampleMarker::End));
  if (grabbed_ == SampleMarker::End) value = std::max(value, at(SampleMarker::Start));
  if (grabbed_ == SampleMarker::LoopStart) value = std::min(value, at(SampleMarker::LoopEnd));
  if (grabbed_ == SampleMarker::LoopEnd) value = std::max(value, at(SampleMarker::LoopStart));
  params_->ChangeNormalized(id, value);
  SetDirty();
}

void SampleView::OnMouseDrag(const ui::MouseEvent& event) {
  switch (gesture_) {
    case Gesture::Marker: return DragMarker(event);
    case Gesture::Scroll: {
      const ui::Rect bar = ScrollBar();
      zoom_.ScrollTo(bar.Width() > 0 ? (event.pos.x - bar.left) / bar.Width() : 0);
      return SetDirty();
    }
    case Gesture::Pan:
      if (WaveArea().Width() > 0) zoom_.Pan(event.delta.x / WaveArea().Width());
      return SetDirty();
    case Gesture::Edge:
      // Alt holds the pieces apart; otherwise a start takes the end of the piece before along.
      if (editing_->Slices().MoveSliceEdge(edge_.first, edge_.second, FrameAt(event.pos.x), !event.mods.alt)) {
        ReadPieces();
        SetDirty();
      }
      return;
    case Gesture::Piece: {
      const ui::Point moved = event.FromPress();
      if (!pieceDragging_ && std::abs(moved.x) + std::abs(moved.y) > kPieceDragDistance) {
        pieceDragging_ = true;
        SetDirty();
      }
      if (pieceDragging_) MarkCarriedPiece(event.pos);
      return;
    }
    case Gesture::None: return;
  }
}

int SampleView::KeyUnderPointer(ui::Point pos) const {
  ui::Control& root = GetScene().Root();
  if (auto* keys = dynamic_cast<MiniKeys*>(root.FindByTag(TagOf(ControlTag::MiniKeys))))
    if (!keys->IsHidden() && keys->Bounds().Contains(pos)) return keys->KeyAt(pos);
  if (auto* matrix = dynamic_cast<ZoneMatrix*>(root.FindByTag(TagOf(ControlTag::ZoneMatrix))))
    if (!matrix->IsHidden() && matrix->Bounds().Contains(pos)) return matrix->KeyAtX(pos.x);
  return -1;
}

void SampleView::MarkCarriedPiece(std::optional<ui::Point> pos) {
  BrowserDrag& carried = Context().State<BrowserDrag>();
  carried.active = pos.has_value();
  carried.landsOnKeys = true;
  carried.label = Format("Piece #%d", selectedPiece_ + 1);
  if (pos) carried.pos = *pos;
  if (auto* matrix = dynamic_cast<ZoneMatrix*>(GetScene().Root().FindByTag(TagOf(ControlTag::ZoneMatrix))))
    matrix->SetDirty();
}

void SampleView::DropPiece(ui::Point pos) {
  const int key = KeyUnderPointer(pos);
  if (key < 0 || selectedPiece_ < 0) return;
  int status = 0;
  if (editing_->Slices().PlaceSliceOnKey(selectedPiece_, key, &status)) {
    if (UndoHistory* history = Context().Links().history) history->PushMatrixUndoStep(true);
  } else {
    ShowMessage(status == 1 ? "Still loading a sample - drop the piece again in a moment"
                            : "Could not place that piece - slice the sample again");
  }
  GetScene().InvalidateAll();
}

void SampleView::OnMouseUp(const ui::MouseEvent& event) {
  if (gesture_ == Gesture::Marker) params_->End(kMarkerParams[static_cast<int>(grabbed_)]);
  if (gesture_ == Gesture::Piece && pieceDragging_) MarkCarriedPiece(std::nullopt);
  if (gesture_ == Gesture::Piece && pieceDragging_ && !event.cancelled) DropPiece(event.pos);
  pieceDragging_ = false;
  gesture_ = Gesture::None;
  grabbed_ = SampleMarker::None;
  SetDirty();
}

void SampleView::OnMouseOver(const ui::MouseEvent& event) {
  if (gesture_ != Gesture::None) return;
  const std::pair<int, bool> edge =
      ScrollBar().Contains(event.pos) && zoom_.IsZoomed() ? std::pair{-1, false} : EdgeAt(event.pos.x);
  if (edge != edge_) {
    edge_ = edge;
    SetDirty();
  }
}

void SampleView::OnMouseOut() {
  if (gesture_ == Gesture::None && edge_.first >= 0) {
    edge_ = {-1, false};
    SetDirty();
  }
}

bool SampleView::OnWheel(const ui::WheelEvent& event) {
  if (outline_.Empty()) return false;
  if (event.mods.ctrl) {
    snap_ = !snap_;
  } else if (!streamed_) {
    const ui::Rect area = WaveArea();
    if (area.Width() < 1) return false;
    zoom_.Wheel(event.delta, (event.pos.x - area.left) / area.Width());
  }
  SetDirty();
  return true;
}

ui::Cursor SampleView::CursorAt(ui::Point pos) const {
  if (gesture_ == Gesture::Edge || (gesture_ == Gesture::None && EdgeAt(pos.x).first >= 0))
    return ui::Cursor::LeftRight;
  return MarkerAt(pos.x) != SampleMarker::None ? ui::Cursor::LeftRight : ui::Cursor::Arrow;
}

ui::Menu SampleView::TempoGridMenu(ui::Control& owner) {
  const EngineReadouts* engine = Context().Links().engine;
  actions_.UpdateTempo(engine ? static_cast<double>(engine->tempoBpm) : 120);
  ui::Menu grid;
  grid.Add(Format("Tempo %.1f BPM (%s)", actions_.TempoBpm(), actions_.TempoDetected() ? "detected" : "host"), {})
      .Enabled(false);
  const struct {
    const char* text;
    double beats;
  } steps[] = {{"Chop to bars", 4},
               {"Chop to 1/2 notes", 2},
               {"Chop to 1/4 notes", 1},
               {"Chop to 1/8 notes", 0.5},
               {"Chop to 1/16 notes", 0.25}};
  for (const auto& step : steps)
    grid.Add(step.text, [this, &owner, beats = step.beats] { actions_.ChopToGrid(owner, beats); });
  grid.AddSeparator();
  grid.Add("Use host tempo", [this] { actions_.useHostTempo = !actions_.useHostTempo; }).Checked(actions_.useHostTempo);
  return grid;
}

ui::Menu SampleView::ContextMenu(float x) {
  ui::Menu menu;
  if (!editing_ || !params_ || actions_.Busy()) return menu;
  const bool pieces = actions_.HasPieces();
  const bool slicing = params_->IsOn(kSampSliceMode) && actions_.HasZonesOrPieces();
  const bool keyboard = editing_->Slices().CanMapWholeSample();
  const bool edits = actions_.CanEdit();
  if (slicing) {
    menu.Add("Slice", [this] { actions_.Slice(*this, 0.6, 35); });
    menu.Add("Slice: fewer hits", [this] { actions_.Slice(*this, 0.25, 60); });
    menu.Add("Slice: more hits", [this] { actions_.Slice(*this, 1, 25); });
    ui::Menu equal;
    for (const int n : {4, 8, 16, 32, 64, 128})
      equal.Add(Format("Chop into %d equal pieces", n), [this, n] { actions_.Slice(*this, -n, 0); });
    menu.AddSubmenu("Chop into equal pieces", std::move(equal));
    menu.AddSubmenu("Chop to tempo grid", TempoGridMenu(*this));
    ui::Menu random;
    for (const int n : {8, 16, 32})
      random.Add(Format("Random chop: %d pieces", n), [this, n] { actions_.RandomChop(*this, n); });
    menu.AddSubmenu("Random chop", std::move(random));
    menu.Add("Live chop (play, click to cut)", [this] {
      actions_.StartLiveChop();
      SelectPiece(-1);
      FollowPlayhead();
    });
    if (pieces) {
      menu.Add("Map slices to pads", [this] { actions_.MapPiecesToPads(); });
      const std::int64_t frame = FrameAt(x);
      menu.Add("Add slice here", [this, frame] {
        if (editing_ && editing_->Slices().AddSliceAt(frame)) SelectPiece(-1), ZonesChanged();
      });
      const int under = PieceAt(x);
      menu.Add("Delete slice",
               [this, under] {
                 if (editing_ && editing_->Slices().DeleteSlice(under)) SelectPiece(-1), ZonesChanged();
               })
          .Enabled(under >= 0);
    }
  }
  if (keyboard) {
    if (slicing) menu.AddSeparator();
    const int under = PieceAt(x);
    if (pieces && under >= 0)
      menu.Add("Map this slice to whole keyboard", [this, under] { actions_.MapToWholeKeyboard(under); });
    menu.Add("Map whole sample to whole keyboard", [this] { actions_.MapToWholeKeyboard(-1); });
  }
  if (edits) {
    if (!menu.items.empty()) menu.AddSeparator();
    using K = SampleEditKind;
    const auto edit = [this](K kind) { return [this, kind] { actions_.Edit(kind); }; };
    menu.Add("Normalize", edit(K::Normalize));
    menu.Add("Remove DC Offset", edit(K::RemoveDcOffset));
    menu.Add("Fade In (30 ms)", edit(K::FadeIn));
    menu.Add("Fade Out (30 ms)", edit(K::FadeOut));
    menu.Add("Trim To Start/End Range", [this] { actions_.Trim(); });
    menu.Add("Trim Silence", edit(K::TrimSilence));
    menu.Add("Cut Start/End Range", [this] { actions_.CutOrDelete(true); }).Enabled(actions_.HasRange(true));
    menu.Add("Copy Start/End Range", [this] { actions_.Copy(); }).Enabled(actions_.HasRange(false));
    menu.Add("Paste at Start", [this] { actions_.Paste(); }).Enabled(SampleEditor::HasSampleClipboard());
    menu.Add("Delete Start/End Range", [this] { actions_.CutOrDelete(false); }).Enabled(actions_.HasRange(true));
    ui::Menu gain;
    for (const int db : {6, 3, -3, -6}) gain.Add(Format("%+d dB", db), [this, db] { actions_.Edit(K::Gain, db); });
    menu.AddSubmenu("Gain", std::move(gain));
    menu.Add("Reverse (Permanent)", edit(K::Reverse));
    if (editing_->Edits().CanUndoSampleEdit()) menu.Add("Undo Sample Edit", edit(K::Undo));
    if (editing_->Edits().CanRedoSampleEdit()) menu.Add("Redo Sample Edit", edit(K::Redo));
  }
  return menu;
}

void SampleView::DrawWave(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const {
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(200, 210, 230));
  const float mid = (area.top + area.bottom) / 2, half = area.Height() / 2 - 2;
  canvas.Line({area.left, mid}, {area.right, mid}, text.Faded(0.15f));
  const ui::Color played = ui::Rgb(110, 200, 240), muted = ui::Rgb(70, 90, 110);
  const int columns = std::max(1, static_cast<int>(area.Width()));
  const auto [first, last] = zoom_.Frames(outline_.frames);
  const double perColumn = static_cast<double>(last - first) / columns;
  // Far out the outline is fine enough; close in the frames themselves are drawn.
  const bool fromOutline = perColumn * SampleOutline::kBuckets >= outline_.frames || frames_.empty();
  const double n = static_cast<double>(outline_.frames);
  if (perColumn < 2 && !frames_.empty()) return DrawCloseWave(canvas, area, start, end);
  for (int c = 0; c < columns; ++c) {
    const double from = first + c * perColumn, to = first + (c + 1) * perColumn;
    float lo = 0, hi = 0;
    if (fromOutline) {
      std::tie(lo, hi) = outline_.Range(from / n, to / n);
    } else {
      const auto a = static_cast<std::int64_t>(from), b = std::max(a + 1, static_cast<std::int64_t>(to));
      lo = hi = frames_[std::min<std::int64_t>(a, std::ssize(frames_) - 1)];
      for (std::int64_t f = a; f < b && f < std::ssize(frames_); ++f)
        lo = std::min(lo, frames_[f]), hi = std::max(hi, frames_[f]);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = 0;
    lo *= viewGain_, hi *= viewGain_;
    const float x = area.left + c + 0.5f;
    const bool inside = to / n > start && from / n < end;
    canvas.Line({x, mid - std::clamp(hi, -1.0f, 1.0f) * half}, {x, mid - std::clamp(lo, -1.0f, 1.0f) * half + 1},
                inside ? played : muted);
  }
}

// Close in, the frames are joined by a line through the middle of each column, with a soft glow under it.
void SampleView::DrawCloseWave(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const {
  const float mid = (area.top + area.bottom) / 2, half = area.Height() / 2 - 2;
  const ui::Color played = ui::Rgb(110, 200, 240), muted = ui::Rgb(70, 90, 110);
  const int columns = std::max(1, static_cast<int>(area.Width()));
  const auto [first, last] = zoom_.Frames(outline_.frames);
  const double perColumn = static_cast<double>(last - first) / columns, n = static_cast<double>(outline_.frames);
  std::vector<ui::Point> run;
  bool runInside = false;
  const auto finish = [&] {
    const ui::Color colour = runInside ? played : muted;
    for (const auto& [width, alpha] : {std::pair{3.2f, 50}, std::pair{1.8f, 140}, std::pair{1.2f, 255}})
      canvas.Polyline(run, colour.WithAlpha(alpha), ui::Pen(width));
  };
  for (int c = 0; c < columns; ++c) {
    const double at = first + (c + 0.5) * perColumn;
    float value = CatmullRomAt(frames_, at - 0.5) * viewGain_;
    if (!std::isfinite(value)) value = 0;
    const bool inside = at / n >= start && at / n <= end;
    const ui::Point point{area.left + c + 0.5f, mid - std::clamp(value, -1.0f, 1.0f) * half};
    if (!run.empty() && inside != runInside) {
      finish();
      run.erase(run.begin(), run.end() - 1);
    }
    runInside = inside;
    run.push_back(point);
  }
  if (run.size() > 1) finish();
}

void SampleView::Draw(ui::Canvas& canvas) const {
  const ui::Rect frame = Bounds();
  canvas.FillRoundRect(frame, 6, Skin(SkinRole::Display, ui::Rgb(16, 18, 24)));
  canvas.StrokeRoundRect(frame.Inset(0.5f), 6, Skin(SkinRole::Frame, ui::Rgb(70, 76, 92)), ui::Pen(1));
  const ui::Rect area = WaveArea();
  // The status line starts after the "FFT" box; the pieces view has no box and uses the whole line.
  const float statusLeft = ShowsPieces() ? area.left + 2 : SpectrumBox().right + 6;
  const ui::Rect status{statusLeft, area.bottom, area.right - 2, area.bottom + kStatusHeight};
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(200, 210, 230));
  const ui::Color note = ui::Rgb(235, 195, 120);
  {
    const auto clip = canvas.Clip(area);
    if (loading_) {
      DrawLoading(canvas, area);
    } else if (outline_.Empty()) {
      canvas.Text(streamed_ ? "Reading the sample from disk..." : "Drop a sample or an instrument here", area,
                  {.size = 13, .color = text.Faded(0.6f)});
    } else if (LiveChopOn()) {
      DrawWave(canvas, area, 0, 1);
      DrawLiveChop(canvas, area);
    } else {
      const bool pieces = ShowsPieces();
      const double start = pieces || !params_ ? 0 : params_->Normalized(kSampStart);
      const double end = pieces || !params_ ? 1 : params_->Normalized(kSampEnd);
      if (!pieces && params_) DrawLoop(canvas, area);
      if (pieces && selectedPiece_ >= 0) {
        const auto [first, last] = pieces_[selectedPiece_];
        canvas.FillRect({FrameX(first), area.top, FrameX(last), area.bottom}, ui::Rgba(250, 200, 90, 34));
      }
      DrawWave(canvas, area, shown_.RangeFraction(start), shown_.RangeFraction(end));
      if (pieces)
        DrawPieces(canvas, area);
      else
        DrawMarkers(canvas, area);
      DrawViewGain(canvas, area, pieces);
    }
    if (!loading_ && !LiveChopOn() && !ShowsPieces() && !outline_.Empty()) DrawVoicePlayhead(canvas, area);
    if (!loading_ && !grains_.dots.empty()) DrawGrains(canvas, area);
    if (playhead_ >= 0 && !outline_.Empty()) {
      const float x = FrameX(static_cast<double>(playhead_));
      canvas.Line({x, area.top}, {x, area.bottom}, ui::Rgb(255, 255, 255), ui::Pen(1.5f));
    }
    if (zoom_.IsZoomed() || snap_) {
      const std::string label = Format("%s%.1fx", snap_ ? "ZC " : "", zoom_.zoom);
      canvas.Text(label, {area.right - 80, area.top + 16, area.right - 12, area.top + 28},
                  {.size = 10, .color = text.Faded(0.8f), .align = ui::Align::Right});
    }
    if (spectrumOn_ && spectrum_) DrawSpectrum(canvas, area);
    if (zoom_.IsZoomed()) DrawScrollBar(canvas);
  }
  // The name sits at the right of the status line, clear of the markers' tags.
  ui::Rect lineBox = status;
  if (!name_.empty()) {
    const ui::Rect nameBox{std::max(status.left, status.right - kNameWidth), status.top, status.right, status.bottom};
    canvas.Text(name_, nameBox, {.size = 11, .color = note, .align = ui::Align::Right});
    lineBox.right = nameBox.left - 4;
  }
  std::string line = message_;
  if (line.empty() && pieceDragging_) line = Format("Drop piece #%d on a key...", selectedPiece_ + 1);
  if (line.empty() && ShowsPieces())
    line =
        Format("%d pieces - click to hear, drag onto a key, drag a line to move it", static_cast<int>(pieces_.size()));
  if (!ShowsPieces()) {
    const ui::Rect box = SpectrumBox();
    canvas.FillRoundRect(box, 3, spectrumOn_ ? ui::Rgb(250, 160, 90) : ui::Rgba(255, 255, 255, 24));
    canvas.Text("FFT", box, {.size = 9, .color = spectrumOn_ ? ui::Rgb(20, 20, 24) : text.Faded(0.7f)});
  }
  if (!line.empty()) canvas.Text(line, lineBox, {.size = 11, .color = note, .align = ui::Align::Left});
}

void SampleView::DrawLoading(ui::Canvas& canvas, const ui::Rect& area) const {
  const float width = std::min(360.0f, 0.55f * area.Width());
  const ui::Rect bar = area.Centred(width, 14);
  canvas.FillRoundRect(bar, 7, ui::Rgba(255, 255, 255, 20));
  const ui::Color fill = ui::Rgb(110, 200, 240), text = Skin(SkinRole::Text, ui::Rgb(200, 210, 230));
  const ui::Rect label = {bar.left, bar.bottom + 4, bar.right, bar.bottom + 18};
  if (const auto [done, total] = loadCounts_; total > 0) {
    const float part = std::clamp(static_cast<float>(done) / static_cast<float>(total), 0.0f, 1.0f);
    if (part > 0) canvas.FillRoundRect({bar.left, bar.top, bar.left + part * bar.Width(), bar.bottom}, 7, fill);
    canvas.Text(Format("%d / %d", done, total), label, {.size = 11, .color = text});
    return;
  }
  const float phase = std::fmod(static_cast<float>(Context().GetScene().NowMs()), kLoadingRoundMs) / kLoadingRoundMs;
  const float segment = kLoadingSegment * bar.Width();
  const float left = bar.left + phase * (bar.Width() + segment) - segment;
  canvas.FillRoundRect({std::max(bar.left, left), bar.top, std::min(bar.right, left + segment), bar.bottom}, 7, fill);
  canvas.Text("Loading...", label, {.size = 11, .color = text});
}

void SampleView::DrawVoicePlayhead(ui::Canvas& canvas, const ui::Rect& area) const {
  if (voicePlayhead_ < 0) return;
  const float x = area.left + static_cast<float>(zoom_.ViewAt(voicePlayhead_)) * area.Width();
  if (x < area.left - 1 || x > area.right + 1) return;
  const ui::Color head = ui::Rgb(150, 230, 255);
  // What is played lies behind the playhead, on the right when the voice plays backwards.
  const float trail = voicesForward_ ? -kTrailWidth : kTrailWidth;
  const ui::Rect played =
      voicesForward_ ? ui::Rect{area.left, area.top, x, area.bottom} : ui::Rect{x, area.top, area.right, area.bottom};
  canvas.FillRect(played, head.WithAlpha(12));
  const ui::Rect behind{std::min(x, x + trail), area.top, std::max(x, x + trail), area.bottom};
  canvas.FillRect(behind, ui::Paint::Horizontal(behind, head.WithAlpha(voicesForward_ ? 0 : 60),
                                                head.WithAlpha(voicesForward_ ? 60 : 0)));
  canvas.Line({x, area.top}, {x, area.bottom}, head.WithAlpha(70), ui::Pen(4.2f));
  canvas.Line({x, area.top}, {x, area.bottom}, head, ui::Pen(1.6f));
}

void SampleView::DrawGrains(ui::Canvas& canvas, const ui::Rect& area) const {
  // Grains read within the played part of the sample; without a sample, across the view.
  const bool placed = !outline_.Empty() && params_;
  double first = 0, last = 1;
  if (placed) {
    first = params_->Normalized(kSampStart), last = params_->Normalized(kSampEnd);
    if (first > last) std::swap(first, last);
  }
  const ui::Color glow = ui::Rgb(190, 150, 255), core = ui::Rgb(235, 225, 255);
  const float middle = (area.top + area.bottom) / 2;
  for (const GrainDot& grain : grains_.dots) {
    const double along = first + std::clamp<double>(grain.position, 0, 1) * (last - first);
    const double inView = placed ? zoom_.ViewAt(along) : along;
    if (inView < -0.02 || inView > 1.02) continue;
    const float x = placed ? area.left + static_cast<float>(inView) * area.Width()
                           : area.left + 3 + static_cast<float>(inView) * std::max(0.0f, area.Width() - 6);
    const float s = std::sin(std::numbers::pi_v<float> * std::clamp(grain.phase, 0.0f, 1.0f));
    const float radius = 6 * s + 2.5f;
    const ui::Point at{x, middle + 0.28f * area.Height() * std::clamp(grain.pan, -1.0f, 1.0f)};
    canvas.FillCircle(at, radius * 2.2f, glow.WithAlpha(static_cast<int>(24 * s + 14)));
    canvas.FillCircle(at, radius * 0.7f, core.WithAlpha(static_cast<int>(120 * s + 80)));
  }
  if (grainsOsc_ > 0)
    canvas.Text(Format("OSC %d granular", grainsOsc_), {area.left + 6, area.top + 2, area.left + 120, area.top + 16},
                {.size = 10, .color = glow, .align = ui::Align::Left});
}

void SampleView::DrawSpectrum(ui::Canvas& canvas, const ui::Rect& area) const {
  const float width = area.Width() / OutputSpectrum::kBands;
  for (int band = 0; band < OutputSpectrum::kBands; ++band) {
    const float left = area.left + static_cast<float>(band) * width;
    const float smooth = spectrum_->Smooth()[band] * area.Height(), peak = spectrum_->Peak()[band] * area.Height();
    canvas.FillRect({left, area.bottom - smooth, left + width, area.bottom}, ui::Rgba(250, 160, 90, 40));
    canvas.FillRect({left, area.bottom - peak - 1, left + width, area.bottom - peak}, ui::Rgba(250, 180, 110, 150));
  }
}

void SampleView::DrawScrollBar(ui::Canvas& canvas) const {
  const ui::Rect bar = ScrollBar();
  canvas.FillRect(bar, ui::Rgba(255, 255, 255, 18));
  const float width = std::max(14.0f, static_cast<float>(bar.Width() / zoom_.zoom));
  const float left = bar.left + static_cast<float>(zoom_.scroll) * bar.Width();
  canvas.FillRoundRect({left, bar.top + 1, std::min(bar.right, left + width), bar.bottom - 1}, 2,
                       ui::Rgba(200, 210, 230, 110));
}

void SampleView::DrawPieces(ui::Canvas& canvas, const ui::Rect& area) const {
  const ui::Color edge = ui::Rgb(250, 200, 90);
  const auto line = [&](int piece, bool end, int frameAt) {
    const float x = std::round(FrameX(frameAt)) + 0.5f;
    if (x < area.left - 1 || x > area.right + 1) return;
    const bool held = edge_ == std::pair{piece, end};
    canvas.Line({x, area.top}, {x, area.bottom}, edge.Faded(piece == selectedPiece_ || held ? 1 : 0.7f),
                ui::Pen(held                      ? 2.4f
                        : piece == selectedPiece_ ? 2.2f
                                                  : 1.2f));
    if (held) {
      canvas.FillRect({x - 4, area.top, x + 4, area.top + 8}, edge);
      canvas.FillRect({x - 4, area.bottom - 8, x + 4, area.bottom}, edge);
    }
  };
  for (int i = 0; i < std::ssize(pieces_); ++i) {
    line(i, false, pieces_[i].first);
    if (i + 1 == std::ssize(pieces_)) line(i, true, pieces_[i].second);
    const float tagLeft = std::clamp(FrameX(pieces_[i].first), area.left, area.right - 18);
    canvas.Text(std::to_string(i + 1), {tagLeft + 3, area.top, tagLeft + 21, area.top + 12},
                {.size = 9, .color = edge, .align = ui::Align::Left});
  }
}

void SampleView::DrawLiveChop(ui::Canvas& canvas, const ui::Rect& area) const {
  LiveChop& chop = editing_->Chop();
  const ui::Color tap = ui::Rgb(250, 120, 90);
  if (playhead_ >= 0)
    canvas.FillRect({area.left, area.top, FrameX(static_cast<double>(playhead_)), area.bottom},
                    ui::Rgba(255, 255, 255, 14));
  // The cuts hang below the banner, so that neither their lines nor their tags cross its text.
  const ui::Rect banner{area.left + 4, area.top + 4, area.right - 4, area.top + 4 + kBannerHeight};
  const float tagTop = banner.bottom + kCutTagGap;
  const std::vector<int> taps = chop.Taps();
  for (const int frameAt : taps) {
    const float x = FrameX(frameAt);
    canvas.Line({x, tagTop}, {x, area.bottom}, tap, ui::Pen(1.6f));
    canvas.FillRect({x - kCutTagSize / 2, tagTop, x + kCutTagSize / 2, tagTop + kCutTagSize}, tap);
  }
  std::string key = "key / MIDI note";
  if (const int learned = chop.LearnedKey(); learned > 0)
    key = Format("key %c", learned >= 32 && learned <= 126 ? static_cast<char>(learned) : '?');
  else if (const int midi = chop.LearnedNote(); midi >= 0)
    key = Format("note %s%d", kNoteNames[midi % 12], midi / 12 - 1);
  const int cuts = static_cast<int>(taps.size());
  const std::string text =
      chop.IsLiveChopPlaying()
          ? Format("LIVE CHOP - click or press %s on the beat - %d cut%s - right-click to finish", key.c_str(), cuts,
                   cuts == 1 ? "" : "s")
          : Format("LIVE CHOP - stopped: click to play again - %d cut%s - right-click: Chop at taps", cuts,
                   cuts == 1 ? "" : "s");
  canvas.FillRoundRect(banner, 4, ui::Rgba(0, 0, 0, 150));
  canvas.Text(text, banner.Inset(6, 0), {.size = 10, .color = tap, .align = ui::Align::Left});
}

void SampleView::DrawMarkers(ui::Canvas& canvas, const ui::Rect& area) const {
  const struct {
    SampleMarker marker;
    ui::Color color;
    const char* name;
  } markers[] = {{SampleMarker::Start, ui::Rgb(110, 230, 130), "Start"},
                 {SampleMarker::End, ui::Rgb(250, 160, 70), "End"},
                 {SampleMarker::LoopStart, ui::Rgb(175, 225, 255), "LpSt"},
                 {SampleMarker::LoopEnd, ui::Rgb(175, 225, 255), "LpEn"}};
  const bool loops = ShowsLoop();
  for (const auto& m : markers) {
    const float x = std::round(MarkerX(m.marker)) + 0.5f;
    const bool loop = m.marker == SampleMarker::LoopStart || m.marker == SampleMarker::LoopEnd;
    // Scrolled out of the view, or a loop that does not play.
    if (x < area.left - 1 || x > area.right + 1 || (loop && !loops)) continue;
    const bool held = grabbed_ == m.marker;
    canvas.Line({x, area.top}, {x, area.bottom}, m.color.WithAlpha(held ? 110 : 60), ui::Pen(5));
    canvas.Line({x, area.top}, {x, area.bottom}, m.color, ui::Pen(held ? 3.0f : 2.0f));
    // The tag lies right of its line, inside the view; the loop's lower than the start's and end's.
    const float width = 6 * static_cast<float>(std::strlen(m.name)) + 6;
    const float left = std::min(x + 3, area.right - width), top = area.top + (loop ? kLoopTagDrop : 0);
    const ui::Rect tag{left, top, left + width, top + kTagHeight};
    canvas.FillRoundRect(tag, 2, m.color);
    canvas.StrokeRoundRect(tag, 2, ui::Rgba(10, 12, 16, 200), ui::Pen(1));
    canvas.Text(m.name, tag, {.size = 10, .color = ui::Rgb(20, 20, 24)});
  }
}

void SampleView::DrawLoop(ui::Canvas& canvas, const ui::Rect& area) const {
  const int mode = LoopMode();
  if (mode <= 0) return;
  const float from = MarkerX(SampleMarker::LoopStart), to = MarkerX(SampleMarker::LoopEnd);
  const ui::Rect loop{std::min(from, to), area.top, std::max(from, to), area.bottom - 1};
  canvas.FillRect(loop, ui::Rgba(90, 160, 255, 26));
  if (mode != 1 || shown_.streamed || !params_) return;
  // The crossfade, as a share of the loop, at both of its ends.
  double share = params_->Normalized(kSampLoopXfade);
  if (shown_.HasOwnLoop() && shown_.loopCrossfade >= 1)
    share = std::min(1.0, static_cast<double>(shown_.loopCrossfade) /
                              static_cast<double>(std::max<std::int64_t>(1, shown_.loopEnd - shown_.loopStart)));
  if (share <= kLeastShownCrossfade) return;
  const float band = static_cast<float>(share) * loop.Width() / 2;
  const ui::Color fade = ui::Rgba(120, 200, 255, 34);
  canvas.FillRect({loop.left, loop.top, loop.left + band, loop.bottom}, fade);
  canvas.FillRect({loop.right - band, loop.top, loop.right, loop.bottom}, fade);
}

void SampleView::DrawViewGain(ui::Canvas& canvas, const ui::Rect& area, bool atTop) const {
  if (viewGain_ <= kLeastShownViewGain) return;
  const std::string label = Format("view +%.0f dB", 20 * std::log10(viewGain_));
  const float width = 6 * static_cast<float>(label.size()) + 10;
  const float top = atTop ? area.top + 16 : area.bottom - 16;
  const ui::Rect box{area.right - width - 4, top, area.right - 4, top + 13};
  canvas.FillRoundRect(box, 3, ui::Rgba(0, 0, 0, 150));
  canvas.Text(label, box, {.size = 9, .color = Skin(SkinRole::Text, ui::Rgb(200, 210, 230)).Faded(0.8f)});
}

}  // namespace editor
