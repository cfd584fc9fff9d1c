#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/widgets/widget.h"

namespace editor {

/// One band of a gain-reduction meter, 0 dB at the top and 20 dB filling it. It moves once per drawn frame (33 ms, also
/// beneath a cover that draws it less often): the fill falls 0.015 of the scale a frame, and the hold waits 36 frames
/// and then falls 0.01 a frame.
class GrBand {
 public:
  /// A share of the scale, from a reduction in dB.
  static float Share(float db);

  void Step(float db);

  float Level() const { return level_; }
  float Hold() const { return hold_; }
  bool Resting() const { return level_ <= 0.001f && hold_ <= 0.001f; }

 private:
  float level_ = 0, hold_ = 0;
  int heldFrames_ = 0;
};

using GrSource = std::function<float()>;

/// One meter with a trace of its last 128 frames, for the compressor's and the gate's cards.
class GrMeter : public Widget {
 public:
  static constexpr int kHistory = 128;

  GrMeter(EditorContext& context, const ui::Rect& bounds, GrSource source, std::string label);

  void Tick() override;
  void OnVisibilityChanged(bool visible) override;
  void Draw(ui::Canvas& canvas) const override;

  const GrBand& Band() const { return band_; }

 private:
  /// The band's place, beneath the label.
  ui::Rect MeterRect() const;
  /// Of where the fill, the hold line and the trace are drawn, in sixteenths of a unit.
  uint64_t Drawn() const;

  GrSource source_;
  std::string label_;
  GrBand band_;
  std::array<float, kHistory> history_{};
  int written_ = 0;
  float historyMost_ = 0;
  uint64_t drawn_ = 0;  // when the meter last marked itself
  int64_t lastTickMs_ = -1;
};

/// One to three meters side by side, for the band-split processors: one while `bands` says so.
class GrMeter3Band : public Widget {
 public:
  GrMeter3Band(EditorContext& context, const ui::Rect& bounds, std::array<GrSource, 3> sources,
               std::function<int()> bands);

  void Tick() override;
  void OnVisibilityChanged(bool visible) override;
  void Draw(ui::Canvas& canvas) const override;

  int BandCount() const { return bandCount_; }
  const GrBand& Band(int band) const { return bands_[band]; }

 private:
  /// Where each band's fill and hold line end as drawn when the meter last marked itself.
  using Ends = std::array<int, 6>;
  ui::Rect BandRect(int band) const;

  std::array<GrSource, 3> sources_;
  std::function<int()> countBands_;
  std::array<GrBand, 3> bands_;
  Ends shownEnds_{-1, -1, -1, -1, -1, -1};
  int bandCount_ = 3;
  int64_t lastTickMs_ = -1;
};

}  // namespace editor
