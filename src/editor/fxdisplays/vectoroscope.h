#pragma once

#include <functional>

#include "editor/widgets/widget.h"

namespace editor {

/// The header's small goniometer of the last 1024 output samples. It fades out when the output goes quiet and then
/// draws nothing more until it sounds again. A click runs `onClick`, which opens the Lissajous view.
class Vectoroscope : public Widget {
 public:
  Vectoroscope(EditorContext& context, const ui::Rect& bounds);

  std::function<void()> onClick;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

  bool Idle() const { return idleDrawn_; }

 private:
  void DrawIdle(ui::Canvas& canvas, ui::Point centre, float radius) const;

  float envelope_ = 0.05f, fade_ = 0;
  int64_t lastSeen_ = -1, written_ = 0;
  int framesSinceFresh_ = 1000;
  bool idleDrawn_ = false;
};

}  // namespace editor
