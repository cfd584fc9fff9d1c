#pragma once

#include <array>

#include "editor/fxdisplays/meter_ballistics.h"
#include "editor/widgets/widget.h"

struct InputMeter;

namespace editor {

/// The level of the audio input, left above right, on the output meters' scale with their marks, and a clip light
/// that stays on until a click, in the audio-input panel. The input is measured only while the meter shows; it moves
/// about 30 times a second while there is anything to show.
class AudioInputMeter final : public Widget {
 public:
  AudioInputMeter(EditorContext& context, InputMeter* levels);
  ~AudioInputMeter() override;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnVisibilityChanged(bool visible) override;
  /// A click puts out the clip light.
  void OnMouseDown(const ui::MouseEvent& event) override;

  const MeterChannel& Channel(int channel) const { return channels_[static_cast<size_t>(channel)]; }

 private:
  /// Where each channel's bar and held peak end as drawn (`MeterLaneEnds`), and the clip light.
  using Ends = std::array<int, 5>;
  ui::Rect LaneRect(int channel) const;
  Ends DrawnEnds() const;

  InputMeter* levels_;
  DrawClock clock_;
  std::array<MeterChannel, 2> channels_;
  Ends shownEnds_{-1, -1, -1, -1, 0};  // when it last marked itself
};

}  // namespace editor
