#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/widgets/widget.h"
#include "engine/effects/filter/filter_fx_settings.h"
#include "engine/filters/filter_curve.h"
#include "ui/layer.h"

struct EngineReadouts;

namespace editor {

class ParamEdits;
class ParamFacts;

/// Where frequencies and levels lie on a response plot: 20 Hz to 20 kHz across, -60 dB to +48 dB up.
struct ResponsePlotGeometry {
  static constexpr double kLowestHz = 20, kHighestHz = 20000, kLowestDb = -60, kHighestDb = 48;

  ui::Rect area;

  float X(double hz) const;
  float Y(double db) const;
  /// The frequency of point `j` of `last` + 1 points evenly spaced in pitch.
  static double PointHz(int j, int last);
};

/// The plot's name of a filter: its type, model and slope, or a phaser's polarity and stages.
std::string FilterLabel(const kvnode::FilterTone& tone);
/// The played note as the plot names it: "A4 440Hz".
std::string NoteMarkerText(float hz);

/// Whether any source passes through a voice filter.
bool FilterIsBound(const ParamEdits& params, int filter);

/// One voice filter as it sounds: the parameters with their live modulation while the engine sounds, and the cutoff
/// that the engine publishes for the newest note while notes are held. `readouts` may be null.
kvnode::FilterCurveSettings FilterPlotSettings(const ParamEdits& params, const LiveValues& live,
                                               const EngineReadouts* readouts, int filter);

/// The response of the voice filters that sources pass through, drawn as the engine runs them. It draws again only
/// when what it shows changes, so it rests while the sound and the settings do.
class FilterResponsePlot : public Widget {
 public:
  static constexpr int kAllFilters = -1, kEffectFilter = 3;
  struct FilterColours;

  /// `filter` 0..2 draws that voice filter alone, `kAllFilters` all three, `kEffectFilter` the rack's filter effect;
  /// `titled` adds the plot's name.
  FilterResponsePlot(EditorContext& context, const ui::Rect& bounds, int filter, bool titled);

  void SetFilter(int filter);
  void SetTitled(bool titled);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;

  /// What it drew last, by filter; empty for a filter that it does not show.
  const std::optional<kvnode::FilterCurveSettings>& Shown(int filter) const { return shown_[filter]; }

 private:
  void Refresh();
  ui::Look LookOf() const;
  void DrawDirectly(ui::Canvas& canvas) const;
  void DrawGrid(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const;
  void DrawLevelLabels(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const;
  void DrawCurve(ui::Canvas& canvas, const ResponsePlotGeometry& plot, int filter) const;
  void DrawEffectFilter(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const;
  /// A filled and glowing curve through `dbAt` that passes exactly through the cutoff.
  void DrawResponse(ui::Canvas& canvas, const ResponsePlotGeometry& plot, const FilterColours& colours, double cutoffHz,
                    const std::function<float(double)>& dbAt) const;
  void DrawMarkers(ui::Canvas& canvas, const ResponsePlotGeometry& plot, int filter) const;
  void DrawNoteMarker(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const;

  int filter_;
  bool titled_;
  std::array<std::optional<kvnode::FilterCurveSettings>, 3> shown_;
  std::optional<kvnode::FilterFxSettings> effect_;
  double rate_ = 48000;
  float noteHz_ = 0;
  uint64_t hash_ = 0;
  ui::KeptPixels kept_;
};

}  // namespace editor
