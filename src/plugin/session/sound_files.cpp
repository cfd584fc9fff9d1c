/*
 * Moves parts of a sound between the instance and files: the modulation matrix, the effects with
 * the arpeggiators, and the last phrase played as MIDI. Both loaders read the file under a size
 * limit and parse it completely before they touch the instance. They then apply the result with
 * the audio muted and undo recording suppressed, and push a single undo step once both holds have
 * ended. The savers build the bytes in memory and hand them to a single write.
 */
#include "plugin/session/sound_files.h"

#include <ctime>

#include "files/library/user_data_folder.h"
#include "files/presets/fx_preset_file.h"
#include "files/presets/matrix_file.h"
#include "files/presets/midi_phrase_file.h"
#include "platform/files.h"
#include "plugin/editor_listener.h"
#include "plugin/ostralune.h"

namespace {

constexpr std::uint64_t kLargestMatrixFile = (16 << 20) + 12, kLargestFxPreset = 16 << 20;
constexpr char kNothingToExport[] =
    "Nothing to export yet: play the arpeggiator (or a few notes), then drag or click MIDI. The last phrase you "
    "played becomes the MIDI file.";
constexpr char kUnableToSave[] = "Unable to save.\n\nCheck that the folder is writable and there is free disk space.";

// Serves both directions: it is what gets written, and it is the current state that ReadFxPreset
// receives along with the file's text.
FxPreset CaptureFx(Ostralune& plugin) {
  const std::unique_ptr<MatrixState> matrix = plugin.Sound().Matrix().Capture();
  FxPreset preset{matrix->fxOrder, {}, matrix->arps};
  for (const ParamId id : FxPresetScope()) preset.params.emplace_back(id, plugin.Params().Get(id));
  return preset;
}

}  // namespace

Outcome SaveMatrixFile(Ostralune& plugin, const std::string& path) {
  if (path.empty()) return Error{"There is no file name."};
  return platform::WriteFileSafely(path, WriteMatrixFile(*plugin.Sound().Matrix().Capture()));
}

Outcome LoadMatrixFile(Ostralune& plugin, const std::string& path) {
  const Result<Bytes> file = platform::ReadFile(path, kLargestMatrixFile);
  if (!file) return file.GetError();
  MatrixStore& store = plugin.Sound().Matrix();
  // The parser works on a captured copy, so a file that fails halfway leaves the live matrix
  // untouched.
  Result<std::unique_ptr<MatrixState>> matrix = ReadMatrixFile(*file, *store.Capture());
  if (!matrix) return Error{"Unable to load: corrupted or incompatible file."};
  // Comes before the change: an empty history started after it could only begin with the new
  // matrix, leaving nothing to go back to.
  plugin.History().StartIfEmpty();
  {
    // Both holds last until the closing brace. The undo step is pushed after it, as inside the
    // block it would fall under the suppression.
    const UseCount::Use mute = plugin.Audio().Mute().Hold(), batch = plugin.History().Suppress();
    store.Apply(**matrix);
  }
  plugin.History().PushMatrixUndoStep(true);
  plugin.EditorView().ReloadDocuments();
  plugin.EditorView().RefreshAllControls();
  return {};
}

Outcome WriteFxPresetFile(Ostralune& plugin, const std::string& path) {
  if (path.empty()) return Error{"There is no file name."};
  return platform::WriteFileSafely(path, AsBytes(WriteFxPreset(CaptureFx(plugin))));
}

Outcome ReadFxPresetFile(Ostralune& plugin, const std::string& path) {
  const Result<Bytes> file = platform::ReadFile(path, kLargestFxPreset);
  if (!file) return file.GetError();
  const Result<FxPreset> preset = ReadFxPreset(AsText(*file), CaptureFx(plugin));
  if (!preset) return Error{"Unable to load: corrupted file."};
  plugin.History().StartIfEmpty();
  {
    const UseCount::Use mute = plugin.Audio().Mute().Hold(), batch = plugin.History().Suppress();
    MatrixStore& store = plugin.Sound().Matrix();
    // Captures the matrix, replaces the order and the arpeggiators, and applies it again, so that
    // the rest of the matrix stays as it is. The preset's parameters follow one by one under the
    // same holds.
    std::unique_ptr<MatrixState> matrix = store.Capture();
    matrix->fxOrder = preset->order;
    matrix->arps = preset->arps;
    store.Apply(*matrix);
    for (const auto& [id, value] : preset->params) plugin.SetParamAndNotify(id, value);
  }
  plugin.GetHost().AllParamsChanged();
  plugin.History().PushUndoStep("FX Preset");
  plugin.EditorView().RefreshAllControls();
  return {};
}

Outcome SaveMidiPhraseFile(Ostralune& plugin, const std::string& path, int* notes) {
  const std::vector<LoggedNote> phrase = LastPhrase(plugin.Engine().NoteHistory().Copy());
  const Bytes file = WriteStandardMidiFile(phrase);
  // Checked before the path, so that with nothing played the user is told to play something, even
  // when there is no folder either.
  if (file.empty()) return Error{kNothingToExport};
  // An empty phrase says what to play; a file that cannot be written (or a folder for it that could not be made)
  // says so, whatever the phrase.
  if (path.empty() || !platform::WriteFileSafely(path, file)) return Error{kUnableToSave};
  // The phrase also holds entries that are not note-ons, so its size would count too many. The
  // count is written only after the file was saved; on an error the caller's value stays.
  if (notes) *notes = static_cast<int>(std::ranges::count_if(phrase, &LoggedNote::IsOn));
  return {};
}

std::string MidiPhraseExportPath() {
  const std::string folder = ExportsFolder("MIDI");
  // SaveMidiPhraseFile answers an empty path with the message that the file could not be saved.
  if (folder.empty()) return {};
  const std::time_t now = std::time(nullptr);
  char name[64];
  // The name uses local time and takes 29 characters with a four-digit year, so it fits the
  // buffer.
  std::strftime(name, sizeof name, "Ostralune_%Y%m%d_%H%M%S.mid", std::localtime(&now));
  return JoinPath(folder, name);
}
