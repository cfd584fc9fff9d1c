#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "editor/fxdisplays/pitch_watch.h"
#include "editor/widgets/widget.h"
#include "model/chakra_tones.h"

namespace editor {

/// The texts that the Lissajous view shows of an analysis.
struct LissajousTexts {
  std::string pitch = "\xe2\x80\x94 Hz", correlation = "corr +0.00", ratio = "\xe2\x80\x94", binaural = "Binaural off",
              tuning = "A = 440 Hz", chakra;
  bool pitchLocked = false, ratioLocked = false, binauralOn = false, tunedTo432 = false;
  /// Every chakra tone that is on is heard in the output.
  bool chakrasLit = false;
  int enabledChakras = 0;
  ui::Color ratioColour = ui::Rgb(130, 140, 155), chakraColour = ui::Rgb(230, 220, 255);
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
/// plays, the correlation, the pure ratio that the notes form, the binaural offset, the tuning and the chakra tones
/// that are on, which light up once they are heard. It is dragged by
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
  /// Wherever it is moved from, the window's next view opens there.
  void OnResize() override { Remember(); }

  const PitchWatch& Watch() const { return watch_; }
  const LissajousTexts& Texts() const { return texts_; }
  /// Whether chakra tone 0..11 has been heard in the last analyses.
  bool ChakraLit(int tone) const { return chakraLit_[static_cast<size_t>(tone)]; }

 private:
  void Analyse(int64_t written, int64_t nowMs);
  /// Follows which chakra tones that are on sound in the newest analysis.
  void WatchChakras();
  /// Rebuilds the texts, but within a short hold of the last rebuild while what they show is unchanged; `now` rebuilds
  /// them whatever the hold.
  void UpdateTexts(int64_t nowMs, bool now = false);
  /// Of the settings that the texts name: the binaural offset, the master tuning and the chakra tones that are on.
  uint64_t NamedSettings() const;
  void DrawFigure(ui::Canvas& canvas, ui::Point centre, float radius) const;
  void DrawTextPanel(ui::Canvas& canvas) const;
  void Remember();
  /// Marks the figure (but without `figureToo`) and the texts, each only where what it draws has changed since it was
  /// last marked.
  void MarkChanged(bool figureToo = true);
  /// Where the trace reaches past the figure's area: above, below, left and right of it.
  using Overflow = std::array<ui::Rect, 4>;
  /// Of what the figure draws: its points in quarters of a unit and the trace's colour; and where the trace reaches
  /// past the disc, as a sound that outgrows its level's envelope draws it.
  std::pair<uint64_t, Overflow> FigureDrawn() const;
  /// Of what the text panel draws: its texts, their colours and the flashes' strengths.
  uint64_t TextsDrawn() const;
  /// The figure's disc and labels, and the text panel beneath it.
  ui::Rect FigureArea() const;
  ui::Rect TextArea() const;
  ui::Point FigureCentre() const;
  float FigureRadius() const;
  ui::Rect CloseBox() const { return {Bounds().right - 18, Bounds().top, Bounds().right, Bounds().top + 18}; }

  PitchWatch watch_;
  std::vector<float> left_, right_;
  LissajousTexts texts_;
  float envelope_ = 0.05f;
  int64_t written_ = 0, lastAnalysed_ = -1, lastAnalysisMs_ = 0, lastTextMs_ = 0, lastTickMs_ = -1;
  int shownNote_ = -1;
  float shownCents_ = 0;
  float pitchFlash_ = 0, ratioFlash_ = 0, chakraFlash_ = 0;
  /// The flashes as taken at the tick that last marked the pop-up to be drawn: what it draws between ticks.
  std::array<float, 3> shownFlashes_{};
  std::array<int, kNumChakraTones> chakraHits_{};
  std::array<bool, kNumChakraTones> chakraLit_{};
  int shownRatio_ = -1, shownMode_ = -1;
  float shownBinaural_ = -1;
  double shownA4_ = 0;
  uint64_t figureDrawn_ = 0, textsDrawn_ = 0, namedSettings_ = 0;
  Overflow figureBeyond_{};  ///< of the figure last marked
  bool redrawNeeded_ = true, dragging_ = false;
  ui::Point dragOffset_;
};

}  // namespace editor
