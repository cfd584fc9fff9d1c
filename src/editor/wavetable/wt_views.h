#pragma once

#include <optional>
#include <vector>

#include "editor/passes/gl_waterfall.h"
#include "model/wavetable/wt_table_tools.h"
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

/// What the frame view shows of the selected frame: its wave with edit points, its harmonics, or its wave to draw.
enum class WtFrameMode { Wave, Spectrum, Draw };

/// What the views draw, taken from the edit table when it changes.
struct WtViewData {
  std::vector<float> table;  ///< 256 x 2048, or empty.
  /// The oscillator 0..2 whose table this is, which gives the surface and the spectrum their colour.
  int osc = 0;
  int selFrame = 0;
  int rangeStart = 0, rangeEnd = 255;
  FrameRangeMode rangeMode = FrameRangeMode::All;
  /// How the perspective view is turned: radians, and a zoom of 0.45..2.6.
  float viewYaw = 0.62f, viewPitch = 0.52f, viewZoom = 1;
  WtFrameMode frameMode = WtFrameMode::Wave;
  bool frameInScope = true;
  /// The part of the frame that the frame view shows: a zoom of 1..64 and its left edge, 0..1 - 1 / zoom.
  float waveZoom = 1, waveScroll = 0;
  /// Wave mode's edit points on the selected frame, sample positions in ascending order; the one dragged, or -1.
  std::vector<int> wavePoints;
  int dragPoint = -1;
  /// Where the pointer is, for the harmonic view's readout.
  ui::Point hover{-1, -1};
};

/// The frame view's plot, zoomed and scrolled along the frame: where a sample and a value lie, and back.
struct WtWavePlot {
  WtWavePlot(const ui::Rect& frameView, float zoom, float scroll);
  float XOf(float sample) const;
  float SampleAt(float x) const;
  float YOf(float value) const { return centre - value * amplitude; }
  float ValueAt(float y) const;
  ui::Rect plot;
  float centre, amplitude, zoom, scroll;
};
/// A wheel turn of `notches` over the frame view at `u` (0..1 across the plot): the zoom changes by 15 % a notch within
/// 1..64, and the sample under the pointer stays where it is.
void ZoomWavePlot(float& zoom, float& scroll, float u, float notches);
/// A pan of the frame view by `dx` pixels of a plot `width` wide.
void PanWavePlot(float& scroll, float zoom, float dx, float width);

/// The perspective view as its surface is drawn: table points to the screen, and the pointer back to the table.
class WtPerspective {
 public:
  WtPerspective(const ui::Rect& surface, const WtViewData& data);
  /// A point of frame `frame` at sample `sample` with the table's value `value`.
  ui::Point Project(float frame, float sample, float value) const;
  struct Hit {
    int frame, sample;
  };
  /// The table point under the pointer: the nearest of the frame lines that the view marks out, refined among the
  /// frames and samples around it; nothing farther than 28 px from every line.
  std::optional<Hit> HitTest(ui::Point pointer) const;
  /// The frame whose line the pointer lies on or between, for choosing a frame in the view.
  int FrameAt(ui::Point pointer) const;
  /// Over the drawn surface of the view `rect`: the shadow of the frames out of range, the selected frame's line, the
  /// help line, the axes and the view's name.
  static void DrawMarks(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data);

 private:
  static void DrawAxisGizmo(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data);
  float Value(int frame, int sample) const;
  std::vector<int> LineFrames() const;

  ui::Rect surface_;
  const WtViewData& data_;
  float cy_, sy_, cp_, sp_, scale_, aspect_;
};

/// The table seen from above: 64 x 64 cells coloured by level, the range and the selected frame marked.
struct WtTopView {
  static void Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data);
  /// The frame under a point of the view.
  static int FrameAt(const ui::Rect& rect, float y);
};

/// Half the width and half the height of the brush spot drawn over the perspective view (0) or the top view (1)
/// `rect`: as far as a dab of that size reaches along the samples and across the frames, at least 4 by 3 px.
ui::Point BrushSpotRadii(int view, const ui::Rect& rect, float viewZoom, float brushSize);

/// The selected frame as a wave, over the outline of the whole table.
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
