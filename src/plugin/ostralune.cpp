#include "plugin/ostralune.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "base/shared_service.h"
#include "model/params/param_families.h"
#include "plugin/editor_listener.h"
#include "plugin/make_plug.h"

namespace {

/// The C library's generator, which the wavetable editor's random settings draw from, starts from here in every
/// process; later instances leave a sequence under way alone.
constexpr unsigned kProcessRandomSeed = 24301;

void SeedProcessRandomOnce() {
  static std::once_flag seeded;
  std::call_once(seeded, [] { std::srand(kProcessRandomSeed); });
}

}  // namespace

Ostralune::Ostralune(Host& host) : Plugin(host), runningMarker_(SharedService<platform::RunningMarker>()) {
  SeedProcessRandomOnce();
  const Preferences& stored = preferences_.Stored();
  editorSettings_.tooltipsOn = stored.Get(preference::kTooltipsOn);
  editorSettings_.keyboardHidden = stored.Get(preference::kHideKeyboard);
  editorSettings_.piano.SetEnabled(stored.Get(preference::kQwertyOn), {});
  renderer_.Conditions().startRequestedLoads = [this] { idle_.FollowStreaming(); };
}

ParamTextContext Ostralune::TextContext() const {
  return {Params(), [this](int index) { return wavetables_->NameAt(index); }};
}

// Nearly every parameter is read where it is used, and needs nothing here.
void Ostralune::OnParamChange(ParamId id) {
  paramChanges_.fetch_add(1, std::memory_order_relaxed);
  renderer_.Wake();
  links_.OnParamChange(id);
  if (id == kReservedMorphAB) morph_.OnPositionChange(links_.IsRestoring());
  if (std::ranges::count(kOscIds.wave, id) > 0) idle_.RequestWavetables();
  if (id == kSampSection || id == kSampArticul) orchestra_.OnParamChange(id);
}

void Ostralune::OnReset(const ProcessSetup& setup) {
  renderer_.Reset(setup);
  editing_.OnReset(setup.maxBlockFrames);
  idle_.ReportLatencyNow();
}

void Ostralune::OnActivate(bool active) {
  if (active) idle_.PreTouchWavetables();
}

void Ostralune::OnParamChangeUI(ParamId id, ParamSource source) {
  reactions_.OnParamChangeUI(id, source);
  shapes_.FollowShapeParam(id, source);
  EditorView().ParamChanged(id, source);
}

void Ostralune::OnEditorOpen(bool open) {
  // A host may open a second view before it closes the first: what an open editor switches on stays on until the last
  // of them closes.
  editorsOpen_ = std::max(0, editorsOpen_ + (open ? 1 : -1));
  if (!open && editorsOpen_ > 0) return;
  if (!open) {
    SetEditorListener(nullptr);
    presets_.Preview().Stop();  // The browser that asked for it is gone.
  }
  reactions_.SetEditorOpen(open);
  // The meters, scopes and analysers draw from it; without an editor the audio thread spares the work.
  Engine().Monitors().outputCaptureOn = open;
  if (open) history_.StartIfEmpty();
}

void Ostralune::ShowReplacedSound(bool documentsToo) {
  EditorListener& editor = EditorView();
  if (documentsToo) {
    editorSettings_.eqCompare.Reset();
    editor.ReloadDocuments();
  }
  editor.RefreshAllControls();
  const std::string name = session_.PresetName();
  editor.ShowPresetName(name.empty() ? "Init" : name);
}

// The sound plays the edit tables that it brought, and none of the layers of the sound before it.
void Ostralune::FollowAppliedSound(std::string_view undoLabel) {
  idle_.PreTouchWavetablesUnlessBusy();
  const SoundDetails details = session_.Details();
  for (int osc = 0; osc < kSavedOscs; ++osc) tables_.SetEditorLive(osc, !details.editorTables[osc].empty());
  tables_.ResetOscDocs(-1, true);
  history_.ResetUndoHistory(undoLabel);
  ShowReplacedSound();
}

std::string Ostralune::CurrentPresetPath() const { return presets_.CurrentPath(); }

void Ostralune::RestorePresetPath(const std::string& path) { presets_.RestorePath(path); }

bool Ostralune::IsEditorLive(int osc) const { return tables_.IsEditorLive(osc); }

void Ostralune::RestoreEditorTable(int osc, bool live) {
  tables_.SetEditorLive(osc, live);
  tables_.ResetOscDocs(osc, true);
}

std::optional<Bytes> Ostralune::SerializeState() { return WriteSavedState(*session_.Capture()); }

bool Ostralune::UnserializeState(ByteSpan state) {
  if (!session_.Restore(state)) return false;
  presets_.ForgetPath();
  return true;
}

std::unique_ptr<Plugin> MakePlug(Host& host) { return std::make_unique<Ostralune>(host); }
