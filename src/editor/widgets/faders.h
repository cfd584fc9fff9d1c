#pragma once

#include <functional>
#include <string>

#include "editor/widgets/widget.h"

namespace editor {

/// Shared by faders and the peak meters: the panel and frame colours of a fader's box.
ui::Color FaderPanelColor(const Palette& palette);
ui::Color FaderFrameColor(const Palette& palette);

/// The horizontal master fader: caption, value text, a thin track with the default's ticks and a cap. Drags relative
/// to the track's width (Shift is fine).
class LevelFader : public Widget {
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
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

 private:
  std::string label_;
  bool dragging_ = false;
  double dragValue_ = 0;
};

/// A small vertical fader with a caption above and the value below, optionally growing from the middle.
class MiniVFader : public Widget {
 public:
  MiniVFader(EditorContext& context, const ui::Rect& bounds, int param, std::string label, bool bipolar = false);

  ui::Rect TrackRect() const;
  float ValueToY(double value) const;

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

 private:
  /// The normalised value moved onto the parameter's steps.
  double Snapped(double normalized) const;

  std::string label_;
  bool bipolar_;
  bool dragging_ = false;
  double dragValue_ = 0;
};

}  // namespace editor
