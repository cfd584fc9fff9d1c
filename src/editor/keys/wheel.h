#pragma once

#include <string>

#include "editor/widgets/widget.h"
#include "plugin/host/midi_message.h"

class Ostralune;

/// A hardware-style wheel left of the keys. The pitch wheel sends pitch bend and springs back to the centre; the
/// modulation wheel sends controller 1 and stays where it is left. Both follow what the synthesizer last received.
class Wheel final : public editor::Widget {
 public:
  enum class Kind { Pitch, Modulation };

  Wheel(editor::EditorContext& context, const ui::Rect& bounds, Kind kind, std::string label, Ostralune& plugin);

  /// The marker from the top: 0 is full bend up and controller value 127, 1 the bottom.
  float Position() const { return position_; }
  /// Ends a drag. A pitch wheel goes back to its centre and says so.
  void Release();

  /// The message that a position sends.
  static MidiMessage MessageAt(Kind kind, float position);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  bool HandlesRightClick() const override { return kind_ == Kind::Pitch; }
  void OnDetached() override { Release(); }

 private:
  float RestingPosition() const { return kind_ == Kind::Pitch ? 0.5f : 0; }
  float PlayedPosition() const;
  void SendPosition(float position);
  void OpenRangeMenu(ui::Point at);
  void SetBendRange(int semitones);

  Ostralune& plugin_;
  const Kind kind_;
  const std::string label_;
  float position_;
  bool dragging_ = false;
  float dragStartY_ = 0, dragStartPosition_ = 0;
};
