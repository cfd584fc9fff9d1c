#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"
#include "ui/layer.h"

namespace editor {

/// The power sign: an open ring with a stroke at its top.
void DrawPowerGlyph(ui::Canvas& canvas, ui::Point centre, float radius, ui::Color color, float width);

/// An on/off pill with a power sign, bound to a switch parameter or to one flag inside an integer parameter.
class PowerPill : public Widget {
 public:
  PowerPill(EditorContext& context, const ui::Rect& bounds, int param, std::string onLabel, std::string offLabel,
            ui::Color onColor);
  /// The same label in both states, the usual colour.
  PowerPill(EditorContext& context, const ui::Rect& bounds, int param, std::string label);
  /// A label of each state, the usual colour.
  PowerPill(EditorContext& context, const ui::Rect& bounds, int param, std::string onLabel, std::string offLabel);

  /// Shows on while the value is below 0.5.
  void SetInverted(bool inverted) {
    inverted_ = inverted;
    SetDirty();
  }
  /// Tall, with the sign on top and the label one letter a row.
  void SetVertical(bool vertical);
  /// The pill shows and switches one flag of the parameter's integer value.
  void SetBitAccessors(std::function<bool(int value)> getter, std::function<int(int value, bool on)> setter);
  bool IsOn() const;

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override { OnMouseDown(event); }
  bool HandlesRightClick() const override { return !bitGetter_; }

 private:
  int CurrentInt() const;
  ui::Look LookOf() const;
  void DrawDirectly(ui::Canvas& canvas) const;

  std::string onLabel_, offLabel_;
  ui::Color onColor_;
  bool followsAccent_ = false;  // the palette's accent rather than a colour of its own
  bool inverted_ = false;
  bool vertical_ = false;
  std::function<bool(int)> bitGetter_;
  std::function<int(int, bool)> bitSetter_;
  ui::KeptPixels kept_;
};

/// A grid of labelled square cells that selects one value of an enumerated parameter.
class GridSwitch : public Widget {
 public:
  GridSwitch(EditorContext& context, const ui::Rect& bounds, int param, std::vector<std::string> labels, int columns,
             float textSize = 11, float maxCellSize = 0);

  int CellAt(ui::Point pos) const;
  ui::Rect CellBox(int cell) const;
  int SelectedCell() const;
  const std::vector<std::string>& Labels() const { return labels_; }

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override { OnMouseDown(event); }
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

 private:
  int Rows() const { return (static_cast<int>(labels_.size()) + columns_ - 1) / columns_; }

  std::vector<std::string> labels_;
  int columns_;
  float textSize_;
  float maxCellSize_;
  HoverPart hover_;
};

/// How an `ActionButton` looks: the colour of its body while it is held, and the size of its label.
struct ActionButtonStyle {
  std::optional<ui::Color> pressed;  ///< None: the body darkens while held.
  float textSize = 10;
};
/// The styles of the pages' file and tool buttons.
inline constexpr ActionButtonStyle kPlainButtonStyle{};
inline constexpr ActionButtonStyle kPageButtonStyle{ui::Rgb(70, 54, 110), 11};       ///< a page's preset files
inline constexpr ActionButtonStyle kToolButtonStyle{ui::Rgb(130, 255, 200), 10};     ///< loaders inside a card
inline constexpr ActionButtonStyle kPatternButtonStyle{ui::Rgb(235, 190, 110), 11};  ///< pattern files
inline constexpr ActionButtonStyle kCaptureButtonStyle{ui::Rgb(235, 190, 110), 10};  ///< chord capture

/// A plain push button that runs an action.
class ActionButton : public Widget {
 public:
  ActionButton(EditorContext& context, const ui::Rect& bounds, std::string label, std::function<void()> action,
               ActionButtonStyle style = kPlainButtonStyle);

  void SetStyle(const ActionButtonStyle& style) {
    style_ = style;
    SetDirty();
  }
  const ActionButtonStyle& Style() const { return style_; }

  void SetLabel(std::string label) {
    if (label == label_) return;
    label_ = std::move(label);
    SetDirty();
  }
  const std::string& Label() const { return label_; }

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;

 private:
  std::string label_;
  std::function<void()> action_;
  ActionButtonStyle style_;
};

/// The size of a label of `count` characters in `width`: `size`, shrunk to fit but not below 7.5.
float FitLabelSize(float size, size_t count, float width);

}  // namespace editor
