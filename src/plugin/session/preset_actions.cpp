/*
 * Loads, saves and shares presets, and carries the chosen preset through to the engine, host,
 * editor and undo history. A choice enters through RequestFileAction, which applies it at once or,
 * while load jobs are pending, leaves it for Tick. Both ways lead to Apply, then to Load for a
 * file, and end in ApplyKeepingChoices, which replaces the whole sound. The mutex guards the
 * current path, the failed paths and the one waiting action; it is not held while files are read
 * or a sound is applied, as those steps take it themselves or last long.
 */
#include "plugin/session/preset_actions.h"

#include <ctime>

#include "base/product.h"
#include "files/library/user_data_folder.h"
#include "files/presets/bank_library.h"
#include "files/presets/preset_file.h"
#include "platform/files.h"
#include "plugin/audio/renderer.h"
#include "plugin/editor_listener.h"
#include "plugin/host/plugin.h"
#include "plugin/params/param_links.h"
#include "plugin/preference_sync.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

namespace {

constexpr int kReferenceA432 = 1;
// The undo label for a preset of the legacy form, which leaves out the file's name.
constexpr char kLegacyLoadLabel[] = "Preset Load";
constexpr double kFailedLoadSeconds = 6;

// Drops the folders and the last extension only: "a/b.c.d" gives "b.c".
std::string StemOf(const std::string& path) { return platform::FromPath(platform::ToPath(path).stem()); }

/// Now, as the metadata's dates are written.
std::string Timestamp() {
  // The closing Z stands for UTC, hence gmtime; the text takes 20 characters and its terminator.
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  return text;
}

// A preset keeps the time it was first written through every later save over it; the sound that it was saved from,
// which may have been loaded from another preset, has no say.
std::string CreatedTimeFor(const std::string& path, const std::string& now) {
  // Has to run before the file is overwritten. With no readable header or no date in it, the
  // preset counts as created now.
  const Result<PresetMeta> replaced = ReadPresetHeader(path);
  return replaced && !replaced->created.empty() ? replaced->created : now;
}

}  // namespace

// An empty cause is told as a corrupt preset, so the notice always gives a reason.
std::string FailedPresetLoadNotice(std::string_view name, std::string_view cause) {
  return "\"" + std::string(name) + "\": " + std::string(cause.empty() ? kCorruptPresetMessage : cause);
}

PresetActions::PresetActions(Plugin& plugin, Renderer& audio, ParamLinks& links, PreferenceSync& preferences,
                             Session& sound, UndoHistory& history)
    : plugin_(plugin),
      audio_(audio),
      links_(links),
      preferences_(preferences),
      sound_(sound),
      history_(history),
      preview_(audio.Midi()) {}

PresetActions::~PresetActions() = default;

// Scans only when the index was just made; later calls return it as it stands.
PresetIndex& PresetActions::Index() {
  if (IndexMadeNow()) index_->Rescan();
  return *index_;
}

// Only the call that makes the index acts on it: an Index() that follows finds it made and does
// not call Rescan itself.
PresetIndex& PresetActions::IndexToRescan() {
  if (IndexMadeNow()) index_->ExpectRescan();
  return *index_;
}

// True when a new index was made, for the first time or because the presets folder setting
// changed. The old one is destroyed then, so a reference from an earlier call must not be kept.
bool PresetActions::IndexMadeNow() {
  Preferences& preferences = preferences_.Stored();
  // Another instance or process may have moved the folder; the comparison does not touch the disk.
  if (index_ && index_->Folder() == preferences.Get(preference::kPresets)) return false;
  index_.reset();  // Its scan ends before the next begins.
  index_ = std::make_unique<PresetIndex>(preferences.GetLibraryFolderPath(preference::kPresets), GetUserDataFolder());
  return true;
}

std::vector<ListedPreset> PresetActions::ListFolder() {
  return ListPresetFolder(preferences_.Stored().GetLibraryFolderPath(preference::kPresets));
}

// Notes the result under the path: a failure marks it for HasFailed and leaves the current path
// alone, and a success clears the mark.
Outcome PresetActions::Load(const std::string& path) {
  Outcome loaded = LoadFile(path);
  {
    const std::lock_guard lock(mutex_);
    if (!loaded) {
      RememberFailure(path);
      return loaded;
    }
    failedPaths_.erase(path);
    currentPath_ = path;
  }
  // Going back to the base after later edits then names the file that was loaded, not the one before it.
  history_.RefreshBaseUndoNames();
  return loaded;
}

// The file is read and decoded in full before anything is applied, so each failure leaves the
// present sound as it was.
Outcome PresetActions::LoadFile(const std::string& path) {
  Result<PresetContents> contents = ReadPresetFile(path);
  if (!contents) return contents.GetError();
  Result<std::unique_ptr<SavedState>> state = ReadSavedState(contents->chunk);
  if (!state) return Error{kCorruptPresetMessage};
  // A sealed file's own metadata replaces what the chunk holds. The name comes from the file name
  // for every form, so a renamed file shows its new name.
  if (contents->form == PresetForm::Sealed) (*state)->details.meta = std::move(contents->meta);
  (*state)->details.presetName = StemOf(path);
  ApplyKeepingChoices(std::move(*state),
                      contents->form == PresetForm::Legacy ? kLegacyLoadLabel : "Preset: " + StemOf(path));
  return {};
}

// Replaces the sound but keeps the user's MIDI output setting and, unless the preset brings an
// active custom tuning, their choice of A432. Host and editor are told last, once the parameters
// have their final values.
void PresetActions::ApplyKeepingChoices(std::unique_ptr<SavedState> state, const std::string& label) {
  Plugin& plugin = plugin_;
  // Worked out here because `state` is moved away below.
  const bool keepA432 = links_.UserChoseA432() && !state->matrix.drawn.tuning.notes.customTuningActive;
  state->params[kMidiOut] = plugin.Params().Get(kMidiOut);
  // Held to the end of the function, so that putting A432 back still counts as part of the preset
  // load.
  const UseCount::Use presetLoad = links_.BeginPresetLoad();
  sound_.Apply(std::move(state), label);
  if (keepA432 && plugin.Params().GetInt(kRefFreq) != kReferenceA432) {
    {
      // Putting the reference back must not become an undo step of its own; the history is then
      // reset, so that its base includes it.
      const UseCount::Use partOfTheLoad = history_.Suppress();
      plugin.SetParamAndNotify(kRefFreq, kReferenceA432);
    }
    history_.ResetUndoHistory(label);
  }
  plugin.GetHost().AllParamsChanged();
  plugin.GetHost().MarkProjectChanged();
  plugin.EditorView().ReloadDocuments();
  plugin.EditorView().RefreshAllControls();
  plugin.EditorView().ShowPresetName(sound_.PresetName());
}

// Returns the path written, which the index derives from bank and name. The folder is made first,
// as the bank may be new.
Result<std::string> PresetActions::Save(std::string_view bank, std::string_view name, const PresetMeta& meta) {
  const std::string path = Index().PathFor(bank, name);
  if (path.empty()) return Error{"There is no presets folder."};
  if (!EnsureFolder(platform::FromPath(platform::ToPath(path).parent_path())))
    return Error{"The presets folder cannot be made."};
  Outcome saved = SaveTo(path, meta);
  if (!saved) return saved.GetError();
  return path;
}

// Names and dates go into a captured copy first. The live sound, current path and index take them
// only after the file is written, so a failed save changes none of them.
Outcome PresetActions::SaveTo(const std::string& path, const PresetMeta& meta) {
  if (path.empty()) return Error{"There is no file name."};
  std::unique_ptr<SavedState> state = sound_.Capture();
  SoundDetails& details = state->details;
  details.presetName = StemOf(path);
  details.meta = meta;
  details.meta.modified = Timestamp();
  details.meta.created = CreatedTimeFor(path, details.meta.modified);
  // An engine name that is already there is kept, so saving again does not claim the preset for
  // this version.
  if (details.meta.engine.empty()) details.meta.engine = std::string(product::kName) + " " + product::kVersion;
  const Result<Bytes> file = SealPreset(WriteSavedState(*state), details.meta);
  if (!file) return file.GetError();
  if (Outcome written = platform::WriteFileSafely(path, *file); !written) return written;

  sound_.EditDetails([&](SoundDetails& current) {
    current.presetName = details.presetName;
    current.meta = details.meta;
  });
  {
    const std::lock_guard lock(mutex_);
    currentPath_ = path;
    failedPaths_.erase(path);
  }
  // Uses index_ directly: Index() would make and scan one just for this save.
  if (index_) index_->Refresh(path);
  plugin_.EditorView().ShowPresetName(details.presetName);
  return {};
}

// The bank is gathered and encoded in memory first, so a preset that fails stops the export before
// the target file is touched.
Outcome PresetActions::ExportBank(std::string name, const std::vector<PresetEntry>& presets, const std::string& path) {
  const Result<PresetBank> bank = GatherBank(std::move(name), presets);
  if (!bank) return bank.GetError();
  const Result<Bytes> file = WriteBank(*bank);
  if (!file) return file.GetError();
  return platform::WriteFileSafely(path, *file);
}

Result<std::string> PresetActions::ImportBank(const std::string& path) {
  // 4 GiB, shifted in 64 bits because the number does not fit in 32.
  constexpr std::uint64_t kLargestBank = std::uint64_t{4} << 30;
  const Result<Bytes> file = platform::ReadFile(path, kLargestBank);
  if (!file) return file.GetError();
  const Result<PresetBank> bank = ReadBank(*file);
  if (!bank) return bank.GetError();
  const Result<std::vector<std::string>> added = AddBankToLibrary(*bank, Index());
  if (!added) return added.GetError();
  const std::size_t count = added->size();
  return "Added " + std::to_string(count) + (count == 1 ? " preset" : " presets") + " to the bank \"" + bank->name +
         "\".";
}

// Success means applied or, while load jobs are pending, only accepted. One action can wait, so a
// newer request replaces it. Init is the one action that needs no path.
Outcome PresetActions::RequestFileAction(FileAction action, std::string path, std::string name) {
  if (action == FileAction::None || (action != FileAction::Init && path.empty())) return Error{"No preset was given."};
  if (!audio_.Conditions().pendingLoadJobs.InUse()) return Apply(action, path, name);
  const std::lock_guard lock(mutex_);
  pendingAction_ = action;
  pendingPath_ = std::move(path);
  pendingName_ = std::move(name);
  return {};
}

void PresetActions::Tick() {
  const bool loading = audio_.Conditions().pendingLoadJobs.InUse();
  std::unique_lock lock(mutex_);
  // Taken out in the same step as it is read, so a waiting action runs once; while loads are
  // pending it stays in place.
  const FileAction action = loading ? FileAction::None : std::exchange(pendingAction_, FileAction::None);
  std::string path, name;
  if (action != FileAction::None) path = std::move(pendingPath_), name = std::move(pendingName_);
  const bool waiting = pendingAction_ != FileAction::None;
  // Apply locks the mutex itself, so it has to be free by then.
  lock.unlock();
  if (action != FileAction::None)
    if (const Outcome applied = Apply(action, path, name); !applied) ReportFailedChoice(path, name, applied.GetError());
  // Asked again rather than reusing `loading`, since Apply has run in between.
  preview_.Tick(waiting || audio_.Conditions().pendingLoadJobs.InUse());
}

bool PresetActions::ChooseFromList(FileAction action, std::string path, std::string name) {
  // The originals are moved into the request, and a failure still has to name them.
  const std::string shownPath = path, shownName = name;
  const Outcome requested = RequestFileAction(action, std::move(path), std::move(name));
  if (requested) return true;
  ReportFailedChoice(shownPath, shownName, requested.GetError());
  return false;
}

void PresetActions::ReportFailedChoice(const std::string& path, const std::string& name, const Error& error) {
  preview_.Stop();
  plugin_.EditorView().ShowNotice(FailedPresetLoadNotice(name.empty() ? StemOf(path) : name, error.message),
                                  kFailedLoadSeconds);
}

// Init applies a default state and clears the current path, since no file stands behind it. For a
// file, a given name replaces the one that Load took from the file name.
Outcome PresetActions::Apply(FileAction action, const std::string& path, const std::string& name) {
  if (action == FileAction::Init) {
    ApplyKeepingChoices(std::make_unique<SavedState>(), "Init");
    {
      const std::lock_guard lock(mutex_);
      currentPath_.clear();
    }
    history_.RefreshBaseUndoNames();
    return {};
  }
  Outcome loaded = Load(path);
  if (loaded && !name.empty()) {
    sound_.EditDetails([&](SoundDetails& details) { details.presetName = name; });
    plugin_.EditorView().ShowPresetName(name);
  }
  // Load refreshed these names before the given name was set, so they are refreshed again.
  if (loaded) history_.RefreshBaseUndoNames();
  return loaded;
}

// The path means something only while the result is not None: Tick moves it out when it takes the
// action.
FileAction PresetActions::PendingAction(std::string* path) const {
  const std::lock_guard lock(mutex_);
  if (path) *path = pendingPath_;
  return pendingAction_;
}

// Sets the path alone and loads nothing.
void PresetActions::RestorePath(std::string path) {
  const std::lock_guard lock(mutex_);
  currentPath_ = std::move(path);
}

std::string PresetActions::CurrentPath() const {
  const std::lock_guard lock(mutex_);
  return currentPath_;
}

bool PresetActions::HasFailed(std::string_view path) const {
  const std::lock_guard lock(mutex_);
  return failedPaths_.contains(path);
}

// The caller holds the mutex. The set stops growing at kMostFailedPaths; a failure beyond that is
// not remembered, and HasFailed answers false for it.
void PresetActions::RememberFailure(const std::string& path) {
  if (!path.empty() && failedPaths_.size() < kMostFailedPaths) failedPaths_.insert(path);
}
