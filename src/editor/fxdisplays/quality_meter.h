#pragma once

#include <string>

#include "editor/widgets/widget.h"

namespace editor {

/// The header's box of the engine's quality: the filters' oversampling, the voices playing against their limit, the
/// audio processing load and that of the whole machine, and the drift. A click chooses the engine quality of this
/// computer. It draws again only when what it shows of its readings changes.
class QualityMeter : public Widget {
 public:
  QualityMeter(EditorContext& context, const ui::Rect& bounds, ui::Color accent);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  struct Readings {
    int oversampling = 0, voiceSetting = 32, quality = 2, playing = 0, autoFactor = 2;
    float drift = 0, load = 0;
    double gpu = -1;  ///< Hidden when negative.
  };
  /// What the box shows of the readings: the load moves all the time, by less than the whole percents it shows.
  struct Look {
    std::string label, voices, dsp, cpu, gpu;  ///< The graphics load empty where it is not shown.
    int litBars = 0;
    bool automatic = false;
    ui::Color voiceColour, dspColour;
    int driftSteps = -1;  ///< The drift bar's length in sixteenths of a unit; -1 without one.
    bool operator==(const Look&) const = default;
  };
  Readings Read() const;
  Look LookOf(const Readings& readings) const;

  ui::Color accent_;
  Look shown_;
};

/// The voice limit that a quality allows: 8 at Eco, 16 at Normal, 32 at High.
int VoiceLimitForQuality(int quality);

}  // namespace editor
