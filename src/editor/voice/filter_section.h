#pragma once

#include <array>

#include "editor/pages/handles.h"
#include "editor/voice/voice_section.h"
#include "editor/voice/x_morph_selector.h"

namespace editor {

class FilterSlopeList;
class FilterTypeList;
class ParamEdits;
class TabStrip;
class TripleFilterPopup;

/// The controls of one voice filter, in the cells of the filter band.
struct FilterHandles {
  /// Cutoff, resonance, drive, cross FM and mix in the first row.
  std::array<ui::Control*, 5> main{};
  ui::Control* model = nullptr;
  FilterTypeList* type = nullptr;
  FilterSlopeList* slope = nullptr;
  ui::Control *combFeedback = nullptr, *combDamp = nullptr, *combCross = nullptr, *combPolarity = nullptr;
  ui::Control *svfMorph = nullptr, *vowel = nullptr, *vowelMorph = nullptr, *phaserPolarity = nullptr;
  ui::Control* formantY = nullptr;
  /// The filter's envelope, in the second row.
  std::array<ui::Control*, 11> envelope{};
};

/// Which model settings a filter model shows, and the items of its type and slope lists.
struct FilterModelView {
  bool type = false, slope = false, comb = false, phaser = false, svfMorph = false, formant = false;
  int typeCount = 6;
  bool notchSlopes = false;
};
FilterModelView FilterModelViewFor(int model);

/// Bit f is set for each filter f that no oscillator, noise, mini sampler or sampler feeds.
int FiltersWithoutInput(const ParamEdits& params);

/// The filter band of the VOICE page: the F1 / F2 / F3 tabs, the chosen filter's controls with those of its model,
/// the panel with the three filters' responses, the routing of the three filters and the X-Morph strip.
class FilterSection final : public VoiceSection {
 public:
  explicit FilterSection(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override { return frame.FilterBand(); }
  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;
  void ParamChanged(ParamId id) override;

 private:
  void ToggleFloatingFilters();
  void OpenFloatingFilters(const ui::Rect& bounds);

  /// The band's panel with the response of all three filters; null until the family of filter displays lands.
  TripleFilterPopup* popup_ = nullptr;
  /// Opens the three filters in a window of their own, above the editor.
  ui::Control* popOut_ = nullptr;
  ui::ControlRef floating_;
  TabStrip* tabs_ = nullptr;
  ui::Control* routing_ = nullptr;
  ui::Control* solfeggio_ = nullptr;
  XMorphSelector* morphLane_ = nullptr;
  XMorphFrame* morphFrame_ = nullptr;
  int shownMorphLane_ = 0;
  std::array<ui::Control*, 2> morphOn_{}, morphAmount_{};
  /// Each lane's points A and B, to drag onto a control.
  std::array<std::array<ui::Control*, 2>, 2> morphPoints_{};
  PerGroup<FilterHandles, kFilterCount> filter_{};
  /// Outlines round the envelope row's groups: the envelope's amount and stages, and its curves.
  std::array<ui::Control*, 2> envelopeFrames_{};
};

}  // namespace editor
