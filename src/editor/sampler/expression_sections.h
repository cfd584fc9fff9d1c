#pragma once

#include <array>
#include <vector>

#include "editor/pages/section.h"

namespace editor {

class Panel;

/// The SAMPLER page's eight expression sections, each a box of knobs over a row of switches and lists: EDIT shows the
/// three that a sample needs most in one row, PERFORM all eight in three.
class ExpressionSections final : public Section {
 public:
  static constexpr int kCount = 8;
  /// The section that holds the impulse response's switch, mix and "Load IR" button.
  static constexpr int kFilterAndFx = 6;
  static constexpr float kTitleHeight = 14;

  explicit ExpressionSections(EditorContext& context) : Section(context) {}

  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;

  const std::vector<ui::Control*>& Controls(int section) const { return controls_[section]; }
  Panel* Box(int section) const { return boxes_[section]; }

 private:
  void LoadImpulse();
  std::pair<std::vector<ui::Control*>, std::vector<ui::Control*>> KnobsAndSwitches(int section) const;
  /// How much of a row's width a section takes.
  float Weight(int section) const;
  void LayoutRow(const std::vector<int>& sections, float left, float width, float y, float h);

  std::array<Panel*, kCount> boxes_{};
  std::array<std::vector<ui::Control*>, kCount> controls_;
  ui::Rect area_;
};

}  // namespace editor
