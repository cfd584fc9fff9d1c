#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "editor/widgets/widget.h"
#include "model/effects/fx_id.h"
#include "model/params/param_ids.h"

namespace editor {

/// The index under which the FX page asks for the rotary speaker's preview; the other previews go by their `FxId`.
inline constexpr int kRotaryPreviewIndex = kNumFx;

/// Cycles a second of an effect's rate under its sync choice: 0 is free, 1..6 are 1/16 to 2/1 of the tempo.
float TempoSyncedRate(int sync, float rateHz, float tempoBpm);
/// The rotary speaker's modulation shapes, 0..1 over a cycle (x counts cycles): sine, triangle, square, saw up,
/// saw down and a smoothed random value per cycle that differs by band.
float RotaryShapeValue(int shape, double x, int band);
/// What each repeat of the delay keeps of the one before.
float DelayRepeatGain(bool pingPong, bool hold, int sacred, float feedback);

/// The small moving picture on an effect's card: what the effect does with its current settings, as the user hears
/// them with their modulation. It moves and brightens with the level that the engine publishes for the effect, so a
/// silent effect's picture stands still, and then it only redraws when a setting changes.
class EffectPreview : public Widget {
 public:
  enum class Look : uint8_t { Chorus, Delay, Reverb, Flanger, Phaser, Rotary, Bitcrusher, RingMod };

  EffectPreview(EditorContext& context, const ui::Rect& bounds, Look look);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnVisibilityChanged(bool visible) override;

  Look GetLook() const { return look_; }
  /// The effect's smoothed level: it follows a rise at once and falls by a tenth a frame.
  float Level() const { return level_; }
  /// How brightly it is drawn, 0..1, from the level taken for drawing.
  float Activity() const;
  float Phase(int band = 0) const { return phases_[static_cast<size_t>(band)]; }
  /// The heights of the delay's taps, in shares of the largest, with their sides (+1 above, -1 below, 0 both).
  struct Tap {
    float height;
    int side;
  };
  std::span<const Tap> DelayTaps() const;

 private:
  /// The value of a parameter as it sounds, with its modulation; switches and choices read plainly.
  float Live(ParamId id) const;
  /// The same with the modulation in the steps that redraw the preview, as taken at the tick that last marked it: what
  /// it draws, so that a repaint of a neighbour between two such ticks draws it as the window shows it.
  float Shown(ParamId id) const;
  /// Takes the modulation and the level for drawing.
  void TakeShown();
  /// Of what the tick took for drawing, in the steps that move the picture.
  uint64_t ShownKey() const;
  /// The phaser's line opacities and the centre of its notches, 0..1 across.
  struct PhaserLook {
    int alpha, lineAlpha;
    float centre;
  };
  PhaserLook PhaserSweep() const;
  float Plain(ParamId id) const;
  int Choice(ParamId id) const;
  float Tempo() const;
  std::span<const ParamId> Watched() const;
  uint64_t SettingsHash() const;
  float Rate(int band) const;

  void DrawChorus(ui::Canvas& canvas) const;
  void DrawFlanger(ui::Canvas& canvas) const;
  void DrawPhaser(ui::Canvas& canvas) const;
  void DrawDelay(ui::Canvas& canvas) const;
  void DrawReverb(ui::Canvas& canvas) const;
  void DrawRotary(ui::Canvas& canvas) const;
  void DrawBitcrusher(ui::Canvas& canvas) const;
  void DrawRingMod(ui::Canvas& canvas) const;

  Look look_;
  FxId effect_;
  ui::Color accent_;
  float level_ = 0;
  std::array<float, 3> phases_{};
  int64_t lastTickMs_ = -1;
  uint64_t hash_ = 0;
  float shownLevel_ = 0;
  uint64_t shownKey_ = 0;  // when it last marked itself
  bool moving_ = false;
  std::array<float, 16> shownOffsets_{};  ///< by place in `Watched()`
  mutable std::array<Tap, 8> taps_{};
  mutable int tapCount_ = 0;
};

/// The preview that the FX page asks for by index; null for an effect that has none.
std::unique_ptr<ui::Control> MakeEffectPreview(EditorContext& context, int index);

}  // namespace editor
