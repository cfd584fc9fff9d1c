#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/keys/key_chain.h"
#include "editor/pages/section.h"

namespace editor {

class ActionButton;
class Knob;
class SampleView;
class TabStrip;

/// The SAMPLER page's mode, which one window keeps across a rebuild of its controls.
struct SamplerTabs {
  static constexpr int kEdit = 0, kPerform = 1;
  int mode = kEdit;
};

/// The areas of the SAMPLER page: the main column with its tabs, toolbar, sample view (or pads), play row and knob
/// row; the right column; the band of the zone matrix along the bottom.
struct SamplerFrame {
  static constexpr float kEdge = 6, kZoneBand = 170, kRow = 24, kKnobRow = 64, kGap = 4;
  static constexpr int kArticulations = 5;
  /// The columns beside the sample view.
  static constexpr float kSideColumn = 100, kSideGap = 6;

  ui::Rect tabs, name, toolbar, view, playRow, knobRow, right, zoneBand;
  /// In the band: the zone inspector's strip, the zone matrix below it, and the strip of buttons left of both.
  ui::Rect inspector, zoneMatrix, bandButtons;
  /// Either side of the sample view.
  ui::Rect leftColumn, rightColumn;

  static SamplerFrame For(const ui::Rect& page);
};

/// Pieces that slicing by equal parts makes.
inline constexpr int kEqualPieces = 16;
/// Slicing by hits: how sharply a hit must rise, and the shortest piece.
inline constexpr double kHitSensitivity = 0.5, kHitGapMs = 60;

/// The sample, its markers and play controls, the toolbar of loads, saves and edits, and the places of the zone
/// displays.
class SampleSection final : public Section {
 public:
  explicit SampleSection(EditorContext& context) : Section(context) {}

  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;
  void ParamChanged(ParamId id) override;
  void SamplerZonesChanged() override;
  void InstrumentNameChanged() override;
  void SlowTick() override;

  SampleView* View() const { return view_; }
  TabStrip& Tabs() const { return *tabs_; }
  /// A toolbar or play-row button by its label; null for none.
  ActionButton* Button(const std::string& label) const;

 private:
  void AddButton(ui::Control& page, std::vector<ActionButton*>& row, std::string label, std::function<void()> action);
  void ChooseAndLoad();
  void SaveAs(bool sfzKit);
  void Clear();
  void Edit(int kind);
  void Slice(double sensitivity);
  void ToggleChop();
  void Report(const std::string& text);
  void ShowName();

  ui::Control* page_ = nullptr;
  TabStrip* tabs_ = nullptr;
  SampleView* view_ = nullptr;
  std::vector<ActionButton*> toolbar_, playRow_;
  std::vector<ui::Control*> switches_;                  // the pills and drop-downs of the play row
  std::vector<ui::Control*> leftColumn_, rightColumn_;  // beside the sample view: its sends and targets, its switches
  std::vector<Knob*> knobs_;
  ui::Control* zoneMatrix_ = nullptr;
  ui::Control* inspector_ = nullptr;
  ui::Control* browser_ = nullptr;
  ui::Control* orchestra_ = nullptr;
  std::vector<ui::Control*> cards_;  // the articulation cards
  ActionButton* chop_ = nullptr;
  KeyChain::Hold chopKeys_;
  ui::Rect area_;
};

}  // namespace editor
