#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "editor/widgets/widget.h"
#include "engine/effects/drive/drive_settings.h"

namespace editor {

/// The curve that the distortion's card draws: its type, drive (-1..1) and bias as the signal meets them.
struct DistCurveSettings {
  kvnode::ClipType type;
  float drive, bias;
};

/// The distortion filter's effect on the level at `hz`, linear, with its blend: 0 None, 1 LP, 2 HP, 3 BP.
float DistFilterMagnitude(int type, float cutoffHz, float resonance, float blend, float hz, double sampleRate);

/// 32 bands from 60 Hz to 18 kHz shown as a fast trace that falls 0.02 a frame and a slow one that falls 0.0035,
/// both in shares of a 60 dB scale. A frame is a draw of 33 ms, also beneath a cover that draws the trails less often.
class BandTrails {
 public:
  static constexpr int kBands = 32;
  using Source = std::function<float(int band)>;

  /// Moves the trails by `draws` frames, the levels standing as they are now through all of them.
  void Step(const Source& linearLevel, int draws = 1);
  float Fast(int band) const { return fast_[static_cast<size_t>(band)]; }
  float Slow(int band) const { return slow_[static_cast<size_t>(band)]; }
  /// The plot's line through one trail, bands smoothed with their neighbours.
  void Points(const ui::Rect& plot, bool fast, std::span<ui::Point, kBands> points) const;

 private:
  std::array<float, kBands> fast_{}, slow_{};
};

/// The distortion's transfer curve with the span that the signal sweeps lit up.
class DistCurveDisplay : public Widget {
 public:
  DistCurveDisplay(EditorContext& context, const ui::Rect& bounds);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnVisibilityChanged(bool visible) override;

  /// The settings as they sound now, with what the routes add.
  DistCurveSettings Settings() const;
  /// The curve's height, -1..1, for an input of -1..1.
  static float CurveAt(const DistCurveSettings& settings, float x);
  /// The lit share of the input's range as drawn, 0 when silent.
  float Sweep() const;

 private:
  uint64_t SettingsHash() const;
  /// Of where the lit span's ends and its opacity are drawn for `level`, in sixteenths of a unit.
  uint64_t SweepDrawn(float level) const;

  float level_ = 0;
  uint64_t hash_ = ~uint64_t{0}, sweepDrawn_ = 0;
  // What the display draws, as taken at the tick that last marked it for it: a repaint of a neighbour between two such
  // ticks draws it as the window shows it.
  DistCurveSettings shownSettings_{kvnode::ClipType::Tanh, 0, 0};
  float shownLevel_ = 0;
};

/// The response of the distortion's filter, with its blend.
class DistFilterDisplay : public Widget {
 public:
  DistFilterDisplay(EditorContext& context, const ui::Rect& bounds);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;

  struct Settings {
    int type;
    float cutoffHz, resonance, blend;
  };
  /// As they sound now, with what the routes add.
  Settings Current() const;

 private:
  uint32_t hash_ = ~uint32_t{0};
  Settings shown_{0, 1000, 0, 1};  ///< as taken at the tick that last marked the display for it
};

/// Where the compressor acts: one threshold, or three over the bands between its crossovers.
struct CompressorMarks {
  std::function<float(int band)> thresholdDb;
  std::function<float()> lowCrossoverHz, highCrossoverHz;
  std::function<int()> bandMode;  ///< 1 for three bands.
};

/// A coarse spectrum with its peak trace: the distortion's output, or the compressor's signal under its thresholds.
class BandSpectrumDisplay : public Widget {
 public:
  enum class Look : uint8_t { Distortion, Compressor };

  BandSpectrumDisplay(EditorContext& context, const ui::Rect& bounds, Look look, BandTrails::Source bands,
                      CompressorMarks marks = {});

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnVisibilityChanged(bool visible) override;

  const BandTrails& Trails() const { return trails_; }
  const CompressorMarks& Marks() const { return marks_; }
  /// The plot's x of a frequency, clamped to the plot.
  float XOf(float hz) const;
  /// The plot's y of a threshold, clamped to the plot.
  float YOf(float db) const;
  ui::Rect Plot() const;

 private:
  /// The compressor's marks as it runs now, or as its knobs stand while it rests.
  struct ShownMarks {
    std::array<float, 3> thresholdDb{-18, -18, -18};
    float lowHz = 250, highHz = 2500;
    bool threeBands = false;
    bool operator==(const ShownMarks&) const = default;
  };
  ShownMarks ReadMarks() const;
  void DrawMarks(ui::Canvas& canvas) const;
  /// Of where the trails' lines lie, in sixteenths of a unit.
  uint64_t TrailsDrawn() const;

  Look look_;
  BandTrails::Source bands_;
  CompressorMarks marks_;
  BandTrails trails_;
  /// As taken at the tick that last marked the display for them: what it draws, so that a repaint of a neighbour
  /// draws it as the window shows it.
  ShownMarks shownMarks_;
  bool marksTaken_ = false;
  std::optional<uint64_t> trailsDrawn_;  // when the display last marked itself for them
  int64_t lastStepMs_ = -1;              // of the trails' last step; below 0 while the engine is silent
};

}  // namespace editor
