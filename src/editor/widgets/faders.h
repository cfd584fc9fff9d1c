#pragma once

#include <functional>
#include <string>

#include "editor/widgets/widget.h"

namespace editor {

/// Shared by faders and the peak meters: the panel and frame colours of a fader's box.
ui::Color FaderPanelColor(const Palette& palette);
ui::Color FaderFrameColor(const Palette& palette);

/// What both faders share: a relative drag from the value at the press, a reset on a double click, the shared menu on
/// a right click, and a redraw for live modulation.
class Fader : public Widget {
 public:
  Fader(EditorContext& context, const ui::Rect& bounds, int param, std::string label);

  void Tick() override;
  void OnAttached() override { shownModulation_ = LiveModulation(); }
  void OnVisibilityChanged(bool visible) override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool HandlesRightClick() const override { return true; }

 protected:
  /// The share of the range that a drag event moves.
  virtual double DragAmount(const ui::MouseEvent& event) const = 0;
  /// Where the fader draws the modulation's marks with `readout`.
  virtual ModMarks MarksOf(const ModReadout& readout) const = 0;
  /// Sets a dragged value.
  virtual void SetDragged(double value) { SetValueFromUser(value); }
  bool IsDragging() const { return dragging_; }
  /// The engine's modulation of the parameter, as taken at the tick that last marked the fader to be drawn for it.
  const ModReadout& ShownModulation() const { return shownModulation_; }

  std::string label_;

 private:
  bool dragging_ = false;
  double dragValue_ = 0;
  ModReadout shownModulation_;
};

/// The horizontal master fader: caption, value text, a thin track with the default's ticks and a cap. Drags relative
/// to the track's width (Shift is fine).
class LevelFader : public Fader {
 public:
  LevelFader(EditorContext& context, const ui::Rect& bounds, int param, std::string label = "MASTER");

  /// When set, the wheel goes here instead of changing the value.
  std::function<void(float delta)> onWheel;

  /// The track from x0 to x1.
  struct Track {
    float x0, x1, middle;
  };
  Track GetTrack() const;

  void Draw(ui::Canvas& canvas) const override;
  bool OnWheel(const ui::WheelEvent& event) override;

 private:
  double DragAmount(const ui::MouseEvent& event) const override;
  /// Its dot.
  ModMarks MarksOf(const ModReadout& readout) const override;
};

/// A small vertical fader with a caption above and the value below, optionally growing from the middle.
class MiniVFader : public Fader {
 public:
  MiniVFader(EditorContext& context, const ui::Rect& bounds, int param, std::string label, bool bipolar = false);

  ui::Rect TrackRect() const;
  float ValueToY(double value) const;
  /// The value bar grows from the middle of the track, for a signed amount.
  bool IsBipolar() const { return bipolar_; }

  void Draw(ui::Canvas& canvas) const override;
  bool OnWheel(const ui::WheelEvent& event) override;

 private:
  double DragAmount(const ui::MouseEvent& event) const override;
  /// The two ends of its range beside the track, then its dot.
  ModMarks MarksOf(const ModReadout& readout) const override;
  void SetDragged(double value) override { SetValueFromUser(Snapped(value)); }
  /// The normalised value moved onto the parameter's steps.
  double Snapped(double normalized) const;

  bool bipolar_;
};

}  // namespace editor
