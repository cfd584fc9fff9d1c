#pragma once

#include <string>
#include <vector>

#include "editor/fxdisplays/pitch_watch.h"
#include "editor/widgets/widget.h"

namespace editor {

/// The texts that the Lissajous view shows of an analysis.
struct LissajousTexts {
  std::string pitch = "\xe2\x80\x94 Hz", correlation = "corr +0.00", ratio = "\xe2\x80\x94", binaural = "Binaural off",
              tuning = "A = 440 Hz";
  bool pitchLocked = false, ratioLocked = false, binauralOn = false, tunedTo432 = false;
  ui::Color ratioColour = ui::Rgb(130, 140, 155);
};

/// Where the view was and whether it showed, kept for the window while its layout is built anew.
struct LissajousPlace {
  ui::Rect bounds{100, 104, 300, 330};
  bool shown = false;
};

/// "%.1f", or a dash for a frequency that is not positive.
std::string FormatHzOrDash(float hz);
/// "A4 +3 ct": the nearest note to `hz` with the tuning's A4, and the cents from it.
std::string FormatNoteName(int note, float cents);

/// A panel that draws the output's Lissajous figure with every sample and names the pitch, interval or chord that
/// plays, the correlation, the pure ratio that the notes form, the binaural offset and the tuning. It is dragged by
/// its title and closed by its cross; while the output is silent it keeps its last values and stops drawing.
class LissajousPopup : public Widget {
 public:
  /// Where the window's last such view was, hidden or shown as it was.
  explicit LissajousPopup(EditorContext& context);

  void Toggle();

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;

  const PitchWatch& Watch() const { return watch_; }
  const LissajousTexts& Texts() const { return texts_; }

 private:
  void Analyse(int64_t written, int64_t nowMs);
  void UpdateTexts(int64_t nowMs);
  void DrawFigure(ui::Canvas& canvas, ui::Point centre, float radius) const;
  void DrawTextPanel(ui::Canvas& canvas) const;
  void Remember();
  ui::Rect CloseBox() const { return {Bounds().right - 18, Bounds().top, Bounds().right, Bounds().top + 18}; }

  PitchWatch watch_;
  std::vector<float> left_, right_;
  LissajousTexts texts_;
  float envelope_ = 0.05f;
  int64_t written_ = 0, lastAnalysed_ = -1, lastAnalysisMs_ = 0, lastTextMs_ = 0, lastTickMs_ = -1;
  int shownNote_ = -1;
  float shownCents_ = 0;
  float pitchFlash_ = 0, ratioFlash_ = 0;
  bool redrawNeeded_ = true, dragging_ = false;
  ui::Point dragOffset_;
};

}  // namespace editor
