#pragma once

#include <array>
#include <functional>

#include "editor/fxdisplays/meter_ballistics.h"
#include "editor/widgets/widget.h"
#include "plugin/audio/level_meters.h"

namespace editor {

/// The output meter of the MASTER card: peak bars with RMS marks and a scale, the master limiter's gain reduction,
/// the peak since the last click with a clip light, and the stereo correlation. It moves about 30 times a second
/// while there is anything to show, and rests once the output is silent and its bars have fallen.
class MasterMeter : public Widget {
 public:
  using FrameSource = std::function<KVMeterFrame()>;

  MasterMeter(EditorContext& context, const ui::Rect& bounds, FrameSource source);

  void Tick() override;
  void OnVisibilityChanged(bool visible) override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

  const MeterChannel& Channel(int channel) const { return channels_[channel]; }
  float PeakReadout() const { return peakReadout_; }
  float Correlation() const { return correlation_; }
  float Reduction() const { return reductionDb_; }

 private:
  bool Resting() const;
  /// One step of the ballistics, with a frame taken from the source.
  void Advance();
  /// What the meter draws from: each channel's bar, held peak and clip light, the RMS marks and the readouts.
  struct Shown {
    std::array<std::array<float, 3>, 2> channels{};
    std::array<float, 2> rms{};
    float peakReadout = 0, reductionDb = 0, correlation = 0;
    bool operator==(const Shown&) const = default;
  };
  Shown ShownNow() const;

  FrameSource source_;
  DrawClock clock_;
  std::array<MeterChannel, 2> channels_;
  std::array<float, 2> rms_{kMeterFloorDb, kMeterFloorDb};
  float peakReadout_ = kMeterFloorDb, reductionDb_ = 0, correlation_ = 0;
};

}  // namespace editor
