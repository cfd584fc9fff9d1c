#include "plugin/session/session.h"

#include "dsp/denormals.h"
#include "model/params/param_families.h"
#include "plugin/ostralune.h"

Session::Session(Ostralune& plugin)
    : plugin_(plugin),
      jobs_(std::make_unique<JobRunner>(plugin.Audio().Conditions().pendingLoadJobs,
                                        plugin.Audio().Conditions().samplesLoading)),
      matrix_(plugin.Params(), plugin.Engine().Inputs(), plugin.GetPerformance().Arps()),
      sampler_(plugin.Params(), plugin.Engine().Inputs().sampler, *jobs_),
      samples_(plugin.Engine().Inputs(), *jobs_),
      shapes_(plugin) {}

// The jobs use the other members, so they end first.
Session::~Session() { jobs_.reset(); }

SoundDetails Session::Details() const {
  const std::lock_guard lock(detailsMutex_);
  return details_;
}

std::string Session::PresetName() const {
  const std::lock_guard lock(detailsMutex_);
  return details_.presetName;
}

void Session::EditDetails(const std::function<void(SoundDetails&)>& edit) {
  const std::lock_guard lock(detailsMutex_);
  edit(details_);
}

std::unique_ptr<SavedState> Session::Capture() const {
  auto state = std::make_unique<SavedState>();
  for (int index = 0; index < kNumParams; ++index)
    state->params[index] = plugin_.Params().Get(static_cast<ParamId>(index));
  matrix_.Capture(state->matrix);
  CaptureTables(*state);
  samples_.Capture(*state);
  state->sampler = sampler_.Capture();
  state->samplerImpulse = plugin_.Engine().Inputs().samplerImpulse.Stored();
  state->reverbImpulse = plugin_.Engine().StoredImpulseResponse();
  state->details = Details();
  return state;
}

void Session::Apply(std::unique_ptr<SavedState> state, std::string_view undoLabel) {
  const kvnode::ScopedNoDenormals noDenormals;
  const UseCount::Use mute = plugin_.Audio().Mute().Hold(), restore = plugin_.Links().BeginRestore();
  matrix_.Apply(state->matrix);
  ApplyTables(*state);
  plugin_.Engine().Inputs().samplerImpulse.Load(state->samplerImpulse);
  plugin_.Engine().LoadImpulseResponse(state->reverbImpulse);
  EditDetails([&](SoundDetails& details) { details = std::move(state->details); });
  ApplyParams(*state);
  samples_.Apply(*state);
  sampler_.Apply(std::move(state->sampler));
  plugin_.Audio().Fade().Request();
  plugin_.Idle().PreTouchWavetables();
  ResetEditorDocuments();
  plugin_.History().ResetUndoHistory(undoLabel);
  plugin_.ShowReplacedSound();
}

Outcome Session::Restore(ByteSpan chunk) {
  Result<std::unique_ptr<SavedState>> state = ReadSavedState(chunk);
  if (!state) return state.GetError();
  Apply(std::move(*state));
  return {};
}

// The sound plays the edit tables that it brought, and none of the layers of the sound before it.
void Session::ResetEditorDocuments() {
  const SoundDetails details = Details();
  for (int osc = 0; osc < kSavedOscs; ++osc) plugin_.Tables().SetEditorLive(osc, !details.editorTables[osc].empty());
  plugin_.Tables().ResetOscDocs(-1, true);
}

void Session::CaptureTables(SavedState& state) const {
  const kvnode::EngineInputs& inputs = plugin_.Engine().Inputs();
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    SavedOscillator& saved = state.oscs[osc];
    if (const WavetableRef table = inputs.oscTables.Active(osc)) saved.table = table->CopyFrames();
    saved.tableHz = inputs.userTableHz[osc];
    const auto wave = static_cast<int>(state.params[kOscIds.wave[osc]]);
    saved.waveKey = wave == lostWaves_[osc].index ? lostWaves_[osc].key : plugin_.Wavetables().KeyAt(wave);
  }
}

void Session::ApplyTables(const SavedState& state) {
  kvnode::EngineInputs& inputs = plugin_.Engine().Inputs();
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    const SavedOscillator& saved = state.oscs[osc];
    if (saved.table.empty()) {
      inputs.oscTables.Clear(osc);
    } else {
      inputs.oscTables.Store(osc, saved.table, {.keepDc = true, .rawLevel0 = true});
    }
    inputs.userTableHz[osc] = saved.tableHz;
  }
}

void Session::ApplyParams(const SavedState& state) {
  for (int index = 0; index < kNumParams; ++index)
    plugin_.Params().Set(static_cast<ParamId>(index), state.params[index]);
  ChooseWavesByKey(state);
  plugin_.ApplyAllParams();
  for (int index = 0; index < kNumParams; ++index)
    plugin_.OnParamChangeUI(static_cast<ParamId>(index), ParamSource::PresetRecall);
}

void Session::ChooseWavesByKey(const SavedState& state) {
  WavetableLibrary& library = plugin_.Wavetables();
  const auto isUnknown = [&](const SavedOscillator& osc) {
    return !osc.waveKey.empty() && !library.ContainsKey(osc.waveKey);
  };
  if (std::ranges::any_of(state.oscs, isUnknown)) library.RebuildEntries();

  lostWaves_ = {};
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    const std::string& key = state.oscs[osc].waveKey;
    if (key.empty()) continue;
    if (const int index = library.FindByKey(key); index >= 0) {
      plugin_.Params().Set(kOscIds.wave[osc], index);
    } else {
      lostWaves_[osc] = {key, plugin_.Params().GetInt(kOscIds.wave[osc])};
    }
  }
}
