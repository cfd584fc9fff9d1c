#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "base/use_count.h"
#include "files/instruments/orchestra_library.h"
#include "model/params/param_ids.h"

class ParamLinks;
class Plugin;
class Session;
namespace kvnode {
struct EngineInputs;
}

/// Plays an orchestral library: "Samp Section" adds a section's samples to the sampler, and "Samp Articul" loads every
/// section of another articulation in place of what plays. Loads run one at a time in the background; a request made
/// while one runs waits, and only the latest of its kind is kept: dropped, it would leave the parameters showing a
/// section or an articulation that the sampler does not play.
class Orchestra {
 public:
  static constexpr int kSections = OrchestraLibrary::kMaxSections, kArticulations = OrchestraLibrary::kArticulations;

  Orchestra(Plugin& plugin, kvnode::EngineInputs& inputs, ParamLinks& links, Session& sound)
      : plugin_(plugin), inputs_(inputs), links_(links), sound_(sound) {}

  // Main thread.
  /// Reads the sections of a library, which the sampler's requests then load from; the sampler keeps what it plays.
  /// The number of sections, 0 when the folder holds no library.
  int ScanInstrumentLibrary(const std::string& folder);
  /// Scans the folder and, when it holds a library, loads the section that "Samp Section" chooses, or the first with
  /// the chosen articulation. The number of sections.
  int LoadFolder(const std::string& folder);
  /// Any thread, the audio thread too: for "Samp Section" and "Samp Articul". Waits for nothing.
  void OnParamChange(ParamId id);
  /// Turns waiting requests into loads. Each idle tick.
  void Tick();

  // Any thread but the audio thread.
  /// Empty out of range, or where the section lacks the articulation.
  std::string GetArticulationPath(int section, int articulation) const;
  /// Any thread. Bit n for articulation n of the section; 0 out of range. Reads the masks that each scan publishes
  /// beside the list, so it never waits for the list's lock and never fails for it.
  std::uint8_t SectionArticulationMask(int section) const;
  int SectionCount() const;
  std::string SectionName(int section) const;
  /// The library's sections play in the sampler.
  bool IsActive() const;
  /// A load of the library is waiting or running.
  bool IsBusy() const { return loads_.InUse(); }
  /// The articulation whose sections are in the sampler; -1 for none.
  int CurrentArticulation() const { return currentArticulation_; }
  bool IsSectionLoaded(int section) const;

 private:
  bool IsReady() const;
  /// The sections of the articulation that `sections` marks (bit n for section n) are loaded; with `replace`, in
  /// place of all zones.
  void StartLoad(int articulation, std::uint64_t sections, bool replace);
  void FollowRestoredChoice();

  Plugin& plugin_;
  kvnode::EngineInputs& inputs_;
  ParamLinks& links_;
  Session& sound_;

  mutable std::mutex listMutex_;
  OrchestraLibrary library_;
  /// What the audio thread may read of it.
  std::atomic<int> sectionCount_{0};
  std::array<std::atomic<std::uint8_t>, kSections> masks_{};

  /// Held by a load for the whole of its run.
  std::mutex loadMutex_;
  /// Loads started and not yet finished, or dropped before they ran: each job holds one use for as long as it lives.
  UseCount loads_;
  std::atomic<int> currentArticulation_{-1};
  std::array<std::atomic<bool>, kSections> loaded_{};
  /// Whether the loaded sections, or those being loaded, leave their long samples on disk.
  std::atomic<bool> loadedStreaming_{false};

  // Requests; -1 is none.
  std::atomic<int> pendingSection_{-1}, pendingArticulation_{-1};
  /// "Samp Articul" as the editor thread is to set it, because the chosen section lacks the current one.
  std::atomic<int> articulationToChoose_{-1};
  /// Raised while this object sets the parameters itself.
  std::atomic<bool> settingParams_{false};
  /// The sampler's instrument when a restored library was last followed.
  int followedEpoch_ = -1;
};
