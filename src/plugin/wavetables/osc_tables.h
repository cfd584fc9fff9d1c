#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/wavetables/audio_conversion.h"

class Ostralune;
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

  explicit OscTables(Ostralune& plugin) : plugin_(plugin) {}

  /// A .wt file or a WAV file tagged as a wavetable becomes the oscillator's table, which it then plays. A file that
  /// cannot be read, or any other audio file, changes nothing.
  Outcome LoadWavetableFile(int osc, const std::string& path);
  /// The same from any audio file.
  Outcome ConvertAudioToWavetable(int osc, const std::string& path, WavetableConversion conversion);

  /// What the wavetable editor works on: 256 frames of 2048 samples, or nothing.
  std::vector<float> EditTable(int osc) const;
  void SetEditTable(int osc, std::vector<float> table);
  /// The oscillator plays the edit table as it was last installed.
  bool IsEditorLive(int osc) const;
  void SetEditorLive(int osc, bool live);
  /// Makes the edit table the oscillator's, without its offset, and lets the oscillator play it. Unless recording is
  /// suppressed, that is one undo step. False without a whole edit table.
  bool InstallOscEditTable(int osc);
  /// The edit table as a 32-bit float wavetable WAV file.
  Outcome WriteWavetableWav(int osc, const std::string& path) const;

  /// Any thread but the audio thread. Up to 256 frames of 512 samples for the displays, back to back.
  void PublishOscPreview(int osc, std::span<const float> frames);
  /// The frames last published; empty before any.
  std::vector<float> OscPreview(int osc) const;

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
  };

  /// Makes the frames the oscillator's table and the wave that it plays.
  void Install(int osc, std::span<const float> frames, std::string name, bool asEdited);
  void PreviewTable(int osc);
  void ChooseOwnTable(int osc);

  Ostralune& plugin_;
  mutable std::mutex mutex_;
  std::array<bool, kOscs> live_{};
  std::array<PreviewBuffer, kOscs> previews_;
  std::array<EditorNotice, kOscs> notices_;
};
