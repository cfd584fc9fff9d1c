#pragma once

#include <cstdint>

#include "model/params/param_ids.h"
#include "ui/control.h"

namespace editor {

class EditorContext;

/// The zones of the X-MORPH strip: a title, the target, A, B, the fader, motion, length, sync and the arpeggiator.
inline constexpr int kXMorphZoneCount = 9;
inline constexpr int kXMorphFaderZone = 4;
ui::Rect XMorphZoneRect(const ui::Rect& bounds, int zone);
int XMorphZoneAt(const ui::Rect& bounds, ui::Point p);
/// The parameter a zone sets; `kNumParams` for the title.
ParamId XMorphZoneParam(int zone);

/// One fader that morphs the arpeggiator between two sources, with the buttons that choose them and the motion that
/// sweeps it by itself.
class ArpXMorphStrip : public ui::Control {
 public:
  explicit ArpXMorphStrip(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

  /// The positions the fader moves through for the chosen target: steps, patterns or songs; 0 while off.
  int TickCount() const;

 private:
  double Value(ParamId id) const;
  void SetValue(ParamId id, double plain);
  void OpenValueMenu(int zone, ui::Point at);
  ui::Rect Track() const;
  /// The zone that shows the pointer over it: every box and the fader, not the title.
  int HoverShown() const { return hover_ > 0 ? hover_ : -1; }

  EditorContext& context_;
  int hover_ = -1;
  bool dragging_ = false;
  double dragValue_ = 0;
  uint32_t digest_ = 0;
  float shownPosition_ = -1;  ///< where the morph plays, as taken at the tick that last marked the strip; -1 for none
};

}  // namespace editor
