#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/wavetables/audio_conversion.h"
#include "model/wavetable/wavetable.h"
#include "plugin/wavetables/wt_edit_doc.h"

class Plugin;
class Session;
class UndoHistory;
namespace kvnode {
struct EngineInputs;
}
class OscillatorSnapshot;

/// Puts wavetables into the oscillators: from files, from audio, and from the wavetable editor's edit table. Keeps the
/// frames that the oscillator displays draw, and tells the wavetable editor when its oscillator got another table.
///
/// Main thread, unless said otherwise. Oscillators outside 0..2 are refused.
class OscTables {
 public:
  static constexpr int kOscs = 3;
  static constexpr int kEditFrames = 256, kEditFrameSize = 2048;
  static constexpr std::size_t kEditTableSamples = std::size_t{kEditFrames} * kEditFrameSize;
  static constexpr int kPreviewFrameSize = 512, kMaxPreviewFrames = 256;

  OscTables(Plugin& plugin, kvnode::EngineInputs& inputs, Session& sound, UndoHistory& history)
      : plugin_(plugin), inputs_(inputs), sound_(sound), history_(history) {}
  /// No read that is still running installs anything after this.
  ~OscTables();

  /// A .wt file or a WAV file tagged as a wavetable becomes the oscillator's table, which it then plays. A file that
  /// cannot be read, or any other audio file, changes nothing.
  Outcome LoadWavetableFile(int osc, const std::string& path);
  /// The same from any audio file.
  Outcome ConvertAudioToWavetable(int osc, const std::string& path, WavetableConversion conversion);

  /// What a read in the background made of a file, or why it made nothing.
  struct ReadTable {
    int osc = 0;
    std::string path;
    Result<WavetableFrames> frames = Error{};
  };
  /// Reads a wavetable file, or with a conversion any audio file, on the sound's job runner, so that a large file does
  /// not hold up the window; `TakeReadTable` hands over what it made. A new read for the oscillator overtakes one still
  /// running, a read for another leaves it be, and a sound applied meanwhile cancels it.
  void StartReading(int osc, std::string path, std::optional<WavetableConversion> conversion);
  /// The same read at once, on the calling thread.
  ReadTable Read(int osc, const std::string& path, std::optional<WavetableConversion> conversion) const;
  /// Files larger than this are best read with `StartReading`; a table of 256 frames (2 MiB) takes a few milliseconds.
  static constexpr std::uint64_t kBackgroundReadBytes = 4 << 20;
  /// A read that has ended, once, the latest of its oscillator; with `osc`, only a read for that oscillator.
  std::optional<ReadTable> TakeReadTable(std::optional<int> osc = std::nullopt);
  /// Makes a read's frames the oscillator's table, as the two loads above do; the error of a read that failed.
  Outcome InstallRead(const ReadTable& read);

  /// What the wavetable editor works on: 256 frames of 2048 samples, or nothing.
  std::vector<float> EditTable(int osc) const;
  void SetEditTable(int osc, std::vector<float> table);
  /// Changes the edit table in place, holding the lock of the sound's documents; `edit` takes no other lock.
  void EditEditTable(int osc, const std::function<void(std::vector<float>& table)>& edit) const;
  /// Empties the edit table; the oscillator keeps playing what was installed last.
  void DropEditTable(int osc);
  /// What the oscillator plays now, read at 256 positions as whole frames of 2048 samples; samples that are not
  /// finite become 0. The library's table may be loaded for it.
  std::vector<float> ReadPlayingTable(int osc) const;

  /// The layers and base table of the oscillator's editor document (clamped to 0..2).
  WtEditDoc& Doc(int osc) { return docs_[static_cast<std::size_t>(std::clamp(osc, 0, kOscs - 1))]; }
  const WtEditDoc& Doc(int osc) const { return docs_[static_cast<std::size_t>(std::clamp(osc, 0, kOscs - 1))]; }
  /// An id for a new layer; shared by the three oscillators.
  int TakeLayerId() { return nextLayerId_++; }
  /// Drops the oscillators' layers (all three for a negative `osc`) and, unless `keepLive` and the oscillator plays
  /// its edit table, the edit table too; an open editor is told, and forgets their history.
  void ResetOscDocs(int osc, bool keepLive);
  /// The oscillator plays the edit table as it was last installed.
  bool IsEditorLive(int osc) const;
  /// The engine holds a table of the oscillator's own, which its wave "EditorLive" plays.
  bool HasOwnTable(int osc) const;
  void SetEditorLive(int osc, bool live);
  /// Makes the edit table the oscillator's, without its offset, and lets the oscillator play it. Unless recording is
  /// suppressed, that is one undo step. False without a whole edit table.
  bool InstallOscEditTable(int osc);
  /// The edit table as a 32-bit float wavetable WAV file.
  Outcome WriteWavetableWav(int osc, const std::string& path) const;

  /// Any thread but the audio thread. Up to 256 frames of 512 samples for the displays, back to back: those of the
  /// table that the oscillator has now, however it came there (an edit, a load, a restored state, an undo step).
  std::vector<float> OscPreview(int osc) const;
  /// Rises whenever the frames change, so that a display copies them only then.
  int OscPreviewVersion(int osc) const;
  /// The name of the oscillator's own table, the stem of the file that it came from; empty for a drawn one.
  std::string OscTableName(int osc) const;

  /// Tells an open wavetable editor that the oscillator's table changed under it; with `keepLive`, an edit table that
  /// the oscillator plays stays. Any thread.
  void NotifyWtEditor(int osc, bool keepLive);
  struct EditorNotice {
    int count = 0;  ///< Rises with each notice.
    bool keepLive = false;
  };
  EditorNotice LastEditorNotice(int osc) const;

 private:
  struct PreviewBuffer {
    std::array<std::vector<float>, 2> halves;
    int active = 0;
    int version = 0;
  };

  /// Makes the frames the oscillator's table and the wave that it plays.
  void Install(int osc, std::span<const float> frames, std::string name, bool asEdited);
  /// Draws the frames again when the oscillator's table is another than the one they were drawn from.
  void FollowActiveTable(int osc) const;
  /// True when it changed the wave or the source.
  bool ChooseOwnTable(int osc);

  Plugin& plugin_;
  kvnode::EngineInputs& inputs_;
  Session& sound_;
  UndoHistory& history_;
  mutable std::mutex mutex_;
  std::array<bool, kOscs> live_{};
  mutable std::array<PreviewBuffer, kOscs> previews_;
  mutable std::array<std::weak_ptr<const Wavetable>, kOscs> previewed_;
  mutable std::array<bool, kOscs> previewedAny_{};
  std::array<EditorNotice, kOscs> notices_;
  std::array<WtEditDoc, kOscs> docs_;
  int nextLayerId_ = 1;
  std::mutex readMutex_;
  std::array<std::optional<ReadTable>, kOscs> readTables_;
};
