#pragma once

#include <array>
#include <vector>

#include "editor/pages/handles.h"
#include "editor/voice/voice_section.h"

namespace editor {

class Panel;
class TabStrip;

/// The band under the oscillators: noise and mini sampler, pitch bend, sidechain key and smoothing, and the macros.
class PerformanceBand final : public VoiceSection {
 public:
  explicit PerformanceBand(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override { return frame.Band1(); }
  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;

 private:
  Panel *noise_ = nullptr, *bend_ = nullptr, *sidechain_ = nullptr, *macros_ = nullptr;
  std::array<ui::Control*, 3> noiseChoices_{};
  std::array<ui::Control*, 5> noiseKnobs_{};
  ui::Control *noiseSample_ = nullptr, *randomStart_ = nullptr;
  /// Where the noise and the mini sampler go: the voice filters, and the effects.
  std::array<ui::Control*, 2> noiseRoutes_{};
  std::array<ui::Control*, 2> bendKnobs_{};
  ui::Control *compKey_ = nullptr, *modSmooth_ = nullptr;
  std::array<ui::Control*, kMacroCount> macroKnobs_{};
};

/// The random generators and XY pads, one at a time by their tabs.
class RandomSection final : public VoiceSection {
 public:
  explicit RandomSection(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override;
  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;

 private:
  struct RandomHandles {
    ui::Control* panel = nullptr;  ///< null until its family lands
    std::vector<ui::Control*> controls;
  };
  Panel* group_ = nullptr;
  TabStrip* tabs_ = nullptr;
  PerGroup<RandomHandles, kRandomCount> random_{};
  std::array<ui::Control*, kXyPadCount> pads_{};
  /// Each pad's X and Y, to drag onto a control.
  std::array<std::array<ui::Control*, 2>, kXyPadCount> axes_{};
  /// Each pad's "ON" and "RETURN" switches, left of it where there is room.
  std::array<std::array<ui::Control*, 2>, kXyPadCount> padSwitches_{};
};

/// The global quality and tuning settings at the bottom of the page.
class GlobalSection final : public VoiceSection {
 public:
  explicit GlobalSection(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override;
  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;

 private:
  void ConnectTuningChoices();
  Panel *quality_ = nullptr, *tuning_ = nullptr;
  std::vector<ui::Control*> qualityOptions_;
  /// The oscillators' drift, the voices' tolerance and the effects' rate jitter, top to bottom.
  std::array<ui::Control*, 3> qualityKnobs_{};
  std::vector<ui::Control*> tuningKnobs_;
  /// The output's peaks, beside the master volume; null until the meters' family lands.
  ui::Control* outputMeter_ = nullptr;
  std::vector<ui::Control*> tuningChoices_;
  ui::Control* capture_ = nullptr;
};

}  // namespace editor
