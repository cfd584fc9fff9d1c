#pragma once

#include <vector>

#include "editor/passes/gl_waterfall.h"
#include "ui/canvas.h"

namespace editor {

/// Where the four views and the frame strip lie in the editor's bounds.
struct WtViewLayout {
  explicit WtViewLayout(const ui::Rect& bounds);
  ui::Rect perspective, top, frame, overview, strip, stripLeft, stripRight;
  /// Cell k 0..12 of the frame strip.
  ui::Rect StripCell(int k) const;
  static constexpr int kStripCells = 13;
};

/// What the views draw, taken from the edit table when it changes.
struct WtViewData {
  std::vector<float> table;  ///< 256 x 2048, or empty.
  int selFrame = 0;
  int rangeStart = 0, rangeEnd = 255;
  bool rangeShown = false;
  /// How the perspective view is turned: radians, and a zoom of 0.45..2.6.
  float viewYaw = 0.62f, viewPitch = 0.52f, viewZoom = 1;
  /// The frame view shows the selected frame's spectrum instead of its wave.
  bool spectrum = false;
  bool frameInScope = true;
};

/// The table seen from above: 64 x 64 cells coloured by level, the range and the selected frame marked.
struct WtTopView {
  static void Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data);
  /// The frame under a point of the view.
  static int FrameAt(const ui::Rect& rect, float y);
};

/// The selected frame as a wave.
struct WtFrameView {
  static void Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data);
};

/// The selected frame's harmonics 1..1023 on a logarithmic axis, +6 to -90 dB, for drawing levels into.
struct WtHarmonicView {
  /// Where the harmonics lie inside the frame view.
  static ui::Rect Area(const ui::Rect& frameView);
  static void Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data);
};

/// The table from the side: each fourth frame's largest and smallest sample.
struct WtOverview {
  static void Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data);
  static int FrameAt(const ui::Rect& rect, float x);
};

/// Thirteen frames around the selected one, with arrows.
struct WtFrameStrip {
  static int FirstFrame(int selFrame);
  static void Draw(ui::Canvas& canvas, const WtViewLayout& layout, const WtViewData& data);
};

/// The views of one editor, and the surface that the perspective view keeps.
class WtViews {
 public:
  void SetTable(std::vector<float> table);
  WtViewData& Data() { return data_; }
  const WtViewData& Data() const { return data_; }
  void Draw(ui::Canvas& canvas, const ui::Rect& bounds) const;

 private:
  WtViewData data_;
  std::vector<float> surface_;  ///< 256 x 128 for the perspective view.
  int version_ = 0;
  GLWaterfall waterfall_;
};

}  // namespace editor
