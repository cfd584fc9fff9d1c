#pragma once

#include <functional>

#include "editor/widgets/widget.h"

namespace editor {

/// One of the header's pair that switches between the full view, with every page, and the simple view.
class KVModeBtn final : public Widget {
 public:
  enum Kind { kFull = 0, kSimple = 1 };
  static constexpr int kSimpleTag = 232, kFullTag = 233;

  /// `simpleShown` tells which view shows; `choose` switches to the button's own.
  KVModeBtn(EditorContext& context, const ui::Rect& bounds, Kind kind, std::function<bool()> simpleShown,
            std::function<void(bool simple)> choose);

  bool IsSelected() const { return selected_; }
  /// Takes the view shown now, marking itself if that changes what it draws: at once after a switch, so that no
  /// frame painted before the next tick shows the view before it.
  void Follow();

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  const Kind kind_;
  std::function<bool()> simpleShown_;
  std::function<void(bool)> choose_;
  bool selected_ = false;
};

}  // namespace editor
