#pragma once

#include "editor/widgets/widget.h"

namespace editor {

/// Where the cards would be while no effect is in the chain: a little chain of three boxes and how to add one.
/// Draws nothing in a place too small for it.
class FxEmptyState final : public Decoration {
 public:
  static constexpr float kMinWidth = 220, kMinHeight = 80;

  explicit FxEmptyState(EditorContext& context) : Decoration(context, {}) {}
  void Draw(ui::Canvas& canvas) const override;
};

}  // namespace editor
