#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "files/presets/preset_index.h"
#include "files/state/preset_meta.h"
#include "files/state/saved_state.h"
#include "plugin/session/preset_preview.h"

class ParamLinks;
class Plugin;
class PreferenceSync;
class Renderer;
class Session;
class UndoHistory;

/// What the user is told of a preset that could not be loaded, and why; without a cause, that it is damaged.
std::string FailedPresetLoadNotice(std::string_view name, std::string_view cause = {});

/// What the editor asks of the instance's sound as a file. `None` asks for nothing.
enum class FileAction { None = 0, LoadPreset = 1, Init = 3 };

/// The instance's presets: its sound loaded from and saved to preset files, and the list that the browser and the
/// selector show. Main thread, unless a member says otherwise.
class PresetActions {
 public:
  PresetActions(Plugin& plugin, Renderer& audio, ParamLinks& links, PreferenceSync& preferences, Session& sound,
                UndoHistory& history);
  ~PresetActions();

  /// The presets of the folder that the preferences name; made and scanned, in the background, on first use and
  /// after the folder was changed. The reference holds until the next call.
  PresetIndex& Index();
  /// The same, but one made now is not scanned yet: it counts as scanning (`PresetIndex::ExpectRescan`), and the
  /// caller calls `Rescan` shortly, when its own work leaves the cores free.
  PresetIndex& IndexToRescan();
  /// The presets that the folder holds now, by name, without their headers (`ListPresetFolder`): neither made nor
  /// scanned, the index stays as it is.
  std::vector<ListedPreset> ListFolder();

  /// Loads a preset file of any form. "MIDI Out" and the user's A=432 stay as they were; the host is told of every
  /// parameter; the undo history starts again with "Preset: " and the file's stem. A file that cannot be used changes
  /// nothing, and the error is the message for the user.
  Outcome Load(const std::string& path);
  /// Saves the sound with this metadata as the preset of that bank and name (`PresetIndex::PathFor`), over one that is
  /// there. The sound takes the name and the metadata. Returns the path.
  Result<std::string> Save(std::string_view bank, std::string_view name, const PresetMeta& meta);
  /// The same to a path that the user chose.
  Outcome SaveTo(const std::string& path, const PresetMeta& meta);

  /// Writes the presets as one bank file of that name. One that cannot be read fails the export.
  Outcome ExportBank(std::string name, const std::vector<PresetEntry>& presets, const std::string& path);
  /// Adds the presets of a bank file to the library, in the bank that the file names, and says so in words for the
  /// user. A damaged file adds nothing.
  Result<std::string> ImportBank(const std::string& path);

  /// Loads a preset (`name` is shown) or goes back to Init, at once unless files are loading in the background; then
  /// when they are done, as the one request that waits. Fails, with the message for the user, for a request without a
  /// path or a load that failed.
  Outcome RequestFileAction(FileAction action, std::string path, std::string name);
  /// The same for a preset that the user chose from a list. One that cannot be loaded, at once or when it had to wait,
  /// plays no preview note, and the editor shows a notice that names it.
  bool ChooseFromList(FileAction action, std::string path, std::string name);
  /// The host restored a sound of its own, which came from no preset file.
  void ForgetPath() { RestorePath({}); }
  /// Undo brought back the sound of that file.
  void RestorePath(std::string path);
  /// Runs the request that waits, once nothing loads, and plays the preview note when its sound is ready. Idle tick.
  /// A request that fails there plays no note, and the editor shows a notice.
  void Tick();
  /// The browser's preview note.
  PresetPreview& Preview() { return preview_; }

  // Any thread but the audio thread.
  /// Its path, empty for Init, and `None` when nothing waits.
  FileAction PendingAction(std::string* path = nullptr) const;
  /// The file that the sound came from; empty after Init or a restored project.
  std::string CurrentPath() const;
  /// A preset whose load failed, which stepping through the list passes over.
  bool HasFailed(std::string_view path) const;

 private:
  static constexpr std::size_t kMostFailedPaths = 512;

  Outcome Apply(FileAction action, const std::string& path, const std::string& name);
  Outcome LoadFile(const std::string& path);
  /// Keeps "MIDI Out", and the user's A=432 unless the sound has a tuning of its own.
  void ApplyKeepingChoices(std::unique_ptr<SavedState> state, const std::string& label);
  void RememberFailure(const std::string& path);
  void ReportFailedChoice(const std::string& path, const std::string& name, const Error& error);
  /// Makes the index when there is none or the folder has changed; true when it did.
  bool IndexMadeNow();

  Plugin& plugin_;
  Renderer& audio_;
  ParamLinks& links_;
  PreferenceSync& preferences_;
  Session& sound_;
  UndoHistory& history_;
  std::unique_ptr<PresetIndex> index_;
  mutable std::mutex mutex_;
  FileAction pendingAction_ = FileAction::None;
  std::string pendingPath_, pendingName_, currentPath_;
  std::set<std::string, std::less<>> failedPaths_;
  PresetPreview preview_;
};
