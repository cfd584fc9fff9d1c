#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/keys/key_chain.h"
#include "editor/pages/section.h"
#include "editor/sampler/sampler_mode.h"
#include "editor/voice/mod_sections.h"

namespace editor {

class ActionButton;
class Knob;
class Panel;
class SampleView;
class SampleToolbar;
class SamplePlayControl;
class TabStrip;

/// The areas of the SAMPLER page in one of its modes. EDIT gives the sample view most of the height, with the toolbar
/// and play controls under it; PERFORM keeps a small view and gives the room to the expression sections. Below the
/// sample sit the RANGE / LOOP and MASTER boxes, then the rows of expression sections; the right column holds the
/// sampler's envelope, and in PERFORM the orchestra's pads and articulations; the band at the bottom the zones.
struct SamplerFrame {
  static constexpr float kEdge = 6, kZoneBand = 170, kGap = 5;
  static constexpr float kSideColumn = 100, kSideItem = 30;
  static constexpr int kRangeKnobs = 5, kMasterKnobs = 6, kLeftSlots = 5, kRightSlots = 4, kBandButtons = 4;
  static constexpr float kSectionHeight = 113, kSectionGap = 6;

  bool edit = true;
  /// The main column's panel, and the inner area its rows take.
  ui::Rect panel, tabs, files, name;
  float xi = 0, wi = 0;
  ui::Rect view, toolbar;
  std::array<ui::Rect, kLeftSlots> left;
  std::array<ui::Rect, kRightSlots> right;
  ui::Rect rangeBox, masterBox;
  std::array<ui::Rect, kRangeKnobs> rangeKnobs;
  std::array<ui::Rect, kMasterKnobs> masterKnobs;
  /// Column 5 of RANGE / LOOP and column 6 of MASTER: the play buttons in EDIT, the play mode and SFZ switch else.
  ui::Rect chops, playMode, modeRow, main, sfz;
  /// The rows of expression sections: the first one's top and each one's height.
  float sectionTop = 0, sectionHeight = 0;
  /// The right column: the envelope panel and its editor, the orchestra's pads and articulation cards.
  ui::Rect envPanel, envControls, envEditor, pads, seating, browser, diskStream;
  float cardsTop = 0, cardsBottom = 0, rightLeft = 0, rightRight = 0;
  /// In the band: the zone inspector's strip, the zone matrix below it, and the buttons left of both.
  ui::Rect zoneBand, inspector, zoneMatrix;
  std::array<ui::Rect, kBandButtons> bandButtons;

  static SamplerFrame For(const ui::Rect& page, bool edit);
  /// Cell k of a side column of `slots` equal slots from `top`, `height` high.
  static ui::Rect SideCell(float left, float top, float height, int slots, int k);
};

/// Slicing by hits: how sharply a hit must rise, and the shortest piece.
inline constexpr double kHitSensitivity = 0.6, kHitGapMs = 35;

/// The sample, its markers, toolbar and play controls, the range and master knobs, the loads, saves and clears, and
/// the places of the zone and orchestra displays and of the sampler's envelope.
class SampleSection final : public Section {
 public:
  explicit SampleSection(EditorContext& context) : Section(context) {}

  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;
  void ParamChanged(ParamId id) override;
  void SamplerZonesChanged() override;
  void InstrumentNameChanged() override;
  /// Lays the page out again when a load chose the other mode; so does the arrival of its zones.
  void SlowTick() override;

  SampleView* View() const { return view_; }
  SampleToolbar* Toolbar() const { return toolbar_; }
  SamplePlayControl* PlayControl(int mode) const { return play_[mode]; }
  TabStrip& Tabs() const { return *tabs_; }
  /// A button of the page by its label; null for none.
  ActionButton* Button(const std::string& label) const;
  /// The envelope editor shown for "Sampler Env Source"; null before the family registers it.
  ui::Control* EnvelopeEditor() const;
  /// The envelope the sampler follows (the first for "SFZ"), whose controls the page shows.
  int ShownEnvelope() const;
  /// The controls of envelope `e` on the page: its eight knobs, then its four switches.
  const std::vector<ui::Control*>& EnvelopeControls(int e) const { return envControls_[e]; }

 private:
  ActionButton* AddButton(ui::Control& page, std::string label, std::function<void()> action);
  /// Chooses EDIT or PERFORM the first time the page shows.
  void ChooseFirstMode();
  void ChooseAndLoad();
  void SaveAs(bool sfzKit);
  void Clear();
  void ClearKeyboard();
  /// Stops a preview of the sample or its pieces, whose buttons the mode hides.
  void StopPreviewOutOfReach();
  /// Whether the strip at the foot of the editor shows the pads in place of the keys.
  bool PadsShown() const;
  void ShowName();
  void GreyRootUnlessOneZone();

  ui::Control* page_ = nullptr;
  Panel* panel_ = nullptr;
  TabStrip* tabs_ = nullptr;
  SampleView* view_ = nullptr;
  SampleToolbar* toolbar_ = nullptr;
  std::array<SamplePlayControl*, 3> play_{};
  std::vector<ActionButton*> buttons_;
  ActionButton *load_ = nullptr, *save_ = nullptr, *clear_ = nullptr;
  ActionButton *saveSfz_ = nullptr, *clearKeys_ = nullptr, *showPads_ = nullptr, *tweak_ = nullptr;
  ui::Control* tweakPortal_ = nullptr;
  ui::Control* slice_ = nullptr;
  ui::Control* playModeList_ = nullptr;
  ui::Control* sfz_ = nullptr;
  std::vector<ui::Control*> leftColumn_, rightColumn_;
  Panel *rangeBox_ = nullptr, *masterBox_ = nullptr, *envPanel_ = nullptr;
  std::vector<Knob*> rangeKnobs_, masterKnobs_;
  std::array<ui::Control*, 6> envEditors_{};
  ui::Control* envTitle_ = nullptr;
  /// "Shapes", "Save" and "Load" of the envelope the sampler follows; `shownEnvelope_` is the one they act on.
  ShapeButtons envButtons_;
  int shownEnvelope_ = 0;
  /// Per envelope: its eight knobs (Delay to LpAmt), then its LOOP, trigger, sync and mode switches.
  std::array<std::vector<ui::Control*>, 6> envControls_{};
  Panel* zonePanel_ = nullptr;
  ui::Control* zoneMatrix_ = nullptr;
  ui::Control* inspector_ = nullptr;
  ui::Control* browser_ = nullptr;
  ui::Control* diskStream_ = nullptr;
  ui::Control* orchestra_ = nullptr;
  std::vector<ui::Control*> cards_;  // the articulation cards
  ui::Control* seating_ = nullptr;
  /// What the sampler plays; a menu of the file's instruments when it holds several.
  ui::Control* name_ = nullptr;
  KeyChain::Hold chopKeys_;
  ui::Rect area_;
};

}  // namespace editor
