#pragma once

#include <array>
#include <vector>

#include "editor/pages/section.h"

namespace editor {

class Panel;

/// The SAMPLER page's eight expression sections, which its PERFORM mode shows: each a box of knobs, switches and
/// lists bound to their parameters.
class ExpressionSections final : public Section {
 public:
  static constexpr int kCount = 8;
  /// The section that holds the impulse response's switch, mix and "Load IR" button.
  static constexpr int kFilterAndFx = 6;
  static constexpr float kCellWidth = 58, kCellHeight = 62, kTitleHeight = 18;

  explicit ExpressionSections(EditorContext& context) : Section(context) {}

  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;

  const std::vector<ui::Control*>& Controls(int section) const { return controls_[section]; }
  Panel* Box(int section) const { return boxes_[section]; }

 private:
  void LoadImpulse();

  std::array<Panel*, kCount> boxes_{};
  std::array<std::vector<ui::Control*>, kCount> controls_;
  ui::Rect area_;
};

}  // namespace editor
