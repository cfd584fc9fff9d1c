/*
 * Brings files into the wavetable editor and writes its table out as a .wav. The open chooser and
 * a drop both end in ImportFile, which sorts the path by kind: a picture is remembered for the
 * current oscillator and shown on the Image page, a finished table goes straight to ReadTableFile,
 * and plain audio first asks for a conversion. Small files are read at once and handed to
 * InstallReadTable, which puts the frames into the session. The oscillator number is taken when
 * the import starts and travels with the read, so a later change of oscillator does not redirect
 * the table.
 */
#include "editor/wavetable/wt_editor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "files/wavetables/image_wavetable.h"
#include "files/wavetables/wavetable_file.h"
#include "platform/files.h"
#include "plugin/wavetables/osc_tables.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

constexpr std::string_view kTitle = "Ostralune";
constexpr std::string_view kLoadError = "Unable to load this file as a wavetable.";
// Shown below kLoadError when a refusal carries no message of its own.
constexpr std::string_view kSupported =
    "Supported: .wav wavetables with a frame-size tag (the common wavetable format), .wt files, and plain .wav / "
    ".flac / .mp3 audio converted as Wavetable, Vocode or Pitch Splice.";
constexpr std::string_view kSaveError =
    "Unable to save the wavetable.\n\nCheck that the folder is writable and there is free disk space.";

// Keeps the leading dot, so "Pad.WAV" gives ".wav"; a name without an extension gives an empty
// string, which matches no kind below.
std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The parameter is unsigned because std::tolower is undefined for negative values, which a
  // non-ASCII byte can be as a plain char.
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Judged by extension alone; ImportFile checks the content afterwards with CheckPictureFile.
bool IsImagePath(const std::string& path) {
  const std::string e = LowerExtension(path);
  return e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".bmp" || e == ".gif" || e == ".svg";
}

bool IsAudioPath(const std::string& path) {
  const std::string e = LowerExtension(path);
  return e == ".wav" || e == ".wt" || e == ".flac" || e == ".mp3";
}

}  // namespace

// Tables, and the pictures and meshes that become tables, are chosen from the user's Wavetables folder.
std::string KVWtEditor::LibraryFolder() const {
  const Preferences* preferences = Context().Links().preferences;
  return preferences ? preferences->GetLibraryFolderPath(preference::kWavetables) : std::string();
}

// Without layers there is nothing to lose, so the load runs unasked. Otherwise it waits for Ok;
// Cancel leaves the session's table alone.
void KVWtEditor::AskLoadFromOsc() {
  if (!session_) return;
  const int layers = static_cast<int>(session_->Layers().size());
  if (layers == 0) {
    session_->LoadFromOsc(true);
    return FollowSession();
  }
  std::string text = "Load from OSC replaces the editor table with the table OSC " +
                     std::to_string(session_->EditOsc() + 1) + " is playing.\n\nThe " + std::to_string(layers) +
                     " layer" + (layers == 1 ? "" : "s") + " will be removed (Undo brings them back).\n\nLoad anyway?";
  ui::ShowMessage(*this, std::string(kTitle), std::move(text), ui::Buttons::OkCancel, [this](ui::Answer answer) {
    if (answer == ui::Answer::Ok) session_->LoadFromOsc(true);
    FollowSession();
  });
}

void KVWtEditor::PromptLoadWavetable() {
  if (!session_) return;
  ui::ChooseFileToOpen(
      *this, {.title = "Load Wavetable", .folder = LibraryFolder(), .extensions = {"wav", "wt", "flac", "mp3"}},
      [this](const std::string& path) { ImportFile(path); });
}

void KVWtEditor::PromptSaveWavetable() {
  if (!session_) return;
  // The file is written from tables_ by oscillator number, not from the session, so this call has
  // to come before the save.
  session_->EnsureOscTable();
  ui::ChooseFileToSave(
      *this, {.title = "Save Wavetable", .folder = LibraryFolder(), .name = "Ostralune_WT.wav", .extensions = {"wav"}},
      [this](const std::string& path) {
        if (!tables_->WriteWavetableWav(session_->EditOsc(), path))
          ui::ShowMessage(*this, std::string(kTitle), std::string(kSaveError));
      });
}

void KVWtEditor::ShowLoadRefusal(const Error& error) {
  ui::ShowMessage(*this, std::string(kTitle),
                  std::string(kLoadError) + "\n\n" + (error.message.empty() ? std::string(kSupported) : error.message));
}

// A file that cannot be opened, or whose size no table is made from, says so at once. A large one is read in the
// background, so that the window goes on, and its table is installed once it is in; until then the table stays as it
// was.
void KVWtEditor::ImportFile(const std::string& path) {
  if (!session_ || path.empty()) return;
  const int osc = session_->EditOsc();
  // A picture does not change the table here: its path is stored and the page switched, and
  // ApplyImage builds the table later.
  if (IsImagePath(path)) {
    if (const Outcome picture = CheckPictureFile(path); !picture) return ShowImageRefusal(path, picture.GetError());
    settings_.imagePath[static_cast<std::size_t>(osc)] = path;
    settings_.page = WtEditorPage::Image;
    return FollowSession();
  }
  // Opened to prove that the file can be read and to learn its size; the reading itself goes by
  // path.
  const Result<platform::InputFile> file = platform::InputFile::Open(path);
  if (!file) return ShowLoadRefusal(file.GetError());
  if (const Outcome size = CheckTableFileSize(file->Size()); !size) return ShowLoadRefusal(size.GetError());
  // A file of exactly kBackgroundReadBytes is still read at once.
  const bool inBackground = file->Size() > OscTables::kBackgroundReadBytes;
  const std::string extension = LowerExtension(path);
  // These already hold frames, so no conversion is passed. An untagged .wav falls through to the
  // conversion list, like .flac and .mp3.
  if (extension == ".wt" || (extension == ".wav" && IsTaggedWavetableWav(path)))
    return ReadTableFile(osc, path, std::nullopt, inBackground);
  if (!IsAudioPath(path)) return ShowLoadRefusal({});
  const ui::Rect loadButton{Bounds().right - 386, Bounds().top + 8, Bounds().right - 256, Bounds().top + 32};
  // The row number is cast to WavetableConversion, so the labels must stay in the order of that
  // enum.
  ShowChoiceList(loadButton, {"Import as Wavetable", "Vocode", "Pitch Splice"}, 0,
                 [this, osc, path, inBackground](int row) {
                   ReadTableFile(osc, path, static_cast<WavetableConversion>(row), inBackground);
                 });
}

void KVWtEditor::ReadTableFile(int osc, const std::string& path, std::optional<WavetableConversion> conversion,
                               bool inBackground) {
  // Nothing is installed on this path yet; the call only starts the read.
  if (inBackground) return tables_->StartReading(osc, path, conversion);
  InstallReadTable(tables_->Read(osc, path, conversion));
}

// A read that ended while another oscillator was chosen is installed into its own, as one undo step of that one.
void KVWtEditor::InstallReadTable(const OscTables::ReadTable& read) {
  if (!read.frames) return ShowLoadRefusal(read.frames.GetError());
  // The switch must come before the install, because ApplyImportedTable works on the session's
  // current oscillator.
  if (read.osc != session_->EditOsc()) Open(read.osc);
  // The lambda reports whether InstallRead took the frames; a false result brings up the general
  // refusal with the supported formats.
  if (!session_->ApplyImportedTable([&] { return static_cast<bool>(tables_->InstallRead(read)); })) ShowLoadRefusal({});
  FollowSession();
}

// Takes the first path with a known extension and ignores the rest: "notes.txt", "a.wav", "b.wav"
// imports a.wav alone, even if that file is then refused.
void KVWtEditor::OnDrop(std::span<const std::string> paths, ui::Point) {
  if (!open_) return;
  for (const std::string& path : paths)
    if (IsImagePath(path) || IsAudioPath(path)) return ImportFile(path);
}

}  // namespace editor
