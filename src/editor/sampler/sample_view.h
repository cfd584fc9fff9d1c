#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"
#include "model/params/param_ids.h"

class InstrumentFiles;
class SamplerEditing;
struct EditedSample;

namespace editor {

class ParamEdits;

/// The outline of a sample at a fixed resolution: the lowest and highest value of each bucket of frames, both
/// channels together. A view of any width draws from it without touching the frames again.
struct SampleOutline {
  static constexpr int kBuckets = 4096;

  std::vector<float> low, high;
  std::int64_t frames = 0;

  static SampleOutline Of(const EditedSample& sample);
  bool Empty() const { return frames <= 0 || low.empty(); }
  /// The extremes of the buckets that cover `from`..`to` (0..1 of the sample).
  std::pair<float, float> Range(double from, double to) const;
};

/// The markers of the sample view, in the order of their parameters.
enum class SampleMarker { Start, End, LoopStart, LoopEnd, None };

/// The SAMPLER page's large waveform: the sample of the sampler with its start, end and loop markers, which the
/// pointer drags. Files dropped on it are loaded into the sampler; what it reports shows on its own status line for a
/// while. It reads the sample again only when told that the zones changed.
class SampleView : public Widget {
 public:
  static constexpr float kGrabDistance = 7;
  static constexpr std::int64_t kMessageMs = 2600;
  static constexpr int kPlayheadMs = 33, kQuietTicks = 30;

  SampleView(EditorContext& context, ParamEdits* params, SamplerEditing* editing, InstrumentFiles* instruments);

  /// Reads the sample again, after a load or an edit.
  void ZonesChanged();
  /// The name of what the sampler plays, shown at the view's top right.
  void SetName(std::string name);
  const std::string& Name() const { return name_; }
  /// Redraws for a marker that moved.
  void ParamChanged(ParamId id);
  /// A status line, shown for `kMessageMs`.
  void ShowMessage(std::string text);
  const std::string& Message() const { return message_; }
  const SampleOutline& Outline() const { return outline_; }
  std::int64_t Playhead() const { return playhead_; }
  /// Shows where the preview or live chop plays, until it stops. Only the editor starts them, so nothing is asked of
  /// the plug-in while none plays.
  void FollowPlayhead() { followPlayhead_ = true; }

  /// Where a marker is drawn, and which of them a press at `x` takes.
  float MarkerX(SampleMarker marker) const;
  SampleMarker MarkerAt(float x) const;
  SampleMarker Grabbed() const { return grabbed_; }
  /// The pieces view: the sample is sliced and "Samp Slice Mode" is on. A click plays the piece under it.
  bool ShowsPieces() const;
  /// The piece at `x`, -1 for none; the one last clicked.
  int PieceAt(float x) const;
  int SelectedPiece() const { return selectedPiece_; }
  /// The pieces' first and last frames.
  const std::vector<std::pair<int, int>>& Pieces() const { return pieces_; }
  /// Loads one file, or makes a multisample of several audio files.
  void OpenDroppedFiles(std::span<const std::string> paths);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnDrop(std::span<const std::string> paths, ui::Point) override;
  ui::Cursor CursorAt(ui::Point pos) const override;

 private:
  ui::Rect WaveArea() const;
  void DrawPieces(ui::Canvas& canvas, const ui::Rect& area) const;
  void DrawMarkers(ui::Canvas& canvas, const ui::Rect& area) const;
  double FractionAt(float x) const;

  ParamEdits* params_;
  SamplerEditing* editing_;
  InstrumentFiles* instruments_;
  SampleOutline outline_;
  std::vector<std::pair<int, int>> pieces_;
  int selectedPiece_ = -1;
  SampleMarker grabbed_ = SampleMarker::None;
  /// The frame that the preview or live chop plays, as last drawn; -1 none.
  std::int64_t playhead_ = -1;
  bool followPlayhead_ = false;
  int quietTicks_ = 0;  ///< Since the playhead was last seen; a preview takes a few frames to start.
  std::string message_;
  std::string name_;
  std::int64_t messageUntil_ = 0;
};

}  // namespace editor
