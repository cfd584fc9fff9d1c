#pragma once

#include <functional>
#include <string>

#include "editor/widgets/widget.h"

namespace editor {

/// The preset strip at the top of the simple view: the preset's name, arrows to the previous and the next preset,
/// and a click on the name that opens the preset browser.
class KVSimpleStrip final : public Widget {
 public:
  enum Zone { kNoZone = 0, kPrevious = 1, kNext = 2, kMiddle = 3 };
  static constexpr float kArrowZoneWidth = 62;

  KVSimpleStrip(EditorContext& context, std::function<std::string()> presetName);

  /// -1 or +1.
  std::function<void(int direction)> step;
  std::function<void()> openBrowser;

  Zone ZoneAt(float x) const;
  int HoverZone() const { return hover_; }
  const std::string& ShownName() const { return name_; }

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override { OnMouseDown(event); }
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  std::function<std::string()> presetName_;
  std::string name_ = "Init";
  int hover_ = kNoZone;
};

}  // namespace editor
