#pragma once

#include <array>
#include <vector>

#include "editor/pages/handles.h"
#include "editor/voice/voice_section.h"

class TabPage;

namespace ui {
struct Menu;
}

namespace editor {

class Panel;
class TabStrip;

/// The controls of one oscillator. Each belongs to a sub-tab, or to none when it shows in every one.
struct OscHandles {
  struct Item {
    ui::Control* control = nullptr;
    int sub = -1;
  };
  std::vector<Item> items;

  // Above the sub-tabs, for all three oscillators side by side.
  ui::Control *wave = nullptr, *wtPos = nullptr, *liveValues = nullptr;
  // MAIN.
  std::array<ui::Control*, 7> row1{}, row2{};
  ui::Control *solo = nullptr, *bend = nullptr, *pitch12 = nullptr, *keyHi = nullptr, *keyLo = nullptr;
  ui::Control *source = nullptr, *playMode = nullptr, *subWave = nullptr, *octave = nullptr;
  ui::Control* eqFrame = nullptr;
  std::array<ui::Control*, 2> eqFaders{};
  std::array<ui::Control*, 3> eqKnobs{};
  std::vector<ui::Control*> optionsLeft, optionsRight;
  /// Outlines that pair a knob with its small neighbour: Pitch and ±12, KeyTrk and the key range, Sub Pitch and the
  /// octave, Sub and its wave.
  std::array<ui::Control*, 4> pairs{};
  // SHAPE & MOD.
  std::array<ui::Control*, 5> shapeKnobs{}, shapeChoices{}, modKnobs{};
  ui::Control *feedback = nullptr, *randomPhase = nullptr;
  // UNISON.
  ui::Control* unisonEditor = nullptr;
  ui::Control* unisonSpread = nullptr;
  std::array<ui::Control*, 7> unisonRow1{}, unisonRow2{};
  std::array<ui::Control*, 6> unisonChoices{};
  // GRANULAR.
  ui::Control *sourceSwitch = nullptr, *sourceMode = nullptr, *grainPlayMode = nullptr, *grainWindow = nullptr;
  std::vector<ui::Control*> granularKnobs;
};

/// The oscillator area of the VOICE page: the three wave displays side by side, the OSC tab strip, the sub-tabs
/// MAIN, SHAPE & MOD, UNISON and GRANULAR, and beneath them the chosen oscillator's controls of the chosen sub-tab.
class OscSection final : public VoiceSection {
 public:
  explicit OscSection(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override { return frame.Oscillators(); }

  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;
  void ParamChanged(ParamId id) override;

 private:
  void FillOscCopyMenu(int source, ui::Menu& menu);
  void BuildOscillator(ui::Control& page, int osc);
  void LayoutOscillator(int osc);
  ui::Control* Add(ui::Control& page, int osc, int sub, ParamId id, const char* label = "");
  ui::Control* AddChoice(ui::Control& page, int osc, int sub, ParamId id, const char* label = "");
  ui::Control* AddKnob(ui::Control& page, int osc, int sub, ParamId id, const char* label);

  TabPage* page_ = nullptr;
  Panel* panel_ = nullptr;
  TabStrip* oscTabs_ = nullptr;
  TabStrip* subTabs_ = nullptr;
  ui::Control* frame_ = nullptr;
  /// The outlines of the UNISON and the GRANULAR block.
  ui::Control *unisonFrame_ = nullptr, *granularFrame_ = nullptr;
  ui::Rect area_;
  PerGroup<OscHandles, kOscCount> osc_{};
};

}  // namespace editor
