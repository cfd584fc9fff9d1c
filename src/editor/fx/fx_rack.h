#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "editor/fx/fx_arp_card.h"
#include "editor/fx/fx_card.h"
#include "editor/fx/fx_cards.h"
#include "editor/pages/handles.h"
#include "editor/pages/section.h"
#include "model/effects/fx_order.h"

namespace editor {

struct CheckItem;
class ChainStrip;
class Dropdown;
class Knob;
class MultiCheck;
class Panel;
class ParamEdits;
class PowerPill;

/// Whether any source, or the master bus, feeds the effect: then its card is in the rack. Its on switch takes no
/// part; a card that is routed but off shows itself as off.
bool IsFxInUse(const ParamEdits& params, const FxSendInfo& sends);

/// The rows of the routing chooser of an effect: the three oscillators, the sampler, the mini sampler and the master.
std::vector<CheckItem> FxRoutingItems(const FxSendInfo& sends);

/// What the delay's controls warn of: a time longer than its memory holds at the sample rate, which it clips.
struct DelayClipWarnings {
  bool sync = false, time = false, timeRight = false, rightMode = false;
};
inline constexpr std::string_view kClipMark = "CLIP ";
DelayClipWarnings DelayClipWarningsFor(const ParamEdits& params, double tempoBpm, double sampleRate);
/// The bitcrusher's hold, anti-aliasing and stereo offset do nothing while it keeps the rate of a plain sample rate;
/// its noise shaping nothing while it keeps nearly all bits.
bool CrusherRateControlsIdle(const ParamEdits& params, double sampleRate);
bool CrusherNoiseShapingIdle(const ParamEdits& params);

/// The columns of the FX page: the rack's content, which is also its viewport, the strip of its scroll bar right of
/// it and the routing rail at the right edge. The rail is empty while the user hides it; the content then takes its
/// width as well.
inline constexpr float kFxScrollStrip = 22;
struct FxPageFrame {
  ui::Rect content, rail;
};
FxPageFrame FxPageFrameFor(const ui::Rect& page, bool railHidden);

/// The vertical scrolling of the rack: the unscrolled place of each control that scrolls, and the viewport below a
/// pinned band at its top. A small control partly outside the view leaves it; a large one is cut to it.
class FxScroller {
 public:
  static constexpr float kPinnedBand = 82;
  static constexpr float kSmallHeight = 110;

  void Clear() { slots_.clear(); }
  void Add(ui::Control* control, const ui::Rect& rect) { slots_.push_back({control, rect}); }
  /// The viewport and the height of all it holds; keeps the offset within range.
  void SetArea(const ui::Rect& viewport, float contentHeight);
  /// Moves to `offset`, clamped; false when it stays where it was.
  bool ScrollTo(float offset);
  float Offset() const { return offset_; }
  float MaxScroll() const { return maxScroll_; }
  const ui::Rect& Viewport() const { return viewport_; }
  /// Places every control at its scrolled rectangle, or parks it when it is out of the view.
  void Apply() const;
  /// The scrolled rectangle that `Apply` gives; empty when out of view.
  ui::Rect Shown(const ui::Rect& rect) const;

 private:
  struct Slot {
    ui::Control* control;
    ui::Rect rect;
  };
  std::vector<Slot> slots_;
  ui::Rect viewport_;
  float contentHeight_ = 0, offset_ = 0, maxScroll_ = 0;
};

/// The effects rack of the FX page: the header strip with the rack-wide switches and the signal chain, and one card
/// per effect stacked in rack order when something feeds it, scrolled by the wheel.
class FxRackSection final : public Section {
 public:
  explicit FxRackSection(EditorContext& context) : Section(context) {}

  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;
  void ParamChanged(ParamId id) override;
  /// Greys "IR Mix" and lays the rack out again.
  void ImpulseLoadedChanged(bool loaded) override;
  /// An undo, a preset or the host may have put the effects in another order.
  void DocumentsReloaded() override { FollowOrder(); }
  /// The states that follow the host's tempo and sample rate: a parameter that they read updates them at once, and
  /// the host changes the other two seldom enough that a quarter of a second is soon.
  void SlowTick() override {
    FollowOrder();
    SyncEngineStates();
  }

  /// Scrolls by wheel notches, as the wheel does anywhere over the rack.
  void Wheel(float notches);
  const FxScroller& Scroller() const { return scroller_; }
  ui::Control* ScrollBar() const { return scrollBar_; }

  using Card = FxCard;
  const PerFx<Card>& Cards() const { return cards_; }
  /// The arpeggiators' card, above the effects while a source is sent to the arpeggiators.
  const ArpCard& Arp() const { return arp_; }
  /// The master bus's limiter, stereo tool and volume, at the foot of the rack.
  const Card& Master() const { return master_; }
  ChainStrip* Chain() const { return chain_; }
  ui::Control* AddButton() const { return addButton_; }
  ui::Control* SaveButton() const { return saveButton_; }
  ui::Control* LoadButton() const { return loadButton_; }
  ui::Control* ArpButton() const { return arpButton_; }
  PowerPill* AllOn() const { return allOn_; }
  /// The routing rail beside the rack; null until the routing family lands.
  ui::Control* Rail() const { return rail_; }

 private:
  void BuildCard(ui::Control& page, const FxCardInfo& info);
  /// The controls that every card has; the card's own on switch and sources.
  void BuildControls(ui::Control& page, Card& card, ParamId onSwitch, std::vector<CheckItem> sources);
  void ParkCard(Card& card);
  void BuildEqExtras(ui::Control& page, Card& card);
  void BuildReverbExtras(ui::Control& page, Card& card);
  void BuildPhaserExtras(ui::Control& page, Card& card);
  void LoadImpulse();
  /// "IR Mix" is greyed while no impulse response is loaded.
  void GreyImpulseMix();
  void ClearImpulse();
  /// The greying that follows the sample rate and the tempo as well as the parameters: the bitcrusher's, and the
  /// delay's warning where its time is longer than its memory.
  void SyncEngineStates();
  void ShowEqBand(int band);
  /// The equalizer's slope chooser is greyed unless its band filters with a slope.
  void SyncEqSlope();
  /// Lays the rack out again and scrolls to the arpeggiators' card.
  void ShowArpCard();
  /// Lays the card's interior out in `rect` and hands its controls to the scroller.
  void LayoutCard(Card& card, const ui::Rect& rect);
  void OpenAddMenu();
  void SavePreset();
  void LoadPreset();
  void Restack();
  void FollowOrder();
  bool RailHidden() const;

  ui::Control* page_ = nullptr;
  ui::Control* backdrop_ = nullptr;
  ui::Control* rack_ = nullptr;  ///< Holds the cards.
  ui::Control* scrollBar_ = nullptr;
  Panel* header_ = nullptr;
  PowerPill* allOn_ = nullptr;
  ui::Control* addButton_ = nullptr;
  ui::Control* saveButton_ = nullptr;
  ui::Control* loadButton_ = nullptr;
  ui::Control* arpButton_ = nullptr;
  ui::Control* masterFader_ = nullptr;
  /// The output's peaks beside the master fader; null until the meters' family lands.
  ui::Control* outputMeter_ = nullptr;
  ui::Control* emptyState_ = nullptr;
  ui::Control* rail_ = nullptr;
  bool railShown_ = false;
  PerFx<Card> cards_;
  ArpCard arp_{Context(), Links()};
  Card master_;
  ChainStrip* chain_ = nullptr;
  FxScroller scroller_;
  ui::Rect area_;
  FxOrder laidOutOrder_;
  DelayClipWarnings shownClip_;
  bool impulseLoaded_ = true;  // Until told otherwise: a window opened after a load hears of no change.
};

}  // namespace editor
