#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "editor/fxdisplays/eq_geometry.h"
#include "editor/passes/gl_spectrum.h"
#include "editor/widgets/widget.h"

namespace editor {

/// The eight-band equalizer's graph on the FX page: the output's spectrum behind the bands' summed response, and
/// one numbered handle per band that is on. A drag moves a band (Ctrl keeps its frequency), the wheel sets its Q, a
/// click selects it and an Alt-click solos it. Every edit is a parameter change as a user makes it.
class EqDisplay : public Widget {
 public:
  EqDisplay(EditorContext& context, const ui::Rect& bounds);

  /// Told when the user selects another band, so that the page shows its other settings.
  std::function<void(int band)> onSelectBand;

  void Tick() override;
  void OnVisibilityChanged(bool visible) override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return hover_.has_value(); }

  int SelectedBand() const { return selected_; }
  /// Where the pointer's read-out is, while it is over the graph.
  std::optional<ui::Point> Hovered() const { return hover_; }
  const EqBands& Bands() const { return bands_; }
  /// The output's spectrum as drawn: the falling peaks, 0 (nothing) to 1 (full scale) a bin.
  std::span<const float> ShownPeaks() const { return smoothSlow_; }

 private:
  EqBands ReadBands() const;
  void Select(int band);
  void DrawGrid(ui::Canvas& canvas, const EqPlot& plot) const;
  void DrawHandles(ui::Canvas& canvas, const EqPlot& plot) const;
  void DrawReadout(ui::Canvas& canvas, const EqPlot& plot, ui::Point at, double hz, std::optional<double> db,
                   bool dragged) const;

  EqBands bands_;
  bool autoGain_ = false;
  float tiltDb_ = 0, pivotHz_ = 1000;
  std::array<float, GLSpectrum::kBins> fast_{}, slow_{}, smoothFast_{}, smoothSlow_{};
  std::array<float, GLSpectrum::kCurvePoints> curve_{};
  int selected_ = 0, dragged_ = -1;
  EqSolo solo_;
  std::optional<ui::Point> hover_;
  uint32_t hash_ = 0;
  int64_t lastStepMs_ = -1;  // of the spectrum's last step; below 0 while it rests
  GLSpectrum spectrum_;
  bool spectrumUnshown_ = false;  // new spectrum inputs since the graph last marked itself
};

}  // namespace editor
