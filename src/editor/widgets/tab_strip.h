#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"
#include "ui/dialogs/menu.h"
#include "ui/layer.h"

namespace editor {

/// The underline that glides to the selected tab: a damped spring, stepped by at most 16 ms at a time so that it
/// stays stable at any frame rate.
struct TabSpring {
  static constexpr double kStiffness = 22, kDamping = 0.7;
  static constexpr double kMaxStepSeconds = 0.016, kMaxFrameSeconds = 0.1;

  double position = 0, target = 0, velocity = 0;

  /// Advances by `seconds`, limited to 0.1 s, in steps of at most 16 ms.
  void Advance(double seconds);
  bool IsMoving() const { return position != target || velocity != 0; }
};

/// A row of equal tabs that selects a sub-page. The selection is an integer that the page owns, so a rebuilt page
/// shows the same tab. Tabs may show a status dot, be greyed, open a menu of their own, or stand for a modulation
/// source that can be dragged onto a control.
class TabStrip : public Widget {
 public:
  TabStrip(EditorContext& context, const ui::Rect& bounds, std::vector<std::string> labels, int& selected,
           std::function<void(int)> onSelect = {}, std::vector<ui::Color> dotColors = {},
           std::vector<uint8_t> dragSources = {});

  /// Appended to every label.
  std::function<std::string()> suffix;
  /// Bit i greys tab i.
  std::function<int()> disabledMask;
  /// Bit i lights the dot of tab i.
  std::function<int()> activeMask;
  /// Fills the right-click menu of a tab; a menu left empty does not open.
  std::function<void(int tab, ui::Menu& menu)> menuBuilder;

  /// Takes the masks and the suffix again, and asks to be drawn only where they changed what it shows; each tick does.
  void FollowState();

  int Selected() const { return selected_; }
  int TabAt(float x) const;
  ui::Rect TabCell(int tab) const;
  int TabCount() const { return static_cast<int>(labels_.size()); }
  const TabSpring& Underline() const { return underline_; }

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  ui::Look LookOf() const;
  void DrawDirectly(ui::Canvas& canvas) const;

  std::vector<std::string> labels_;
  int& selected_;
  std::function<void(int)> onSelect_;
  std::vector<ui::Color> dotColors_;
  std::vector<uint8_t> dragSources_;
  std::string suffixText_;
  int disabledBits_ = 0, activeBits_ = 0;
  int pressedTab_ = -1;
  bool draggingSource_ = false;
  HoverPart hover_;
  /// The tab that is drawn lit under the pointer: none while the pointer is on the chosen one, which does not light.
  int LitTab() const { return hover_.Get() == selected_ ? -1 : hover_.Get(); }
  /// Marks the cells whose lighting a move of the pointer from `before` changes.
  void MarkLit(int before);
  TabSpring underline_;
  double shownPosition_;  // where the underline is drawn, in tabs
  int64_t lastTickMs_ = 0;
  bool hasTicked_ = false;
  ui::KeptPixels kept_;
};

/// Outlines the selected one of `count` page tabs in `row`; the outer corners of the row are rounded as the tabs are,
/// by `roundness` (0..1) of half a tab's smaller side.
class TabSelFrame : public Decoration {
 public:
  TabSelFrame(EditorContext& context, const ui::Rect& row, int count, std::function<int()> selected, float radius = 6);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;

 private:
  int count_;
  std::function<int()> selected_;
  float roundness_;
  int shown_ = -1;
};

}  // namespace editor
