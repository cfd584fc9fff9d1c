#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"

namespace editor {

/// One on/off item of a multi-check, bound to a switch parameter of its own.
struct CheckItem {
  int param = ui::kNoParam;
  std::string label;
  std::function<void()> action;  ///< after a toggle; may be empty
};

/// Takes whether each item's parameter is on into `shown`, in order; true when that changed anything.
bool FollowCheckItems(const EditorContext& context, const std::vector<CheckItem>& items, std::vector<bool>& shown);

/// A row or column of on/off items, or, folded, one summary button that opens a `MultiSelectPopup`.
class MultiCheck : public Widget {
 public:
  MultiCheck(EditorContext& context, const ui::Rect& bounds, std::vector<CheckItem> items, float textSize = 10,
             bool horizontal = true);

  /// Folds it into a summary button titled `title`.
  void SetCompact(std::string title);
  bool IsCompact() const { return compact_; }
  const std::vector<CheckItem>& Items() const { return items_; }
  /// The item at a point of the expanded control, or -1.
  int ItemAt(ui::Point pos) const;
  ui::Rect ItemRect(int item) const;
  /// What the folded button says, and the size of its text in a field `height` high.
  std::string SummaryText() const;
  float FoldedTextSize(float height) const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnAttached() override { (void)FollowCheckItems(Context(), items_, shownOn_); }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  void DrawExpanded(ui::Canvas& canvas) const;
  void DrawFolded(ui::Canvas& canvas) const;

  std::vector<CheckItem> items_;
  std::vector<bool> shownOn_;  ///< each item's switch as last ticked
  float textSize_;
  bool horizontal_;
  bool compact_ = false;
  std::string title_;
  HoverPart hover_;
};

/// The modal check list of a folded multi-check, with a help tip for the hovered row. Clicks inside toggle rows and
/// keep it open; a click outside closes it.
class MultiSelectPopup : public Widget {
 public:
  static MultiSelectPopup& Open(EditorContext& context, const ui::Rect& anchor, std::vector<CheckItem> items,
                                std::string title);
  MultiSelectPopup(EditorContext& context, const ui::Rect& anchor, std::vector<CheckItem> items, std::string title);

  const ui::Rect& Panel() const { return panel_; }
  int RowAt(ui::Point pos) const;
  void Close();

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override { return Bounds(); }
  ui::Rect KeptArea() const override { return Bounds(); }
  bool IsHit(ui::Point) const override { return true; }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override { OnMouseDown(event); }
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  /// Escape closes it. It takes no other key: the computer keyboard plays on while it is open.
  bool OnKeyDown(const ui::KeyEvent& event) override;
  bool TakesKeys() const override { return false; }
  /// Chosen from as a drop-down list is: no shortcut, undo among them, changes the switches behind it.
  bool HoldsKeysBack() const override { return true; }

 private:
  void DrawHelpTip(ui::Canvas& canvas) const;
  /// Where the help tip of `row` lies, with its shadow, and its lines; empty when it has none.
  ui::Rect TipArea(int row, std::vector<std::string>* lines = nullptr) const;
  /// What a change of the lit row from `before` draws again: the panel and the two rows' tips, never the veil.
  void MarkLook(int before);

  std::vector<CheckItem> items_;
  std::vector<bool> shownOn_;
  std::string title_;
  float header_;
  ui::Rect panel_;
  HoverPart hover_;
};

/// Whether a check item's parameter is on.
bool IsCheckItemOn(const EditorContext& context, const CheckItem& item);
/// Switches an item's parameter in one gesture and runs its action.
void ToggleCheckItem(EditorContext& context, const CheckItem& item);

}  // namespace editor
