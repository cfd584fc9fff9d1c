#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/oscillator/drawn_wave.h"
#include "editor/widgets/widget.h"

namespace editor {

/// A small window, "WAVE EDITOR", where one cycle is drawn by hand with a pen or in straight lines, smoothed, mirrored,
/// given harmonics, filled with a basic shape, and saved or loaded as a .kvx file. Each tool, each finished line and
/// the pen as it draws become what oscillator 1 plays. It opens whenever oscillator 1's wave becomes PWM, the entry
/// that asks for a drawn cycle, and from the draw button of oscillator 1's display; its title bar moves it, its X
/// closes it.
class WavePopup final : public Widget {
 public:
  static constexpr ui::Rect kBounds{535, 273, 1055, 633};
  static constexpr int kDrawWave = 13;
  enum Tool { kPen, kLine };
  /// The cycle drawn and the tool in hand, kept for the window while its layout is built anew, as a change of theme
  /// does: oscillator 1 plays on what was drawn, and the next stroke adds to it rather than to a flat line.
  struct Drawing {
    DrawnWave wave{};
    Tool tool = kPen;
  };

  explicit WavePopup(EditorContext& context);

  void Show();
  void Hide();
  /// Told when it comes to the front, so that the window can put its own overlays back above it.
  std::function<void()> onShown;
  /// It stays in the tree while closed, drawing nothing and letting the mouse through, so that it can follow the wave.
  bool IsShown() const { return shown_; }
  const DrawnWave& Wave() const { return kept_.wave; }
  Tool CurrentTool() const { return kept_.tool; }
  /// The last save or load that failed, in the user's words, until the next press on the pop-up; empty otherwise.
  const std::string& Notice() const { return notice_; }

  // The places of its parts, for the layout's checks and for tests.
  ui::Rect CloseBox() const;
  ui::Rect ToolButton(int column) const;
  ui::Rect ActionButton(int column) const;
  ui::Rect DrawingArea() const;
  /// The sample under `x` and the value at `y` in the drawing area.
  int SampleAt(float x) const;
  float ValueAt(float y) const;

  /// Gives the wave to oscillator 1 and redraws.
  void Notify();
  void SaveWave(const std::string& path);
  void LoadWave(const std::string& path);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  /// None while closed, so that what changes beneath it is not drawn again for its sake.
  ui::Rect DrawArea() const override { return shown_ ? Widget::DrawArea() : ui::Rect(); }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  /// Escape closes it while the pointer is over it.
  bool OnKeyDown(const ui::KeyEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  bool IsHit(ui::Point pos) const override { return shown_ && Bounds().Contains(pos); }

 private:
  void PenAt(ui::Point at, bool erase);
  /// The pen's wave is heard while it draws, handed over every 50 ms rather than at every move.
  void NotifyWhileDrawing();
  void RunAction(int column);
  void ShowNotice(std::string text);

  Drawing& kept_;
  bool shown_ = false, moving_ = false, drawing_ = false, erasing_ = false, closeHover_ = false;
  ui::Point grab_;
  float lastPenX_ = -1, lastPenY_ = 0;
  int hoverAction_ = -1;
  int lineStartIndex_ = 0;
  float lineStartValue_ = 0;
  int watchedWave_ = -1;
  int64_t lastNotifyMs_ = 0;
  std::string notice_;
};

}  // namespace editor
