#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/use_count.h"
#include "plugin/undo/edit_run.h"
#include "plugin/undo/oscillator_snapshot.h"
#include "plugin/undo/undo_parts.h"

class SoundSnapshot;

/// The last states of the sound. A step holds the sound as it was after the action that it is named for, so a step is
/// recorded after the change is made. The oldest step is the base, and cannot be undone. Main thread.
class UndoHistory {
 public:
  static constexpr int kMaxSteps = 64;

  explicit UndoHistory(UndoParts parts);
  /// What the steps read and put back, for the edits that take an oscillator's snapshot before they change it.
  const UndoParts& Parts() const { return parts_; }
  ~UndoHistory();

  /// Starts again from the sound as it is, even while recording is suppressed.
  void ResetUndoHistory(std::string_view label = "Preset");
  /// The same, as soon as no load is under way. Another instrument in the sampler does this by itself.
  void ResetAfterLoads(std::string_view label) { pendingResetLabel_ = label; }
  /// Gives the base the preset's name and path as a file action left them, which it sets after the sound is in. Only
  /// while the base is the one step.
  void RefreshBaseUndoNames();
  /// Gives an empty history its base.
  void StartIfEmpty();

  /// While the result lives, nothing is recorded.
  UseCount::Use Suppress() { return suppressions_.Begin(); }
  bool IsSuppressed() const;

  /// A new step after the current one; what could be redone is dropped.
  void PushUndoStep(std::string_view label);
  /// A new step that has also replaced an oscillator's table and samples, which were `before`.
  void PushOscillatorStep(std::string_view label, int osc, OscillatorSnapshot before);
  /// After an edit of routes, shapes, patterns or zones. With `merge`, edits in quick succession make one step.
  void PushMatrixUndoStep(bool merge = true);
  /// After the user's edit of a parameter.
  void PushParamStep(ParamId id);
  /// Writes into the current step a value that followed from its action.
  void RefreshUndoStepParam(ParamId id);

  // Each does nothing where there is no such step.
  void Undo() { JumpToUndoStep(cursor_ - 1); }
  void Redo() { JumpToUndoStep(cursor_ + 1); }
  void JumpToUndoStep(int position);

  int Count() const { return static_cast<int>(steps_.size()); }
  /// The position of the current step; -1 while there is none.
  int Cursor() const { return cursor_; }
  /// Empty where there is no step.
  std::string UndoLabelAt(int position) const { return Holds(position) ? steps_[position].label : std::string(); }

  /// At every idle tick: catches up with what loads and the audio thread have changed. A step cannot hold samples, so
  /// another instrument in the sampler (loaded, cleared or from a sampler preset) starts the history again as "Sampler
  /// Load"; slices and other zone edits keep the samples and are steps of their own.
  void Tick();

 private:
  struct Step {
    std::string label;
    std::unique_ptr<SoundSnapshot> sound;
    int osc = 0;
    /// What that oscillator holds on the other side of this step; null when the step left the oscillators alone.
    std::unique_ptr<OscillatorSnapshot> otherSide = nullptr;
  };

  bool Holds(int position) const { return position >= 0 && position < Count(); }
  void Cross(Step& step);
  void Append(std::string_view label);
  void Record(const EditRun::Edit& edit, std::string_view label);

  UndoParts parts_;
  std::deque<Step> steps_;
  int cursor_ = -1;
  EditRun run_;
  UseCount suppressions_;
  std::optional<std::string> pendingResetLabel_;
};
