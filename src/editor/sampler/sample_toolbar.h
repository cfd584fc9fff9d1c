#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <vector>

#include "editor/widgets/widget.h"

namespace ui {
struct Menu;
}

namespace editor {

class SampleView;

/// What a toolbar button needs before it may be pressed.
enum class ToolNeed { Edits, Slicing, Pieces, Undo, Redo, Zoom, RangeNotWhole, Range, Clipboard, KeyB };

/// One button of the sampler's toolbar. It runs its action, or opens its submenu under it.
struct ToolSpec {
  const char* label;
  int group;  ///< Buttons of one group sit together.
  ToolNeed need;
  const char* tooltip;
  void (*run)(SampleView& view, ui::Control& owner) = nullptr;
  /// `beforeChop` runs before each chop that the submenu starts.
  ui::Menu (*submenu)(SampleView& view, ui::Control& owner, const std::function<void()>& beforeChop) = nullptr;
  /// Slicing buttons turn "Samp Slice Mode" on first, so that the pieces show.
  bool turnsSliceModeOn = false;
};

/// The toolbar's buttons, in order.
std::span<const ToolSpec> ToolSpecs();

/// Where the buttons go in `row`: natural widths, 3 px apart within a group and 13 between groups, all shrunk alike
/// (to half at most) when the row is short. `textSize` is what the labels are drawn at.
std::vector<ui::Rect> LayoutToolbar(const ui::Rect& row, float& textSize, std::vector<float>& separators);

/// The SAMPLER page's row of sample edits, slicing, mapping, undo and zoom. A button that may not be pressed now is
/// drawn faded and says why on the sample view.
class SampleToolbar final : public Widget {
 public:
  static constexpr int kRecheckMs = 120;

  SampleToolbar(EditorContext& context, SampleView* view, ParamEdits* params);

  /// Whether button i may be pressed now.
  bool IsAvailable(int i) const;
  /// The button at `at`, -1 for none.
  int ButtonAt(ui::Point at) const;
  const std::vector<ui::Rect>& Cells() const { return cells_; }

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnResize() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  void Run(int i);
  /// Turns "Samp Slice Mode" on, so that the pieces show.
  void EnsureSliceMode();
  void Explain(int i) const;

  /// What the buttons show: which may be pressed, and whether a live chop runs.
  struct Look {
    std::bitset<32> available;
    bool chopping = false;
    bool operator==(const Look&) const = default;
  };
  Look LookNow() const;
  /// Takes what the buttons show now and marks the toolbar when that changed. It draws and lights by what it took: a
  /// load that ends on another thread between the look and the paint shows at the next look, which marks it.
  void LookAgain();
  bool Shows(int i) const { return i >= 0 && i < static_cast<int>(look_.available.size()) && look_.available[i]; }

  SampleView* view_;
  ParamEdits* params_;
  std::vector<ui::Rect> cells_;
  std::vector<float> separators_;
  float textSize_ = 10;
  /// The button that the pointer lights: none over one that cannot be used now, which does not light.
  int LitButton() const { return Shows(hovered_) ? hovered_ : -1; }
  /// Marks a button's cell, if it is one.
  void MarkButton(int i);
  int hovered_ = -1, pressed_ = -1;
  Look look_;
};

}  // namespace editor
