#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/arp/arp_transport.h"
#include "editor/arp/midi_phrase_button.h"
#include "editor/fxdisplays/eq_compare_buttons.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/header/history_button.h"
#include "editor/keys/octave_button.h"
#include "editor/oscillator/noise_sample_slot.h"
#include "editor/oscillator/osc_panel_switches.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/sampler/sample_play_control.h"
#include "editor/sampler/sample_toolbar.h"
#include "editor/voice/x_morph_selector.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/sampler_mini_panels.h"
#include "support/ui/ui_driver.h"
#include "ui/control.h"
#include "ui/scene.h"

namespace test {

/// A control that the user works: a knob, chooser, slider, switch, button or tab strip.
inline bool IsWorked(const ui::Control& c) {
  return dynamic_cast<const editor::Knob*>(&c) || dynamic_cast<const editor::Dropdown*>(&c) ||
         dynamic_cast<const editor::Slider*>(&c) || dynamic_cast<const editor::PowerPill*>(&c) ||
         dynamic_cast<const editor::GridSwitch*>(&c) || dynamic_cast<const editor::MultiCheck*>(&c) ||
         dynamic_cast<const editor::ActionButton*>(&c) || dynamic_cast<const editor::TabStrip*>(&c) ||
         dynamic_cast<const editor::XMorphSelector*>(&c) || dynamic_cast<const editor::SubWaveBox*>(&c) ||
         dynamic_cast<const editor::OscSourceSwitch*>(&c) || dynamic_cast<const editor::NoiseSampleSlot*>(&c) ||
         dynamic_cast<const editor::MidiPhraseButton*>(&c) || dynamic_cast<const editor::ArpTransportStrip*>(&c) ||
         dynamic_cast<const editor::EqCompareButtons*>(&c) || dynamic_cast<const editor::SamplePlayControl*>(&c) ||
         dynamic_cast<const editor::SampleToolbar*>(&c) || dynamic_cast<const ::OctaveButton*>(&c) ||
         dynamic_cast<const ::HeaderIconButton*>(&c);
}

/// Shown, and its centre inside every clip above it; the layer of the popups, which has no bounds, clips nothing.
inline bool InSight(const ui::Control& control) {
  if (!control.IsVisible() || control.Bounds().IsEmpty()) return false;
  for (const ui::Control* up = control.Parent(); up; up = up->Parent())
    if (!up->IsVisible() || (!up->Bounds().IsEmpty() && !up->ChildClip().Contains(control.Bounds().Centre())))
      return false;
  return true;
}

inline std::string Described(const ui::Control& c) {
  const ui::Rect b = c.Bounds();
  return std::string(typeid(c).name()) + " p" + std::to_string(c.Param()) + " [" + std::to_string(int(b.left)) + "," +
         std::to_string(int(b.top)) + " " + std::to_string(int(b.right)) + "," + std::to_string(int(b.bottom)) + "]";
}

/// The floating window that holds a control, or null for one of the page: a floating window lies over the page, and
/// what it covers takes no click while it is there.
inline const ui::Control* FloatingLayer(const ui::Control& control) {
  for (const ui::Control* c = &control; c; c = c->Parent()) {
    const auto* filters = dynamic_cast<const editor::TripleFilterPopup*>(c);
    if (dynamic_cast<const editor::TweakPortal*>(c) || dynamic_cast<const editor::WavePopup*>(c) ||
        dynamic_cast<const editor::LissajousPopup*>(c) ||
        (filters && filters->GetLayout() == editor::TripleFilterPopup::Layout::Floating))
      return c;
  }
  return nullptr;
}

/// Where a worked control lay when a layout was looked at.
struct PlacedControl {
  const ui::Control* control;
  ui::Rect bounds;
  /// Empty once the control is gone, as a change may destroy what lay before it.
  ui::ControlRef alive;
};

/// The worked controls in sight, of the window and of the windows that float over it.
inline std::vector<PlacedControl> WorkedInSight(ui::Scene& scene) {
  std::vector<PlacedControl> placed;
  for (ui::Control* layer : {&scene.Root(), &scene.Popups()})
    for (ui::Control* c : layer->All())
      if (IsWorked(*c) && InSight(*c)) placed.push_back({c, c->Bounds(), ui::ControlRef(c)});
  return placed;
}

/// A frame drawn around a group of controls.
inline bool IsFrame(const ui::Control& c) {
  return dynamic_cast<const editor::Panel*>(&c) || dynamic_cast<const editor::GroupBox*>(&c) ||
         dynamic_cast<const editor::GroupFrame*>(&c) || dynamic_cast<const editor::PairFrame*>(&c) ||
         dynamic_cast<const editor::InsetFrame*>(&c);
}

/// The part of a control that its drawing fills: a knob's dial is narrower than its cell, whose label may run wider.
inline ui::Rect DrawnBody(const ui::Control& c) {
  const ui::Rect b = c.Bounds();
  if (const auto* knob = dynamic_cast<const editor::Knob*>(&c); knob && knob->KnobSize() < b.Width())
    return {b.CentreX() - knob->KnobSize() / 2, b.top, b.CentreX() + knob->KnobSize() / 2, b.bottom};
  return b;
}

/// The faults of a layout: a worked control in sight that does not take a click at its centre, that overlaps another,
/// that runs out of a panel which does not scroll its content (one whose clip is its own bounds), or that
/// crosses the edge of a frame drawn around a group.
inline std::vector<std::string> LayoutFaults(ui::Scene& scene, const std::string& state) {
  std::vector<std::string> faults;
  const std::vector<PlacedControl> shown = WorkedInSight(scene);
  std::vector<const ui::Control*> frames;
  for (ui::Control* layer : {&scene.Root(), &scene.Popups()})
    for (const ui::Control* c : layer->All())
      if (IsFrame(*c) && InSight(*c)) frames.push_back(c);
  for (size_t i = 0; i < shown.size(); ++i) {
    const ui::Control& c = *shown[i].control;
    const ui::Control* hit = scene.ControlAt(c.Bounds().Centre());
    if (hit != &c && !(hit && FloatingLayer(*hit) && FloatingLayer(*hit) != FloatingLayer(c)))
      faults.push_back(state + ": " + Described(c) + " does not take its click" +
                       (hit ? ", " + Described(*hit) + " does" : std::string()));
    for (const ui::Control* up = c.Parent(); up && up->Parent(); up = up->Parent())
      if (!up->Bounds().IsEmpty() && up->ChildClip() == up->Bounds() && !up->Bounds().Inset(-0.5f).Contains(c.Bounds()))
        faults.push_back(state + ": " + Described(c) + " runs out of " + Described(*up));
    // Inside a frame or outside it, never across its sides or its foot; tabs and headings sit on its top edge.
    for (const ui::Control* frame : frames) {
      const ui::Rect drawn = DrawnBody(c), box = frame->Bounds();
      const bool across = drawn.left < box.left - 2 || drawn.right > box.right + 2 || drawn.bottom > box.bottom + 2;
      if (FloatingLayer(*frame) == FloatingLayer(c) && drawn.Inset(2).Intersects(box) && drawn.top >= box.top - 2 &&
          across && !drawn.Contains(box))
        faults.push_back(state + ": " + Described(c) + " crosses the edge of " + Described(*frame));
    }
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (FloatingLayer(c) == FloatingLayer(*shown[j].control) &&
          c.Bounds().Inset(0.5f).Intersects(shown[j].control->Bounds().Inset(0.5f)))
        faults.push_back(state + ": " + Described(c) + " overlaps " + Described(*shown[j].control));
  }
  return faults;
}

/// A place where a worked control lay before a change, and those of the parameters it edited that no control now
/// under that place edits.
struct LeftPlace {
  ui::Point place;
  std::vector<int> params;
};
inline LeftPlace LeftBehindBy(ui::Scene& scene, const PlacedControl& was) {
  LeftPlace left{was.bounds.Centre(), {}};
  for (int v = 0; v < was.control->ValueCount(); ++v)
    if (was.control->Param(v) != ui::kNoParam) left.params.push_back(was.control->Param(v));
  for (const ui::Control* c = scene.ControlAt(left.place); c; c = c->Parent())
    for (int v = 0; v < c->ValueCount(); ++v) std::erase(left.params, c->Param(v));
  return left;
}

/// A click on a tab strip that now lies where another control lay chooses a tab, as it should: the tab chosen before
/// is clicked again, so that what the walk does next finds the sub-pages it left.
inline void ChooseTabAgain(UiDriver& user, const ui::Control* under, int chosenBefore) {
  const auto* tabs = dynamic_cast<const editor::TabStrip*>(under);
  if (!tabs || !tabs->IsAttached() || !InSight(*tabs) || tabs->Selected() == chosenBefore) return;
  user.Click(tabs->TabCell(chosenBefore).Centre());
  user.Frame();
}

/// Clicks each place where a worked control lay before a change and now none of its parameters is edited: the faults
/// name each parameter of the control no longer there that the click changed, which `restore` then puts back.
/// `settle` closes what the click opened.
inline std::vector<std::string> ClicksWhereControlsLay(UiDriver& user, ui::Scene& scene,
                                                       const std::vector<PlacedControl>& before,
                                                       const std::string& state,
                                                       const std::function<double(int param)>& value,
                                                       const std::function<void(int param, double)>& restore,
                                                       const std::function<void()>& settle) {
  std::vector<std::string> faults;
  for (const PlacedControl& was : before) {
    // Asked just before each click, as an earlier click may have closed what lay over the page.
    if (!was.alive || !was.control->IsAttached()) continue;
    const LeftPlace left = LeftBehindBy(scene, was);
    if (left.params.empty()) continue;
    std::vector<double> values;
    for (const int p : left.params) values.push_back(value(p));
    const ui::Control* under = scene.ControlAt(left.place);
    const std::string onWhat = under ? Described(*under) : std::string("nothing");
    const auto* tabs = dynamic_cast<const editor::TabStrip*>(under);
    const int chosenTab = tabs ? tabs->Selected() : -1;
    user.Click(left.place);
    user.Frame();
    settle();
    if (tabs) ChooseTabAgain(user, under, chosenTab);
    for (size_t i = 0; i < left.params.size(); ++i)
      if (value(left.params[i]) != values[i]) {
        faults.push_back(state + ": a click at " + std::to_string(int(left.place.x)) + "," +
                         std::to_string(int(left.place.y)) + ", on " + onWhat + ", changed parameter " +
                         std::to_string(left.params[i]) + " of a control no longer there");
        restore(left.params[i], values[i]);
      }
  }
  return faults;
}

}  // namespace test
