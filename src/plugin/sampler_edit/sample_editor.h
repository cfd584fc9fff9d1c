#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/relaxed.h"
#include "base/result.h"
#include "plugin/sampler_edit/sample_edit_history.h"
#include "plugin/sampler_edit/sampler_edit_parts.h"

namespace kvnode {
struct Zone;
struct ZoneSet;
}  // namespace kvnode

/// The destructive edits of the sampler's single sample, with their undo and redo. Each edit runs in the background,
/// after those asked for before it, and installs its result as the sampler's only zone.
class SampleEditor {
 public:
  static constexpr double kLongestCopySeconds = 120;
  /// What the user is told of an edit that could not be made.
  static constexpr std::string_view kEditOutOfMemory =
      "Not enough memory for that sample edit - the sample is unchanged";
  static constexpr std::string_view kEditFailed = "The sample edit failed - the sample is unchanged";
  static constexpr std::string_view kEditUnreadable =
      "Could not read the whole sample from its file to edit it - the sample is unchanged";
  /// An edit asked for a sample that another sound, restored or loaded meanwhile, replaced before it ran.
  static constexpr std::string_view kEditDropped = "The sample edit was dropped for the sound loaded meanwhile";

  explicit SampleEditor(const SamplerEditParts& parts) : parts_(parts) {}

  // Main thread.
  /// The sampler plays one sample that can be edited.
  bool HasSampleData();
  /// Edits are offered: a single sample, and no load under way.
  bool CanEdit();
  /// Takes the markers now; the edit follows in the background. Undo and redo are kinds of edit.
  void StartSampleEdit(SampleEditKind kind, double a, double b);
  /// Copies the frames between the markers `a` and `b` to the clipboard that all instances share; returns their
  /// number, or 0 when the range is under 16 frames or over two minutes.
  int CopySampleRange(double a, double b);
  bool CanUndoSampleEdit();
  bool CanRedoSampleEdit();
  static bool HasSampleClipboard();
  /// At every idle tick: moves the markers where the last edit put them.
  void ApplyPendingMarkers();
  /// Puts Start and End at the ends of the sample, as a trim leaves them; the host hears of it, the undo history does
  /// not, as the trim is undone by its own undo.
  void MoveMarkersToEnds();

  /// Any thread. The process-wide clipboard.
  static EditedSample Clipboard();
  /// Any thread. Empties the process-wide clipboard, which otherwise lasts as long as the process: what one instance
  /// copied, the next one opened may paste. Tests start from an empty one.
  static void EmptySampleClipboard();

 private:
  struct Job {
    SampleEditRequest request;
    SampleMarkers markers;
    int generation = 0;
  };

  Outcome Run(const Job& job);
  /// The sample that edits would change: the single zone's, or with none the user's own sample, which a cleared
  /// keyboard keeps. With several zones, the first one's.
  std::shared_ptr<const void> EditedIdentity(const kvnode::ZoneSet& set) const;
  /// With `mutex_` held. The history belongs to the sample there now.
  bool HistoryIsCurrent();
  /// With `mutex_` held. The sample as the sampler plays it now; a change that is not ours starts the history again.
  std::optional<EditedSample> CurrentSample();
  /// With at most one zone: that zone's whole sample, or with none the user's own; empty when it has none.
  std::optional<EditedSample> SampleOf(const kvnode::ZoneSet& set) const;
  /// False when another sound replaced the sample meanwhile, which keeps what it brought.
  bool Install(const EditedSample& sample);

  SamplerEditParts parts_;
  std::mutex mutex_;  // Everything below.
  SampleEditHistory history_;
  /// The sample that the history belongs to, as the sampler holds it; kept alive so that it cannot be mistaken.
  std::shared_ptr<const void> known_;
  int generation_ = 0;
  std::optional<SampleMarkers> pendingMarkers_;
  Relaxed<bool> markersPending_;
};

/// The sample that a single zone plays, as it identifies itself; null for none.
std::shared_ptr<const void> SampleIdentity(const kvnode::Zone& zone);
