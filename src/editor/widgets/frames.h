#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/widgets/widget.h"

namespace editor {

/// A card behind a group of controls: background, a faint tint, a header sheen, a frame and a title that is marked
/// off and dimmed while the card's unit is switched off.
class Panel final : public Widget {
 public:
  Panel(EditorContext& context, const ui::Rect& bounds, ui::Color background, ui::Color frame, float radius);

  void SetTitle(std::string title, ui::Color color);
  void SetOffPredicate(std::function<bool()> isOff) { isOff_ = std::move(isOff); }
  void SetColors(ui::Color background, ui::Color frame);
  void SetFrameColor(ui::Color frame) { SetColors(background_, frame); }
  ui::Color FrameColor() const { return frameColor_; }
  ui::Color TitleColor() const { return titleColor_; }
  float FrameWidth() const { return frameWidth_; }
  float Radius() const { return radius_; }
  void SetFrameWidth(float width) {
    if (std::exchange(frameWidth_, width) != width) SetDirty();
  }
  void SetRadius(float radius) {
    if (std::exchange(radius_, radius) != radius) SetDirty();
  }
  /// The sign at the start of the title plate, in the title's colour (`DrawPanelIcon`); 0 for none.
  void SetIcon(int kind) {
    if (std::exchange(icon_, kind) != kind) SetDirty();
  }
  int Icon() const { return icon_; }
  /// A `PanelFrames` above the contents draws the frame instead.
  void SetFramedByOverlay(bool framed) { framedByOverlay_ = framed; }
  std::function<void(float delta)> onWheel;

  const std::string& Title() const { return title_; }
  bool IsOff() const { return isOff_ && isOff_(); }
  /// Where the title plate is drawn, for hit tests; empty without a title.
  ui::Rect TitlePlate() const;

  void Draw(ui::Canvas& canvas) const override;
  /// Inside its rounded corners, when its background is opaque.
  ui::Rect OpaqueArea() const override;
  /// The frame and the title, also drawn by `PanelFrames`.
  void DrawFrame(ui::Canvas& canvas) const;
  bool OnWheel(const ui::WheelEvent& event) override;

 private:
  /// The room that the icon takes at the start of the title plate.
  float TitleIndent() const;

  ui::Color background_, frameColor_;
  float radius_;
  float frameWidth_ = 2;
  int icon_ = 0;
  bool framedByOverlay_ = false;
  std::string title_;
  ui::Color titleColor_;
  std::function<bool()> isOff_;
};

/// Draws the frames and titles of the panels that come before it in its parent, above their contents.
class PanelFrames : public Decoration {
 public:
  explicit PanelFrames(EditorContext& context) : Decoration(context, {}) {}

  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override;
  void OnAttached() override;
  void OnDetached() override;
  void Tick() override;

 private:
  void Collect();

  std::vector<ui::ControlRef> panels_;
  size_t seenCount_ = SIZE_MAX;
};

/// A rounded group outline with a glow and an optional title.
class GroupBox : public Decoration {
 public:
  explicit GroupBox(EditorContext& context, const ui::Rect& bounds = {});

  void SetTitle(std::string title, ui::Color color);
  void SetFrameColor(ui::Color color) {
    frameColor_ = color;
    frameSet_ = true;
    SetDirty();
  }
  void SetFillColor(ui::Color color) {
    fillColor_ = color;
    SetDirty();
  }

  void Draw(ui::Canvas& canvas) const override;

 private:
  ui::Color frameColor_;
  bool frameSet_ = false;  // else the palette's frame colour
  ui::Color fillColor_ = ui::kTransparent;
  std::string title_;
  ui::Color titleColor_ = ui::kTransparent;
};

/// Plain rounded outlines: around a group, around a pair, and around a single control.
class GroupFrame : public Decoration {
 public:
  using Decoration::Decoration;
  void Draw(ui::Canvas& canvas) const override;
};
class PairFrame : public Decoration {
 public:
  using Decoration::Decoration;
  void Draw(ui::Canvas& canvas) const override;
};
class InsetFrame : public Decoration {
 public:
  InsetFrame(EditorContext& context, const ui::Rect& bounds, float radius)
      : Decoration(context, bounds), radius_(radius) {}
  void Draw(ui::Canvas& canvas) const override;

 private:
  float radius_;
};

/// The small sign of a card: 1 a zigzag (drive), 2 steps (digital), 3 a wave (time and motion), 4 rising level bars
/// (dynamics), 5 a resonant curve (filters), 6 a ring round a dot (output), 7 a diamond; drawn in `color` on a faint
/// square in the middle of `box`. Other kinds draw nothing.
inline constexpr int kIconDrive = 1, kIconSteps = 2, kIconWave = 3, kIconLevels = 4, kIconCurve = 5, kIconRing = 6,
                     kIconDiamond = 7;
inline constexpr float kPanelIconSize = 14;
void DrawPanelIcon(ui::Canvas& canvas, const ui::Rect& box, int kind, ui::Color color);

/// A card's sign on its own, where a header draws no title plate.
class PanelIcon : public Decoration {
 public:
  PanelIcon(EditorContext& context, const ui::Rect& bounds, int icon, ui::Color color)
      : Decoration(context, bounds), icon_(icon), color_(color) {}
  int Icon() const { return icon_; }
  ui::Color IconColor() const { return color_; }
  void Draw(ui::Canvas& canvas) const override { DrawPanelIcon(canvas, Bounds(), icon_, color_); }

 private:
  int icon_;
  ui::Color color_;
};

}  // namespace editor
