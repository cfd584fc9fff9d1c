#pragma once

#include <functional>
#include <string>

#include "plugin/sampler_edit/sample_edit.h"
#include "plugin/sampler_edit/sample_editor.h"

class SamplerEditing;

namespace ui {
class Control;
}

namespace editor {

class ParamEdits;

/// What the sample view's menu and the sampler's toolbar do to the sample: edits, slicing, chopping and mapping.
/// Whatever is refused says why on the view's status line.
class SampleActions {
 public:
  static constexpr int kMostQuestionText = 320;
  /// What a refused action says while a load replaces the zones.
  static constexpr const char* kLoadUnderWay = "A load is under way: try again in a moment";

  SampleActions(ParamEdits* params, SamplerEditing* editing, std::function<void(std::string)> report)
      : params_(params), editing_(editing), report_(std::move(report)) {}

  bool Present() const { return params_ && editing_; }
  // What may be done now.
  /// A single sample that can be edited, and no load under way.
  bool CanEdit() const;
  /// Start and End frame a range; `notWhole` asks that it is not the whole sample.
  bool HasRange(bool notWhole) const;
  /// Zones, pieces, or the sample that a cleared keyboard keeps: there is something to show.
  bool HasZonesOrPieces() const;
  bool HasPieces() const;
  bool Busy() const;

  // The destructive edits; undo and redo are edits too.
  void Edit(SampleEditKind kind, double gainDb = 0);
  void Copy();
  void CutOrDelete(bool copyFirst);
  void Paste();
  void Trim();

  /// Slicing as the slice command asks: `sensitivity` above 0 cuts at the hits, -N into N pieces, -1 as the chop
  /// request says. Asks first when it would replace an instrument's zones. `owner` hosts the question.
  void Slice(ui::Control& owner, double sensitivity, double minGapMs);
  /// The tempo that grids are cut to: the sample's own when it is clear, else the host's.
  void UpdateTempo(double hostBpm);
  double TempoBpm() const { return tempoBpm_; }
  bool TempoDetected() const { return tempoDetected_; }
  bool useHostTempo = false;
  void ChopToGrid(ui::Control& owner, double beats);
  void RandomChop(ui::Control& owner, int pieces);

  void StartLiveChop();
  /// Cuts at the taps and ends live chop once the cutting has started.
  void FinishLiveChop(ui::Control& owner);
  void MapPiecesToPads();
  /// One zone over the keyboard: piece `slice`, or the whole sample for -1.
  void MapToWholeKeyboard(int slice);

  /// After KEY/B made zone `zone` the only one, and said so: the matrix selects it, and the line tells of that mapping.
  std::function<void(int zone)> onKeyBMapped;
  /// After a slicing has started: the page goes back to its EDIT mode.
  std::function<void()> onSliceStarted;

 private:
  void Report(std::string text) const {
    if (report_) report_(std::move(text));
  }
  void StartSlice(double sensitivity, double minGapMs);

  ParamEdits* params_;
  SamplerEditing* editing_;
  std::function<void(std::string)> report_;
  double tempoBpm_ = 120;
  bool tempoDetected_ = false;
};

}  // namespace editor
