#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <utility>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/zones/zone_selection.h"
#include "model/engine_readouts.h"
#include "model/output_monitors.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/scene.h"

namespace editor {

void SampleView::Tick() {
  RememberPlace();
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
  // While a load replaces the zones, the bar runs at a slow pace, and its count with it rather than at each file.
  const bool loading = editing_ && editing_->Zones().ZonesLoading();
  if (loading != loading_ || (loading && Context().RedrawDue(*this, kLoadingMs))) {
    loading_ = loading;
    loadCounts_ = loading ? editing_->Zones().LoadCounts() : std::pair<int, int>{};
    SetDirty();
  }
  // The notice of a dropped file's load says no more than the bar: it goes with the load, not seconds after it.
  if (!loading && std::exchange(messageGoesWithLoad_, false)) {
    message_.clear();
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
    // The overlay draws the bands that fall fast; those that fall slowly hold on after them, drawing nothing.
    const std::array<float, OutputSpectrum::kBands> drawn = spectrum_->Peak();
    if (audible || playhead_ >= 0) {
      const EngineReadouts* engine = Context().Links().engine;
      spectrum_->Update(Context().Links().output->capture, engine ? static_cast<double>(engine->sampleRate) : 48000);
    } else if (!spectrum_->Quiet()) {
      spectrum_->Fall();
    }
    spectrumUnshown_ |= spectrum_->Peak() != drawn;
  }
  // The pass renders new bands at most every 66 ms: a mark between two of its pictures would draw the view as it
  // stands. What it left behind waits for a later frame, one that is drawn, not under an overlay.
  if (spectrumOn_ && spectrumPass_.Due(Context().GetScene().NowMs()) &&
      (spectrumUnshown_ || (spectrumPass_.WantsAnotherFrame() && !Context().Hooks().IsCoveredByOverlay(*this)))) {
    spectrumUnshown_ = false;
    SetDirty();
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
  // The line goes once its time is up, even while nothing else changes; a lasting one with the user's next action.
  const ui::Scene& scene = Context().GetScene();
  const bool over = messageActions_ ? scene.Input().Actions() != *messageActions_ : scene.NowMs() >= messageUntil_;
  if (!message_.empty() && over) {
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

}  // namespace editor
