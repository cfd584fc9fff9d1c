#pragma once

#include "base/result.h"
#include "model/params/param_ids.h"
#include "plugin/sampler_edit/sampler_edit_parts.h"

#include <string>

/// Writes the sampler's zones and pieces as files, and hands a pad's sound to the oscillators and the noise
/// generator. Every file goes through a ".tmp" file that is then renamed; names taken from files are made safe, so
/// they never steer where a file goes.
class SampleExports {
 public:
  static constexpr int kPadBits = 24;

  explicit SampleExports(const SamplerEditParts& parts) : parts_(parts) {}

  // Main thread, or a worker.
  /// Every piece that sits alone on one key, by key, as "<source>_001.wav" and on. The number written.
  int ExportChops(const std::string& folder);
  /// What zone n plays of its sample, at 16, 24 or 32 (float) bits.
  bool WriteZoneSampleWav(int zone, const std::string& path, int bits);
  /// "Exports/Pads" in the user data folder, made when missing; empty without that folder.
  std::string GetPadExportFolder();
  /// The zone's sound as a wavetable in the library's "Pads" folder; the path written. The error says why only where
  /// the user can act on it: a library with no index left for the file.
  Result<std::string> ExportPadWavetables(int zone, const std::string& padName);
  /// The zone's sound as the noise generator's sample, which it then plays.
  bool SendPadToMiniSampler(int zone, const std::string& padName);
  /// The zone's sound as the oscillator's wavetable, or as its sample, which it then plays.
  Outcome SendPadToOscillator(int zone, int osc, bool asWavetable, const std::string& padName);
  /// The file name, without its extension, of the loaded instrument or sample; empty when none.
  std::string LoadedSourceStem();

 private:
  /// "<source> - <pad>.wav", made safe.
  std::string PadFileName(const std::string& padName);
  /// That file in the pad folder, written; empty on failure.
  std::string WritePadWav(int zone, const std::string& padName);
  /// Sets a choice as the user's edit, when it differs.
  void PlayFrom(ParamId id, int value);

  SamplerEditParts parts_;
};
