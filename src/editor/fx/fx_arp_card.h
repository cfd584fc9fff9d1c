#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "editor/widgets/widget.h"
#include "model/params/param_ids.h"
#include "ui/geometry.h"

namespace ui {
class Control;
}

namespace editor {

class ActionButton;
class Dropdown;
class EditorContext;
class FxScroller;
class Knob;
class MiniVFader;
class MultiCheck;
class Panel;
class ParamEdits;
class PowerPill;
class TabStrip;
struct PageLinks;

/// Which arpeggiator the FX page's card shows, for the whole window.
struct FxPageState {
  int shownArp = 0;
};

/// The four ways an arpeggiator takes its notes, as three switches: whether it follows a played MIDI pattern,
/// whether that pattern holds fixed notes, and whether the played key transposes them.
struct ArpNoteSource {
  ParamId follow, fixed, key;
};
inline constexpr std::array<std::string_view, 4> kArpNoteSourceItems = {"Classic Arpeggiator", "Follow MIDI Pattern",
                                                                        "Fixed Note Pattern", "Fixed Pattern + Key"};
/// The item that the three switches stand for; fixed notes win over following.
int ArpNoteSourceItem(const ParamEdits& params, const ArpNoteSource& source);
/// Sets the three switches for an item, leaving alone those that already hold their value.
void ApplyArpNoteSource(ParamEdits& params, const ArpNoteSource& source, int item);

/// The chord shapes of the chord chooser, value by value; the first five are also those of the older chord switch.
std::span<const std::string_view> ArpChordItems();
/// The rate's note values from the longest to the shortest, as the values of "Arp Rate".
std::span<const int> ArpRateOrder();
/// Bit 0 while the first arpeggiator is on with a mode, bit 1 likewise for the second.
int ArpActivityMask(const ParamEdits& params);
/// Both arpeggiators off together, remembering which were on, and back on as they were; both on when nothing was
/// remembered. One gesture.
class ArpToggle {
 public:
  void Toggle(ParamEdits& params);

 private:
  int remembered_ = 0;
};

/// The ARPEGGIATOR card of the rack: both arpeggiators share one set of places, and the tabs on the card choose
/// which one shows; the other's controls rest out of view. Above the effects while a source is sent to it.
class ArpCard {
 public:
  static constexpr float kHeight = 380;

  ArpCard(EditorContext& context, PageLinks& links) : context_(context), links_(links) {}

  /// `wheel` scrolls the rack; `relayout` runs the rack's layout again.
  void Build(ui::Control& rack, std::function<void(float)> wheel, std::function<void()> relayout);
  /// Hands the shown arpeggiator's controls to the scroller at their places in `rect`.
  void Layout(const ui::Rect& rect, FxScroller& scroller);
  /// Hides every control, as while nothing is sent to the arpeggiators.
  void Park();
  int ShownArp() const;

  /// One arpeggiator's controls.
  struct Twin {
    std::vector<Knob*> knobs;  ///< Rate, octaves, swing, gate, steps, pulses, rotate, rest, transpose.
    Knob* startDelay = nullptr;
    Dropdown *mode = nullptr, *pattern = nullptr, *velocity = nullptr, *chord = nullptr, *order = nullptr,
             *gateCurve = nullptr, *restart = nullptr, *noteSource = nullptr;
    PowerPill *on = nullptr, *latch = nullptr;
    MiniVFader *speed = nullptr, *accent = nullptr;
    /// The pattern editor, made by the arpeggiator editors. Each arpeggiator has one of its own, shown and parked
    /// with the rest of its controls, so that switching ARP 1 / ARP 2 keeps each one's lane and page as it was.
    ui::Control* editor = nullptr;
    ui::Control* transport = nullptr;
    std::vector<ui::Control*> All() const;
  };
  const Twin& Arp(int arp) const { return twins_[static_cast<size_t>(arp)]; }
  Panel* Frame() const { return panel_; }
  TabStrip* Tabs() const { return tabs_; }
  MultiCheck* Routing() const { return routing_; }
  ActionButton* SaveButton() const { return save_; }
  ActionButton* LoadButton() const { return load_; }
  ActionButton* CaptureButton() const { return capture_; }
  PowerPill* MidiOut() const { return midiOut_; }
  const ui::Rect& Rect() const { return rect_; }

 private:
  void BuildTwin(ui::Control& rack, int arp, const std::function<void(float)>& wheel);
  void LayoutTwin(const Twin& twin, FxScroller& scroller);
  std::vector<ui::Control*> Shared() const;
  void SavePattern();
  void LoadPattern();
  void CaptureChord();

  EditorContext& context_;
  PageLinks& links_;
  std::array<Twin, 2> twins_;
  Panel* panel_ = nullptr;
  TabStrip* tabs_ = nullptr;
  MultiCheck* routing_ = nullptr;
  Dropdown* unrouted_ = nullptr;
  ActionButton *save_ = nullptr, *load_ = nullptr, *capture_ = nullptr;
  PowerPill* midiOut_ = nullptr;
  ui::Control* xMorph_ = nullptr;
  ui::Control* midiDrag_ = nullptr;
  ui::Rect rect_;
};

/// The "ARP" button of the rack's header: lit while a source is sent to the arpeggiator and it has a mode. A click
/// sends the oscillators that sound (else the sampler, when it holds zones, else the first oscillator) to it, gives
/// it a mode, and then, as always, shows its card.
class FxArpButton final : public Widget {
 public:
  FxArpButton(EditorContext& context, std::function<void()> showCard);

  bool IsActive() const;
  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  void TurnOn();

  std::function<void()> showCard_;
  bool shownActive_ = false;
};

}  // namespace editor
