#include "editor/oscillator/osc_wave_display.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "files/wavetables/wavetable_file.h"
#include "model/params/param_families.h"
#include "platform/files.h"
#include "plugin/session/job_runner.h"
#include "plugin/undo/undo_history.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {
namespace {

/// The kinds of file that an oscillator takes.
enum class DroppedKind { Other, Wavetable, Audio };

DroppedKind KindOfDrop(const std::string& path) {
  const std::string lower = ToLower(path);
  const std::size_t dot = lower.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : lower.substr(dot);
  if (extension == ".wt") return DroppedKind::Wavetable;
  if (extension == ".wav")
    return lower.ends_with("_wt.wav") || IsTaggedWavetableWav(path) ? DroppedKind::Wavetable : DroppedKind::Audio;
  return extension == ".mp3" || extension == ".flac" ? DroppedKind::Audio : DroppedKind::Other;
}

bool IsFollowSource(int source) { return source == 4 || source == 5; }

}  // namespace

// A wavetable becomes the oscillator's own table and plays from its first frame; a wavetable file that cannot be read
// changes nothing, while a tagged WAV that fails as a table is tried as a sample.
bool OscWaveDisplay::ImportWavetable(const std::string& path, bool keepFollow, bool samplesIfRefused) {
  return ReadTable(path, std::nullopt, keepFollow, samplesIfRefused);
}

// The analysis may fail, as for a sound without a pitch; the oscillator then plays what it played and says why.
bool OscWaveDisplay::ConvertAudio(const std::string& path, int row) {
  static constexpr WavetableConversion kConversions[] = {WavetableConversion::Wavetable, WavetableConversion::Vocode,
                                                         WavetableConversion::PitchSplice};
  if (!Context().Links().tables) return false;
  ReadTable(path, kConversions[std::clamp(row, 0, 2)], true, false);
  return true;
}

// A large file is read away from the window's thread, and one past the limit refused at once; the oscillator plays as
// before until a table is in.
bool OscWaveDisplay::ReadTable(const std::string& path, std::optional<WavetableConversion> conversion, bool keepFollow,
                               bool samplesIfRefused) {
  OscTables& tables = *Context().Links().tables;
  const Result<platform::InputFile> file = platform::InputFile::Open(path);
  if (const Outcome size = file ? CheckTableFileSize(file->Size()) : Outcome(); !size)
    return FinishRead({osc_, path, size.GetError()}, conversion.has_value(), keepFollow, samplesIfRefused);
  if (file && file->Size() > OscTables::kBackgroundReadBytes) {
    awaitedTable_ = {true, conversion.has_value(), keepFollow, samplesIfRefused};
    tables.StartReading(osc_, path, conversion);
    ShowNotice("Loading...");
    return true;
  }
  return FinishRead(tables.Read(osc_, path, conversion), conversion.has_value(), keepFollow, samplesIfRefused);
}

bool OscWaveDisplay::FinishRead(const OscTables::ReadTable& read, bool converted, bool keepFollow,
                                bool samplesIfRefused) {
  const Outcome loaded = Context().Links().tables->InstallRead(read);
  if (loaded) return TakeTable(keepFollow);
  const std::string_view what =
      converted ? "The sound could not be made into a wavetable: " : "The wavetable could not be loaded: ";
  ShowNotice(std::string(what) + loaded.GetError().message + " The oscillator plays as before.");
  if (!samplesIfRefused) return false;
  ImportSamples({read.path});
  return true;
}

void OscWaveDisplay::FollowTableRead() {
  if (!awaitedTable_.waiting || !Context().Links().tables) return;
  const std::optional<OscTables::ReadTable> read = Context().Links().tables->TakeReadTable(osc_);
  if (!read) return;
  const AwaitedTable awaited = std::exchange(awaitedTable_, {});
  FinishRead(*read, awaited.converted, awaited.keepFollow, awaited.samplesIfRefused);
}

// A table that was installed plays from its first frame, as a table unless a following source follows it.
bool OscWaveDisplay::TakeTable(bool keepFollow) {
  const PageLinks& links = Context().Links();
  if (links.params) {
    const auto n = static_cast<std::size_t>(osc_);
    {
      const std::optional<UseCount::Use> quiet =
          links.history ? std::optional(links.history->Suppress()) : std::nullopt;
      if (links.params->Plain(kOscIds.wtPos[n]) != 0) links.params->SetPlain(kOscIds.wtPos[n], 0);
      if (!keepFollow && links.params->Index(kOscIds.source[n]) != 0) links.params->SetPlain(kOscIds.source[n], 0);
    }
    // The load's own step, just recorded, holds these too, so that a redo plays the table from its first frame.
    if (links.history)
      for (const ParamId id : {kOscIds.wtPos[n], kOscIds.source[n]}) links.history->RefreshUndoStepParam(id);
  }
  awaitedSamples_ = {};  // the table comes after the samples, and stays
  ShowNotice({});
  return true;
}

// The samples load in the background. The oscillator switches to them once they are in, following a granular source;
// files that cannot be read leave it playing what it played.
void OscWaveDisplay::ImportSamples(std::vector<std::string> paths) {
  const PageLinks& links = Context().Links();
  if (!links.voiceSamples.loadOsc || !links.voiceSamples.osc || paths.empty()) return;
  awaitedSamples_ = {true, links.voiceSamples.osc(osc_).get()};
  links.voiceSamples.loadOsc(osc_, std::move(paths));
  ShowNotice("Loading sample\u2026");
}

void OscWaveDisplay::FollowSampleLoad() {
  const PageLinks& links = Context().Links();
  if (!awaitedSamples_.waiting || !links.voiceSamples.osc) return;
  const bool arrived = links.voiceSamples.osc(osc_).get() != awaitedSamples_.before;
  if (!arrived && links.jobs && links.jobs->AnyPending()) return;
  awaitedSamples_ = {};
  if (!arrived) return ShowNotice("The sample could not be read; the oscillator plays as before");
  ShowNotice({});
  if (!links.params) return;
  const ParamId source = kOscIds.source[static_cast<std::size_t>(osc_)];
  const int to = IsFollowSource(links.params->Index(source)) ? 5 : 1;
  if (links.params->Index(source) != to) links.params->SetPlain(source, to);
}

// A notice is not timed: "Loading" lasts as long as the load, and a failure until the user next presses on the display
// or drops on it, so that a reason is never gone before it is read.
void OscWaveDisplay::ShowNotice(std::string text) {
  notice_ = std::move(text);
  SetDirty();
}

void OscWaveDisplay::DismissNotice() {
  if (!awaitedSamples_.waiting && !notice_.empty()) ShowNotice({});
}

void OscWaveDisplay::SetImportsFiles(bool imports) {
  importsFiles_ = imports;
  if (!imports) pendingAudio_.clear();
  SetDirty();
}

void OscWaveDisplay::OnDrop(std::span<const std::string> paths, ui::Point) {
  const PageLinks& links = Context().Links();
  if (!links.tables || paths.empty()) return;
  DismissNotice();
  pendingAudio_.clear();
  SetDirty();
  if (paths.size() == 1 && links.openDroppedFile && links.openDroppedFile(paths.front())) return ShowNotice({});
  if (!importsFiles_) return;
  std::vector<std::string> wavetables, audio;
  for (const std::string& path : paths) {
    const DroppedKind kind = path.empty() ? DroppedKind::Other : KindOfDrop(path);
    if (kind == DroppedKind::Other) continue;
    (kind == DroppedKind::Wavetable && ToLower(path).ends_with(".wt") ? wavetables : audio).push_back(path);
  }
  if (wavetables.empty() && audio.empty())
    return ShowNotice("Drop a wavetable (.wt, .wav) or a sample (.wav, .flac, .mp3)");
  // One file: a wavetable if it is one; a sound waits for the choice of how it is taken. Files that it does not take
  // are left out before counting, so that a sound dropped with, say, its notes still asks how it is to be taken.
  if (wavetables.size() + audio.size() == 1) {
    const std::string& path = wavetables.empty() ? audio.front() : wavetables.front();
    if (KindOfDrop(path) == DroppedKind::Wavetable) {
      ImportWavetable(path, true, wavetables.empty());
      return;
    }
    pendingAudio_ = path;
    choiceHover_ = 1;
    return SetDirty();
  }
  // Several: the audio files become the samples that the table position chooses among; .wt files alone, a table.
  if (!audio.empty()) return ImportSamples(std::move(audio));
  ImportWavetable(wavetables.front(), false);
}

}  // namespace editor
