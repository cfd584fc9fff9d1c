#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

class Orchestra;
class Session;
namespace kvnode {
struct EngineInputs;
}

/// Instruments as the user makes them from files: sampler presets, multisamples, mapped folders and exported kits.
/// Main thread.
class InstrumentFiles {
 public:
  InstrumentFiles(kvnode::EngineInputs& inputs, Session& sound, Orchestra& orchestra);

  /// Writes what the sampler holds as a sampler preset (.kvp). Fails for an empty sampler.
  Outcome SaveInstrumentAsPreset(const std::string& path);
  /// Loads a sampler preset, an instrument file or an audio file into the sampler in the background; false when no
  /// load was started. A file that fails changes nothing. `landed`, when given, runs on the loading thread once an
  /// instrument or audio file is in place.
  bool StartInstrumentLoad(const std::string& path, std::function<void()> landed = {});
  /// Scans a folder: an orchestral library is loaded as such, any other folder of samples is mapped to SFZ files and
  /// the first of them is loaded. The number of instruments found.
  int LoadFolder(const std::string& folder);
  /// The same in the background, after any load under way, for a folder may hold thousands of files to read. `found`
  /// gets the number of instruments on the loading thread, or `kScanDropped` once the scan is dropped unrun, as a
  /// newer load, a restored sound or a sampler preset drops it, or the closing instrument.
  void StartFolderScan(const std::string& folder, std::function<void(int found)> found);
  static constexpr int kScanDropped = -1;
  /// Decodes an impulse response in the background and gives it to the sampler's own convolution, unless another was
  /// asked for meanwhile or the sound was replaced. A file without sound is reported as a failed load. `installed`
  /// runs on the loading thread once the response is in place.
  void StartImpulseLoad(const std::string& path, std::function<void()> installed = {});
  /// The same for the reverb's impulse response, which its "IR Mix" blends in. `installed` runs on the loading
  /// thread once the response is in place.
  void StartReverbImpulseLoad(const std::string& path, std::function<void()> installed = {});
  /// Takes the reverb's impulse response away.
  void ClearReverbImpulse();
  /// Empties the sampler: its zones, its own sample and its pieces. Refused, changing nothing, while a load runs.
  bool ClearSampler();
  /// Takes every zone off the keyboard, after any load under way; the sampler's own sample and its pieces stay, to be
  /// sliced or mapped again. A newer load leaves it be; a restored sound or a sampler preset drops it, and the failed
  /// loads then say `kClearKeyboardDropped`.
  void ClearKeyboard();
  static constexpr std::string_view kClearKeyboardDropped = "Clear Kbd was dropped for the sound loaded meanwhile";

  /// One zone for each audio file that can be read, rooted where the file says or at the pitch it plays, spread over
  /// the keyboard; all in the background. When none can be read the load fails and nothing changes. False when no
  /// load was started. `landed`, when given, runs on the loading thread once the zones replace what the sampler held.
  bool BuildMultisampleFromFiles(const std::vector<std::string>& paths, std::function<void()> landed = {});
  /// Writes an SFZ file beside the samples of the folder for each instrument among them (files named like
  /// "Piano_C4.wav" or "Piano 60.wav" belong together), and with `load` loads the first. The number written.
  int AutoMapFolderToSfz(const std::string& folder, bool load);
  /// The zones' samples, each as far as it plays, in a folder beside the SFZ file that maps them. The result is the
  /// status shown to the user.
  std::string ExportSfzKit(const std::string& path);
  /// The same in the background, after any load under way, for every sample is written out; `TakeExportNotice` then
  /// gives its status.
  void StartSfzKitExport(const std::string& path);
  /// The status of the last export that has finished, once; empty otherwise.
  std::string TakeExportNotice();

 private:
  kvnode::EngineInputs& inputs_;
  Session& sound_;
  Orchestra& orchestra_;
  struct ExportNotice;
  std::shared_ptr<ExportNotice> exportNotice_;
};
