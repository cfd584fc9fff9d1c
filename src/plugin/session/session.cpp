/*
 * Gathers the whole sound of an instance into a `SavedState` and puts such a state back while
 * audio runs. Tables, parameters, sampler and details are each captured and applied by their own
 * part, and the order matters in both directions, since some parts read what others have set.
 * Waves are saved by library key as well as by parameter value, so that they are found again when
 * their index has changed. The details have their own mutex and are changed through `EditDetails`,
 * which also counts towards the revision.
 */
#include "plugin/session/session.h"

#include "dsp/denormals.h"
#include "files/library/wavetable_library.h"
#include "model/params/param_families.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/midi/performance.h"
#include "plugin/params/param_links.h"

// Members are initialised in the order of their declaration: `parts_` first, as the others read
// from it after the move, and `jobs_` before the stores that take a reference to it.
Session::Session(SessionParts parts)
    : parts_(std::move(parts)),
      jobs_(std::make_unique<JobRunner>(parts_.audio.Conditions().pendingLoadJobs,
                                        parts_.audio.Conditions().samplesLoading)),
      matrix_(parts_.plugin.Params(), parts_.engine.Inputs(), parts_.performance.Arps()),
      sampler_(parts_.plugin.Params(), parts_.engine.Inputs().sampler, *jobs_),
      samples_(parts_.engine.Inputs(), *jobs_) {}

// The jobs use the other members, so they end first.
Session::~Session() { jobs_.reset(); }

SoundDetails Session::Details() const {
  const std::lock_guard lock(detailsMutex_);
  return details_;
}

std::string Session::TableName(int osc) const {
  const std::lock_guard lock(detailsMutex_);
  return osc >= 0 && osc < kSavedOscs ? details_.tableNames[static_cast<std::size_t>(osc)] : std::string{};
}

std::string Session::PresetName() const {
  const std::lock_guard lock(detailsMutex_);
  return details_.presetName;
}

// `edit` runs with the mutex held, so calling `Details` or `PresetName` from it would lock the
// same mutex twice.
void Session::EditDetails(const std::function<void(SoundDetails&)>& edit) {
  const std::lock_guard lock(detailsMutex_);
  edit(details_);
  detailsEdits_.fetch_add(1, std::memory_order_relaxed);
}

// A sum of separate counters. The number says nothing in itself; compare it with an earlier one to
// see that something changed.
std::uint64_t Session::Revision() const {
  const auto zoneEdits = static_cast<std::uint64_t>(parts_.engine.Inputs().sampler.ZoneEditGeneration());
  return detailsEdits_.load(std::memory_order_relaxed) + jobs_->Finished() + zoneEdits;
}

std::unique_ptr<SavedState> Session::Capture() const {
  auto state = std::make_unique<SavedState>();
  // The parameters come first because `CaptureTables` reads the chosen waves from the state, not
  // from the plugin.
  for (int index = 0; index < kNumParams; ++index)
    state->params[index] = parts_.plugin.Params().Get(static_cast<ParamId>(index));
  matrix_.Capture(state->matrix);
  CaptureTables(*state);
  samples_.Capture(*state);
  state->sampler = sampler_.Capture();
  state->samplerImpulse = parts_.engine.Inputs().samplerImpulse.Stored();
  state->reverbImpulse = parts_.engine.StoredImpulseResponse();
  state->details = Details();
  // Clears the copy in the state only; the live details keep their editor tables. Without a
  // `playsEditTable` callback none are saved.
  for (std::size_t osc = 0; osc < state->details.editorTables.size(); ++osc)
    if (!parts_.playsEditTable || !parts_.playsEditTable(static_cast<int>(osc)))
      state->details.editorTables[osc].clear();
  return state;
}

void Session::Apply(std::unique_ptr<SavedState> state, std::string_view undoLabel) {
  const kvnode::ScopedNoDenormals noDenormals;
  // Both are held until the function returns, so they span the whole replacement.
  const UseCount::Use mute = parts_.audio.Mute().Hold(), restore = parts_.links.BeginRestore();
  matrix_.Apply(state->matrix);
  ApplyTables(*state);
  // An impulse or a key's sound still decoding for the sound before stays out of this one.
  jobs_->Cancel(LoadTarget::SamplerKey);
  jobs_->Cancel(LoadTarget::SamplerImpulse);
  jobs_->Cancel(LoadTarget::ReverbImpulse);
  for (const LoadTarget table : {LoadTarget::Osc1Wavetable, LoadTarget::Osc2Wavetable, LoadTarget::Osc3Wavetable})
    jobs_->Cancel(table);
  parts_.engine.Inputs().samplerImpulse.Load(state->samplerImpulse);
  parts_.engine.LoadImpulseResponse(state->reverbImpulse);
  EditDetails([&](SoundDetails& details) { details = std::move(state->details); });
  // Comes before the sampler, where a lone zone of the saved sample takes its root from the
  // parameter.
  ApplyParams(*state);
  samples_.Apply(*state);
  sampler_.Apply(std::move(state->sampler));
  // The fade ends in a cut of every voice, which starts the oscillators of every group afresh on all their lanes,
  // so that no note of the new sound finds what the old one left in them.
  parts_.audio.Fade().Request();
  if (parts_.applied) parts_.applied(undoLabel);
}

Outcome Session::Restore(ByteSpan chunk) {
  Result<std::unique_ptr<SavedState>> state = ReadSavedState(chunk);
  // The chunk is read completely before anything is applied, so an error leaves the current sound
  // as it is.
  if (!state) return state.GetError();
  Apply(std::move(*state));
  return {};
}

void Session::CaptureTables(SavedState& state) const {
  const kvnode::EngineInputs& inputs = parts_.engine.Inputs();
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    SavedOscillator& saved = state.oscs[osc];
    if (const WavetableRef table = inputs.oscTables.Active(osc)) saved.table = table->CopyFrames();
    saved.tableHz = inputs.userTableHz[osc];
    const auto wave = static_cast<int>(state.params[kOscIds.wave[osc]]);
    // While the parameter still has the index at which a wave was lost, the lost key is saved
    // again. Once another wave is chosen, the library's key for that one is saved.
    saved.waveKey = wave == lostWaves_[osc].index ? lostWaves_[osc].key : parts_.wavetables.KeyAt(wave);
  }
}

void Session::ApplyTables(const SavedState& state) {
  kvnode::EngineInputs& inputs = parts_.engine.Inputs();
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    const SavedOscillator& saved = state.oscs[osc];
    // An empty table must clear the slot, or the oscillator would keep the table of the sound
    // before.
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
    parts_.plugin.Params().Set(static_cast<ParamId>(index), state.params[index]);
  // Corrects the wave parameters after all values are set and before they are applied, so that the
  // plugin and its interface get the corrected index.
  ChooseWavesByKey(state);
  parts_.plugin.ApplyAllParams();
  for (int index = 0; index < kNumParams; ++index)
    parts_.plugin.OnParamChangeUI(static_cast<ParamId>(index), ParamSource::PresetRecall);
}

void Session::ChooseWavesByKey(const SavedState& state) {
  WavetableLibrary& library = parts_.wavetables;
  const auto isUnknown = [&](const SavedOscillator& osc) {
    return !osc.waveKey.empty() && !library.ContainsKey(osc.waveKey);
  };
  // The entries are rebuilt at most once, and only if some saved key is not among them; the lookup
  // below then uses the new entries.
  if (std::ranges::any_of(state.oscs, isUnknown)) library.RebuildEntries();

  // Forgets the losses of the sound before. The default index of -1 then stands for no lost wave.
  lostWaves_ = {};
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    const std::string& key = state.oscs[osc].waveKey;
    if (key.empty()) continue;
    // The key wins over the saved index: a wave saved at 12 and now found at 15 sets the parameter
    // to 15. Without a key the saved index stands.
    if (const int index = library.FindByKey(key); index >= 0) {
      parts_.plugin.Params().Set(kOscIds.wave[osc], index);
    } else {
      lostWaves_[osc] = {key, parts_.plugin.Params().GetInt(kOscIds.wave[osc])};
    }
  }
}
