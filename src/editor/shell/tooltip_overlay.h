#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"

class ModalOverlays;
class NoticeBoard;
class Ostralune;

/// Where a tooltip box of that size goes inside the editor: right of and below the pointer, pushed left at the window's
/// right edge and opened above the pointer where it would pass the bottom edge.
ui::Rect PlaceTooltip(ui::Point pointer, float width, float height, const ui::Rect& editor);

/// Lies above every other control and never takes the mouse. It draws the MIDI-learn banner, the notice banner and,
/// after the mouse has rested on a control, a box with the control's help text and its parameter's value. An overlay
/// that opens or closes, as a click on the control may make it, ends the box until the mouse has left the control.
class TooltipOverlay final : public editor::Widget {
 public:
  static constexpr int64_t kDelayMs = 450, kRefreshMs = 66;
  static constexpr float kBoxWidth = 300, kLineHeight = 13.5f;
  static constexpr int kMaxLines = 14;

  TooltipOverlay(editor::EditorContext& context, const ui::Rect& bounds, Ostralune& plugin, const NoticeBoard& notices,
                 const ModalOverlays& overlays);

  bool IsBoxShown() const { return shown_; }
  /// Where the box is drawn, in scene units.
  ui::Rect BoxRect() const;
  const std::string& Title() const { return title_; }
  const std::string& Text() const { return text_; }
  /// Empty for a control without a parameter.
  std::string ValueLine() const;

  void Tick() override;
  ui::Rect DrawArea() const override;
  void Draw(ui::Canvas& canvas) const override;

 private:
  bool FillTexts();
  bool FillFromFirstChecked(const ui::Control& control);
  ui::Control* HoveredControl() const;
  std::vector<std::string> Lines() const;
  void DrawNoticeBanner(ui::Canvas& canvas) const;
  void DrawMidiLearnBanner(ui::Canvas& canvas) const;
  void DrawBox(ui::Canvas& canvas) const;
  bool Poll();

  Ostralune& plugin_;
  const NoticeBoard& notices_;
  const ModalOverlays& overlays_;
  ui::ControlRef hovered_;
  int64_t hoverSinceMs_ = 0, lastRefreshMs_ = 0;
  bool shown_ = false;
  bool dismissed_ = false;  ///< until the hovered control changes
  size_t overlaysSeen_ = 0;
  bool noticeSeen_ = false;
  int noticeSerialSeen_ = 0;
  int learnTargetSeen_ = -1;
  std::string valueSeen_;
  ui::Point anchor_;
  std::string title_, text_;
  int category_ = 0;
};
