#pragma once

#include <cstdint>
#include <functional>

#include "editor/widgets/widget.h"
#include "ui/dialogs/menu.h"

class UndoHistory;

/// The square icon buttons of the header. A click on undo or redo takes one step; holding it for 400 ms and letting go
/// over it lists up to 16 steps to jump to. The menu button opens the menu that its builder makes.
class HeaderIconButton final : public editor::Widget {
 public:
  enum class Kind { Undo, Redo, Menu };
  static constexpr int64_t kHoldMs = 400;
  static constexpr int kMaxHistoryEntries = 16;

  /// Undo or redo.
  HeaderIconButton(editor::EditorContext& context, const ui::Rect& bounds, Kind kind, UndoHistory& history,
                   std::string tooltip);
  /// The main menu.
  HeaderIconButton(editor::EditorContext& context, const ui::Rect& bounds, std::function<ui::Menu()> buildMenu,
                   std::string tooltip);

  bool IsEnabled() const;
  /// The entries of the history menu that a long press opens; empty when there is nothing to jump to.
  ui::Menu HistoryMenu() const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;

 private:
  /// Where the menus open: at the button's left edge, 2 px below it.
  ui::Rect MenuAnchor() const;
  void DrawArrow(ui::Canvas& canvas, const ui::Rect& area, ui::Color color) const;

  const Kind kind_;
  UndoHistory* history_ = nullptr;
  std::function<ui::Menu()> buildMenu_;
  /// How the icon is drawn: dimmed, lit under the pointer or plain; the tick marks it as that changes.
  enum class Look { Dimmed, Lit, Plain };
  Look CurrentLook() const;

  Look shownLook_ = Look::Plain;
  int64_t pressMs_ = -1;
};
