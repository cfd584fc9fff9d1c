/*
 * Builds and places the arpeggiator card, reads and writes its parameters, and draws the small ARP
 * button that opens it. Both arpeggiators get a full twin of controls at build time, bound through
 * one parameter table; layout then places the twin picked by the tabs and parks the other. Save,
 * Load and Capture exist once and look up the shown arpeggiator when clicked. Build has to run
 * before Layout or Park, since those use the control pointers it fills in. The free functions turn
 * several switches into a single list item or bit mask and back, so the tabs, dropdowns and ARP
 * button work from parameters and not from copies of their state.
 */
#include "editor/fx/fx_arp_card.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editor/arp/arp_pattern_editor.h"
#include "editor/editor_context.h"
#include "editor/fx/fx_card.h"
#include "editor/fx/fx_rack.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/theme/palette.h"
#include "editor/theme/skin_roles.h"
#include "editor/voice/chord_capture.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "model/effects/fx_sends.h"
#include "plugin/midi/key_state.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/undo/undo_history.h"
#include "ui/canvas.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

/// The parameters of one arpeggiator, for the card's twin controls.
struct ArpParams {
  // This order is shared by kKnobLabels, by kSteps, kPulses and kRotate, and by LayoutTwin, which
  // puts entries 0 to 4 in the upper row and 5 to 8 in the lower one. Moving an entry means
  // changing them all.
  std::array<ParamId, 9> knobs;  // rate, octaves, swing, gate, steps, pulses, rotate, rest, transpose
  // olderChord holds a chord as an index into the same list as chordShape, and counts only while
  // chordShape is 0.
  ParamId startDelay, mode, pattern, velocity, chordShape, olderChord, order, gateCurve, restart, on, latch, speed,
      accent;
  // Three switches that the card presents as one four-item list; see ArpNoteSourceItem.
  ArpNoteSource source;
  std::string_view onLabel, offLabel;
};
// Entry 0 is ARP 1 and entry 1 is ARP 2, the same index as in twins_ and shownArp. The values fill
// the fields by position and nearly all are parameter ids, so two swapped ids would still compile
// and tie a control to the wrong parameter.
constexpr std::array<ArpParams, 2> kArpParams = {{
    {{kArpRate, kArpOct, kArpSwing, kArpGate, kEucSteps, kEucPulses, kEucRotate, kArpRest, kArpTransp},
     kArpStartDelay,
     kArpMode,
     kArpPattern,
     kArpVel,
     kArpChordShape,
     kArpChord,
     kArpOrder,
     kArpGateCurve,
     kArpRestart,
     kArpOn,
     kArpLatch,
     kArpSpeed,
     kArpAccent,
     {kArpFollowMidi, kArpFixedNotes, kArpKeyTranspose},
     "ARP 1 ON",
     "ARP 1 OFF"},
    {{kArp2Rate, kArp2Oct, kArp2Swing, kArp2Gate, kArp2EucSteps, kArp2EucPulses, kArp2EucRotate, kArp2Rest,
      kArp2Transp},
     kArp2StartDelay,
     kArp2Mode,
     kArp2Pattern,
     kArp2Vel,
     kArp2ChordShape,
     kArp2Chord,
     kArp2Order,
     kArp2GateCurve,
     kArp2Restart,
     kArp2On,
     kArp2Latch,
     kArp2Speed,
     kArp2Accent,
     {kArp2FollowMidi, kArp2FixedNotes, kArp2KeyTranspose},
     "ARP 2 ON",
     "ARP 2 OFF"},
}};
constexpr std::array<std::string_view, 9> kKnobLabels = {"Rate",   "Octaves", "Swing", "Gate",     "Steps",
                                                         "Pulses", "Rotate",  "Rest",  "Transpose"};
// Positions in ArpParams::knobs, used to tie the Pulses and Rotate knobs to the Steps parameter.
constexpr size_t kSteps = 4, kPulses = 5, kRotate = 6;

// An item's position is the value stored in the chord shape parameter, so inserting or reordering
// items would change what stored values mean.
constexpr std::string_view kChordItems[] = {"Solo",  "Triad", "Fifth", "Phi",   "Octave",   "Minor", "Min 7",
                                            "Maj 7", "Dom 7", "Dim",   "Dim 7", "Half-Dim", "Aug",   "Sus 2",
                                            "Sus 4", "Add 9", "6th",   "Min 6", "My Chord"};
// The position of "My Chord", the last item of kChordItems counted from 0; CaptureChord writes it
// as the chord shape, so it has to move with that item.
constexpr int kMyChordShape = 18;
// Holds each index from 0 to 14 exactly once. The Rate knob takes it as its step order, so
// neighbouring steps need not have neighbouring values: the fourth entry is 14, between 4 and 3.
constexpr int kRateOrder[] = {6, 5, 4, 14, 3, 13, 10, 2, 12, 9, 1, 11, 8, 0, 7};

constexpr std::string_view kSaveTip =
    "Save the pattern you are editing (the selected PATTERN box) to a .kvarp file. Right-click any PATTERN box to "
    "save or load that pattern directly.";
constexpr std::string_view kLoadTip =
    "Load a .kvarp file into the pattern you are editing (the selected PATTERN box); the other patterns are not "
    "changed. Right-click any PATTERN box to load into that pattern directly.";
constexpr std::string_view kTabsTip =
    "Two independent arpeggiators. ARP 1 and ARP 2 each have their own mode, rate, pattern, octaves, gate, swing and "
    "chord, and both play the sources routed to this card. A lit dot means that arp is on.";
constexpr std::string_view kSpeedTip =
    "Arp Speed: speeds the arpeggio up or slows it down smoothly, on top of the Rate (middle = 1.00x, top = 8x "
    "faster, bottom = 8x slower). Drag up / down (Shift = fine), double-click = 1.00x, right-click = Modulate with / "
    "MIDI Learn: route the Mod Wheel to it to play the speed by hand.";
constexpr std::string_view kCaptureTip =
    "Arp Capture: play or hold a chord and click: this arpeggiator plays your chord from one key (chord shape 'My "
    "Chord'). Only this arp gets the chord; the VOICE page's My Chord switch is not changed.";
constexpr std::string_view kAccentTip =
    "Arp Accent: steps marked in the ACCENT lane keep their velocity, all other steps are turned down by this amount "
    "(0% = off). Mark steps in the pattern editor's ACCENT tab, or right-click a step > Accent. Drag up / down (Shift "
    "= fine), double-click = 0%, right-click = MIDI Learn. (Not the 'Accent' choice of the Vel box, which accents the "
    "first note of each run.)";
constexpr std::string_view kRoutingTip = "Route sources into the arpeggiator: OSC 1, OSC 2, OSC 3, Sampler";

std::vector<std::string> Texts(std::span<const std::string_view> items) { return {items.begin(), items.end()}; }

}  // namespace

// Fixed wins over follow, and the key switch counts only while fixed is on. Follow and fixed both
// on with key off gives 2; follow and key on with fixed off gives 1; all three off gives 0.
int ArpNoteSourceItem(const ParamEdits& params, const ArpNoteSource& source) {
  if (params.Index(source.fixed) != 0) return 2 + (params.Index(source.key) != 0 ? 1 : 0);
  return params.Index(source.follow) != 0 ? 1 : 0;
}

// The inverse of ArpNoteSourceItem. Items 2 and 3 leave follow on as well, which the reader
// ignores while fixed is on: item 2 writes follow 1, fixed 1, key 0 and reads back as 2.
void ApplyArpNoteSource(ParamEdits& params, const ArpNoteSource& source, int item) {
  const auto set = [&params](ParamId id, bool on) {
    // Skips switches that already have the wanted value, so going from item 3 to item 1 writes
    // fixed and key but makes no edit to follow.
    if (params.Plain(id) != (on ? 1.0 : 0.0)) params.SetPlain(id, on ? 1 : 0);
  };
  set(source.follow, item > 0);
  set(source.fixed, item >= 2);
  set(source.key, item == 3);
}

// The span views a static table, so a caller may keep it.
std::span<const std::string_view> ArpChordItems() { return kChordItems; }
std::span<const int> ArpRateOrder() { return kRateOrder; }

// Bit 0 stands for ARP 1 and bit 1 for ARP 2. An arpeggiator counts only with its switch on and a
// mode other than Off: with both switches on but ARP 1's mode at Off, the result is 2.
int ArpActivityMask(const ParamEdits& params) {
  int mask = 0;
  for (size_t arp = 0; arp < kArpParams.size(); ++arp)
    if (params.Index(kArpParams[arp].mode) > 0 && params.IsOn(kArpParams[arp].on)) mask |= 1 << arp;
  return mask;
}

// Switches off whatever is on and remembers it, or brings the remembered set back. With only ARP 2
// on, the first call stores 2 and turns both off; the next finds none on, restores 2 and clears
// the memory.
void ArpToggle::Toggle(ParamEdits& params) {
  const ParamId on[2] = {kArpParams[0].on, kArpParams[1].on};
  // Reads the on switches alone, unlike ArpActivityMask, so an arpeggiator that is on with its
  // mode at Off is still remembered and restored.
  const int now = (params.IsOn(on[0]) ? 1 : 0) | (params.IsOn(on[1]) ? 2 : 0);
  int next = 0;
  if (now != 0) {
    remembered_ = now;
  } else {
    // With nothing remembered, as when both were switched off by other means, 3 turns both on.
    next = remembered_ != 0 ? remembered_ : 3;
    remembered_ = 0;
  }
  // Both edits are opened before either value changes and closed after both have changed, so the
  // two switches move inside overlapping gestures.
  for (int arp = 0; arp < 2; ++arp) params.Begin(on[arp]);
  for (int arp = 0; arp < 2; ++arp) params.ChangeNormalized(on[arp], (next & (1 << arp)) != 0 ? 1 : 0);
  for (int arp = 0; arp < 2; ++arp) params.End(on[arp]);
}

// Park and Layout hide a twin by walking this list. A control added to Twin but left out here
// would stay visible over the other arpeggiator's controls.
std::vector<ui::Control*> ArpCard::Twin::All() const {
  std::vector<ui::Control*> all(knobs.begin(), knobs.end());
  for (ui::Control* control :
       std::initializer_list<ui::Control*>{startDelay, mode, pattern, velocity, chord, order, gateCurve, restart,
                                           noteSource, on, latch, speed, accent, editor, transport})
    all.push_back(control);
  return all;
}

// The clamp keeps the result a valid index into twins_ and kArpParams whatever the page state
// holds.
int ArpCard::ShownArp() const { return std::clamp(context_.State<FxPageState>().shownArp, 0, 1); }

// Controls are created with empty rectangles and get their places from Layout. That is why a click
// on a tab has to call relayout: choosing the other arpeggiator moves nothing until Layout swaps
// the twins.
void ArpCard::Build(ui::Control& rack, std::function<void(float)> wheel, std::function<void()> relayout) {
  const Palette& palette = context_.GetPalette();
  const ui::Color colour = ui::Rgb(190, 150, 255);
  panel_ = &rack.Add<Panel>(context_, ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(panel_, colour, "ARPEGGIATOR");
  panel_->SetIcon(kIconSteps);
  panel_->onWheel = wheel;
  for (int arp = 0; arp < 2; ++arp) BuildTwin(rack, arp, wheel);

  // No dot colours of their own: the tabs' dots show which arpeggiators play, not which one is shown.
  tabs_ = &rack.Add<TabStrip>(context_, ui::Rect{}, std::vector<std::string>{"ARP 1", "ARP 2"},
                              context_.State<FxPageState>().shownArp, [relayout](int) { relayout(); });
  tabs_->SetTooltip(std::string(kTabsTip));
  ParamEdits* params = links_.params;
  // Asked for through a function, so the dots follow switches and modes changed outside this card.
  // The pointer is captured by value and has to stay valid as long as the tabs do.
  tabs_->activeMask = [params] { return params ? ArpActivityMask(*params) : 0; };
  // These are the four sends that FxArpButton reads and sets, so a tick here can light the ARP
  // button and a click there can set a tick here.
  routing_ = &rack.Add<MultiCheck>(context_, ui::Rect{},
                                   std::vector<CheckItem>{{kArpOscSends[0], "OSC 1", {}},
                                                          {kArpOscSends[1], "OSC 2", {}},
                                                          {kArpOscSends[2], "OSC 3", {}},
                                                          {kArpSamplerSend, "Sampler", {}}});
  routing_->SetCompact("OSC");
  routing_->SetTooltip(std::string(kRoutingTip));
  unrouted_ = &rack.Add<Dropdown>(context_, ui::Rect{}, kArpUnroutedOscs,
                                  std::vector<std::string>{"Unrouted: Mute", "Unrouted: Play"}, 10);
  // One button serves both arpeggiators, because SavePattern asks for the shown one at the click.
  save_ = &rack.Add<ActionButton>(
      context_, ui::Rect{}, "Save", [this] { SavePattern(); }, kPatternButtonStyle);
  save_->SetTooltip(std::string(kSaveTip));
  load_ = &rack.Add<ActionButton>(
      context_, ui::Rect{}, "Load", [this] { LoadPattern(); }, kPatternButtonStyle);
  load_->SetTooltip(std::string(kLoadTip));
  capture_ = &rack.Add<ActionButton>(
      context_, ui::Rect{}, "Capture", [this] { CaptureChord(); }, kCaptureButtonStyle);
  capture_->SetTooltip(std::string(kCaptureTip));
  midiOut_ = &rack.Add<PowerPill>(context_, ui::Rect{}, kMidiOut, "MIDI OUT");
  xMorph_ = AddDisplay(context_, rack, DisplayKind::XMorphPanel, 0);
  midiDrag_ = AddDisplay(context_, rack, DisplayKind::MidiPhraseDrag, 0);
}

// Appends to twin.knobs, so it may run only once for each arpeggiator; a second run would leave
// more than nine knobs for LayoutTwin to place.
void ArpCard::BuildTwin(ui::Control& rack, int arp, const std::function<void(float)>& wheel) {
  const ArpParams& p = kArpParams[static_cast<size_t>(arp)];
  Twin& twin = twins_[static_cast<size_t>(arp)];
  ParamEdits* params = links_.params;
  twin.editor = AddDisplay(context_, rack, DisplayKind::ArpPatternEditor, arp);
  twin.transport = AddDisplay(context_, rack, DisplayKind::ArpTransport, arp);
  for (size_t i = 0; i < p.knobs.size(); ++i) {
    Knob& knob = rack.Add<Knob>(context_, ui::Rect{}, p.knobs[i], std::string(kKnobLabels[i]));
    knob.onWheel = wheel;
    twin.knobs.push_back(&knob);
  }
  twin.knobs[0]->SetStepOrder({std::begin(kRateOrder), std::end(kRateOrder)});
  // The pulses never exceed the steps, and the rotation runs round them.
  twin.knobs[kPulses]->SetLinkedParam(p.knobs[kSteps], Knob::LinkMode::AtMost);
  twin.knobs[kRotate]->SetLinkedParam(p.knobs[kSteps], Knob::LinkMode::Modulo);
  twin.startDelay = &rack.Add<Knob>(context_, ui::Rect{}, p.startDelay, "Start Delay");
  twin.startDelay->onWheel = wheel;

  // An item's position in the text is the parameter's value, so the order of the items below is
  // part of what a sound stores.
  const auto chooser = [&](ParamId param, std::string_view items, float size, int glyph = 0) {
    return &rack.Add<Dropdown>(context_, ui::Rect{}, param, SplitItems(items), size, glyph);
  };
  // The lists of how the notes run draw the arpeggio's picture beside each row.
  constexpr int kArpeggioGlyph = 7;
  // "Off" has to stay first: ArpActivityMask and FxArpButton take mode 0 as not running, and
  // TurnOn writes 1, which is "Up".
  twin.mode = chooser(p.mode, "Off|Up|Down|Up Down|Random|Down Up|Converge|Diverge", 11, kArpeggioGlyph);
  twin.pattern = chooser(p.pattern, "Free|Euclid|Fibonacci|Skip 2|Skip 3|Stutter|Ping Pong|Spiral", 11, kArpeggioGlyph);
  twin.velocity = chooser(p.velocity, "Fixed|Accent|Ramp|Random|Fibonacci", 11, kArpeggioGlyph);
  // The chord shape takes over from the older chord switch, which a sound may still set.
  twin.chord = &rack.Add<Dropdown>(context_, ui::Rect{}, p.chordShape, Texts(kChordItems), 9);
  // Shows the older switch's chord while the shape is 0: shape 0 with an older value of 5 shows
  // "Minor", while shape 18 shows "My Chord" whatever the older value is. The lambda keeps its own
  // copy of the table entry.
  twin.chord->SetIndexGetter([params, p] {
    if (!params) return -1;
    const int shape = params->Index(p.chordShape);
    return shape > 0 ? shape : params->Index(p.olderChord);
  });
  // Clears the older switch on a choice. Otherwise choosing "Solo", which is shape 0, would fall
  // back to the older chord and go on showing it.
  twin.chord->onSelect = [params, p] {
    if (params && params->Index(p.olderChord) != 0) params->SetPlain(p.olderChord, 0);
  };
  twin.order = chooser(p.order, "As Played|Pitch Up", 9);
  twin.gateCurve = chooser(p.gateCurve, "Even|Decay|Build|Pump", 9);
  twin.restart = chooser(p.restart, "Free Run|Restart", 11);
  // The list is created on the follow parameter, but its four items span three switches, so the
  // getter and choose function below do the reading and writing in place of a plain index.
  twin.noteSource = &rack.Add<Dropdown>(context_, ui::Rect{}, p.source.follow, Texts(kArpNoteSourceItems), 11);
  twin.noteSource->SetIndexGetter([params, p] { return params ? ArpNoteSourceItem(*params, p.source) : -1; });
  twin.noteSource->SetChooseFunc([params, p](int item) {
    if (params) ApplyArpNoteSource(*params, p.source, item);
  });

  const ui::Color pill = context_.GetPalette()[Col::Accent1];
  twin.on = &rack.Add<PowerPill>(context_, ui::Rect{}, p.on, std::string(p.onLabel), std::string(p.offLabel), pill);
  twin.latch = &rack.Add<PowerPill>(context_, ui::Rect{}, p.latch, "LATCH");
  twin.speed = &rack.Add<MiniVFader>(context_, ui::Rect{}, p.speed, "Speed", true);
  twin.speed->SetTooltip(std::string(kSpeedTip));
  twin.accent = &rack.Add<MiniVFader>(context_, ui::Rect{}, p.accent, "Accent");
  twin.accent->SetTooltip(std::string(kAccentTip));
}

// The controls that serve both arpeggiators. Park hides them through this list, while Layout
// places them one by one, so a new shared control belongs in both.
std::vector<ui::Control*> ArpCard::Shared() const {
  return {panel_, tabs_, routing_, unrouted_, save_, load_, capture_, midiOut_, xMorph_, midiDrag_};
}

void ArpCard::Park() {
  rect_ = {};
  for (ui::Control* control : Shared()) {
    SetShown(control, false);
    // The qualifier is needed: inside the class a plain Park names this method, which takes no
    // argument.
    editor::Park(control);
  }
  for (const Twin& twin : twins_)
    for (ui::Control* control : twin.All()) {
      SetShown(control, false);
      editor::Park(control);
    }
}

// Stores the rectangle first because LayoutTwin works from rect_. Shared controls are placed here,
// the shown twin's there, and the other twin is hidden at the end.
void ArpCard::Layout(const ui::Rect& rect, FxScroller& scroller) {
  rect_ = rect;
  const float l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  scroller.Add(panel_, rect);
  scroller.Add(tabs_, {r - 150, t + 2, r - 8, t + 24});
  scroller.Add(unrouted_, {r - 400, t + 2, r - 262, t + 24});
  scroller.Add(routing_, {r - 254, t + 2, r - 158, t + 24});
  if (xMorph_) scroller.Add(xMorph_, {l + 6, b - 40, r - 6, b - 4});

  // The editor takes 56% of the inner width and the controls share the rest. With l = 0 and r =
  // 1012, editorRight is 566, u is 574 and span is 432, so c4 is 108 and c5 is 86.4. LayoutTwin
  // repeats these formulas, and the two have to change together or shared controls will drift from
  // the twin's.
  const float editorRight = l + 6 + 0.56f * (r - l - 12), u = editorRight + 8, span = r - 6 - u;
  const float c4 = span / 4, y1 = t + 26, y2 = y1 + 80, y3 = y2 + 80, y4 = y3 + 26, y5 = y4 + 28;
  // Insets each cell by 2 on both sides, leaving 4 between neighbours: with u = 574 and c4 = 108,
  // column 0 runs from 576 to 680 and column 1 starts at 684.
  const auto cell4 = [&](int column, float top, float bottom) {
    return ui::Rect{u + static_cast<float>(column) * c4 + 2, top, u + static_cast<float>(column + 1) * c4 - 2, bottom};
  };
  // Save, Load and Capture take columns 0, 1 and 3 of this row; column 2 is left for the twin's
  // note source list.
  scroller.Add(save_, cell4(0, y5, y5 + 26));
  scroller.Add(load_, cell4(1, y5, y5 + 26));
  scroller.Add(capture_, cell4(3, y5, y5 + 26));
  const float c5 = span / 5;
  // The space between the Transpose and Start Delay knobs, which LayoutTwin moves apart by -22 and
  // +20. It begins 40 right of the one's centre and ends 40 left of the other's, so changing
  // either shift means changing these offsets.
  const float gapLeft = u + 3.5f * c5 + 18, gapRight = u + 4.5f * c5 - 20;
  scroller.Add(midiOut_, {gapLeft, y1 + 93, gapRight, y1 + 115});
  if (midiDrag_) scroller.Add(midiDrag_, {gapLeft, y1 + 121, gapRight, y1 + 143});

  const Twin& shown = twins_[static_cast<size_t>(ShownArp())];
  LayoutTwin(shown, scroller);
  // Both twins use the same cells, so the one that was shown before a tab change has to be hidden.
  for (const Twin& twin : twins_) {
    if (&twin == &shown) continue;
    for (ui::Control* control : twin.All()) {
      SetShown(control, false);
      editor::Park(control);
    }
  }
}

// Reads rect_, so Layout has to set it first. It only places the twin it is given; hiding the
// other is left to Layout.
void ArpCard::LayoutTwin(const Twin& twin, FxScroller& scroller) {
  const float l = rect_.left, t = rect_.top, r = rect_.right, b = rect_.bottom;
  const float editorRight = l + 6 + 0.56f * (r - l - 12), u = editorRight + 8, span = r - 6 - u;
  const float c5 = span / 5, c4 = span / 4, y1 = t + 26, y2 = y1 + 80, y3 = y2 + 80, y4 = y3 + 26, y5 = y4 + 28;
  // Stops 44 above the card's bottom edge, just clear of the strip from b - 40 to b - 4 where
  // Layout puts the morph panel.
  if (twin.editor) scroller.Add(twin.editor, {l + 6, t + 2, editorRight, b - 44});
  // The editor's top strip holds its lane tabs, its shift and its generator, and keeps clear of the card's title.
  if (auto* patterns = dynamic_cast<ArpPatternEditor*>(twin.editor)) patterns->SetHeaderStrip(24, 86);
  // 58 high where there is room, and cut short to stay 6 inside the card's bottom edge on a low
  // card.
  if (twin.transport) scroller.Add(twin.transport, {u + 2, y5 + 32, r - 8, std::min(b - 6, y5 + 90)});
  // The faders stand on the lines between columns; the knobs beside them keep clear of them.
  const float box = std::min(kFxKnobBoxWidth, c5 - 40);
  const auto knobCell = [&](float left, float top) {
    return ui::Rect{left + 1, top, left + c5 - 1, top + kFxKnobBoxHeight}.Centred(box, kFxKnobBoxHeight);
  };
  for (size_t i = 0; i < 5; ++i) {
    twin.knobs[i]->SetKnobSize(kCellKnobDiameter);
    scroller.Add(twin.knobs[i], knobCell(u + static_cast<float>(i) * c5, y1));
  }
  for (size_t i = 5; i < twin.knobs.size(); ++i) {
    const size_t column = i - 5;
    // Column 3 is Transpose. It moves left, and Start Delay below moves right, to open the space
    // for the MIDI OUT pill and the MIDI drag control.
    const float shift = column == 3 ? -22 : 0;
    twin.knobs[i]->SetKnobSize(kCellKnobDiameter);
    scroller.Add(twin.knobs[i], knobCell(u + static_cast<float>(column) * c5 + shift, y2));
  }
  twin.startDelay->SetKnobSize(kCellKnobDiameter);
  scroller.Add(twin.startDelay, knobCell(u + 4 * c5 + 20, y2));
  // Centred on the line between columns 0 and 1, beside the upper knob row; Accent stands likewise
  // between columns 3 and 4.
  scroller.Add(twin.speed, {u + c5 - 18, t + 30, u + c5 + 18, t + 102});
  scroller.Add(twin.accent, {u + 4 * c5 - 18, t + 30, u + 4 * c5 + 18, t + 102});
  // Shares the header row with the shared controls and ends 8 before the unrouted list, which
  // starts at r - 400.
  scroller.Add(twin.on, {r - 520, t + 2, r - 408, t + 24});

  const auto cell4 = [&](int column, float top, float bottom) {
    return ui::Rect{u + static_cast<float>(column) * c4 + 2, top, u + static_cast<float>(column + 1) * c4 - 2, bottom};
  };
  scroller.Add(twin.mode, cell4(0, y3, y3 + 22));
  scroller.Add(twin.pattern, cell4(1, y3, y3 + 22));
  scroller.Add(twin.velocity, cell4(2, y3, y3 + 22));
  scroller.Add(twin.latch, cell4(3, y3, y3 + 22));
  scroller.Add(twin.chord, cell4(0, y4, y4 + 22));
  scroller.Add(twin.order, cell4(1, y4, y4 + 22));
  scroller.Add(twin.gateCurve, cell4(2, y4, y4 + 22));
  scroller.Add(twin.restart, cell4(3, y4, y4 + 22));
  // Fills the column that Layout leaves free between Load and Capture.
  scroller.Add(twin.noteSource, cell4(2, y5 + 1, y5 + 25));
}

void ArpCard::SavePattern() {
  const auto& files = links_.arpFiles;
  // Without a save function the click does nothing, not even open the chooser.
  if (!files.savePattern) return;
  // Taken at the click and captured, so a tab change before the file is chosen does not redirect
  // the save to the other arpeggiator.
  const int arp = ShownArp();
  ui::ChooseFileToSave(*save_, {.title = "Save Pattern", .folder = files.folder(), .extensions = {"kvarp"}},
                       [this, arp, save = files.savePattern](const std::string& path) {
                         if (!save(arp, -1, path))
                           ui::ShowMessage(*save_, "Ostralune",
                                           "Unable to save.\n\nCheck that the folder is writable and there is free "
                                           "disk space.");
                       });
}

void ArpCard::LoadPattern() {
  const auto& files = links_.arpFiles;
  if (!files.loadPattern) return;
  const int arp = ShownArp();
  ui::ChooseFileToOpen(*load_, {.title = "Load Pattern", .folder = files.folder(), .extensions = {"kvarp"}},
                       [this, arp, load = files.loadPattern](const std::string& path) {
                         // A failed load shows the error's own message and returns before the
                         // editor is marked for redrawing.
                         if (const Outcome loaded = load(arp, -1, path); !loaded)
                           return ui::ShowMessage(*load_, "Ostralune", loaded.GetError().message);
                         // Marks the editor of the arpeggiator that was shown at the click, which
                         // need not be the one shown now.
                         if (ui::Control* editor = twins_[static_cast<size_t>(arp)].editor) editor->SetDirty();
                       });
}

// Keys held now come first, then the last chord played, so a chord can be captured after it is
// released. If neither gives any intervals, a message explains what to do and no parameter is
// touched.
void ArpCard::CaptureChord() {
  if (!links_.params || !links_.keys) return;
  ChordIntervals chord = ChordIntervalsFromKeys(links_.keys->Held());
  if (chord.count == 0) chord = ChordIntervalsFromKeys(links_.keys->LastChord());
  if (chord.count == 0)
    return ui::ShowMessage(*capture_, "Arp: My Chord",
                           "Play or hold a chord (2 to 4 keys), then click Capture.\n\nThe arpeggiator then plays "
                           "your chord from one key (chord shape 'My Chord').");
  // These three parameters are not per arpeggiator: a capture from either tab writes the same
  // ones, while the chord shape is set just for the shown arpeggiator.
  const ParamId notes[3] = {kMyChordNote2, kMyChordNote3, kMyChordNote4};
  {
    // The intervals and the arpeggiator's chord are one capture, and one undo step.
    const auto quiet = links_.history ? std::optional(links_.history->Suppress()) : std::nullopt;
    for (size_t i = 0; i < 3; ++i) links_.params->SetPlain(notes[i], chord.semitones[i]);
    const ArpParams& p = kArpParams[static_cast<size_t>(ShownArp())];
    links_.params->SetPlain(p.chordShape, kMyChordShape);
    links_.params->SetPlain(p.olderChord, 0);
  }
  if (links_.history) links_.history->PushUndoStep("Arp: My Chord");
}

// showCard has to be callable, since a click invokes it without a check.
FxArpButton::FxArpButton(EditorContext& context, std::function<void()> showCard)
    : Widget(context, {}), showCard_(std::move(showCard)) {
  SetTooltip("Arpeggiator: turn it on for the oscillators you hear and jump to its panel");
  // Draw picks its fill by hover state, so the pointer entering or leaving has to cause a redraw.
  SetRedrawsOnHover(true);
}

// Looks at the first arpeggiator's mode and the four sends, and one send is enough. ARP 2's mode
// and the on switches play no part.
bool FxArpButton::IsActive() const {
  const ParamEdits* params = Context().Links().params;
  if (!params || params->Index(kArpMode) == 0) return false;
  return std::ranges::any_of(kArpOscSends, [params](ParamId send) { return params->IsOn(send); }) ||
         params->IsOn(kArpSamplerSend);
}

// Parameters can change from elsewhere, so the state is compared with the last one seen and a
// redraw is asked for only on a difference. Draw works the state out afresh; shownActive_ serves
// just this comparison.
void FxArpButton::Tick() {
  if (IsActive() != shownActive_) {
    shownActive_ = !shownActive_;
    SetDirty();
  }
}

// Leaves at least one send on and the mode away from Off, which is what IsActive tests. Sends that
// are already on stay on.
void FxArpButton::TurnOn() {
  ParamEdits* params = Context().Links().params;
  if (!params) return;
  // Matched by position with kArpOscSends, whose size drives the loop, so both arrays need an
  // entry for each send.
  static constexpr ParamId kOn[] = {kOsc1On, kOsc2On, kOsc3On};
  static constexpr ParamId kLevel[] = {kOsc1Level, kOsc2Level, kOsc3Level};
  bool sent = false;
  // Sends just the oscillators that are on with a level above 0: with OSC 1 on at level 0 and OSC
  // 3 on at 0.5, only OSC 3 is sent.
  for (size_t osc = 0; osc < kArpOscSends.size(); ++osc)
    if (params->IsOn(kOn[osc]) && params->Plain(kLevel[osc]) > 0) {
      params->SetPlain(kArpOscSends[osc], 1);
      sent = true;
    }
  if (!sent) {
    SamplerEditing* sampler = Context().Links().sampler;
    const auto zones = sampler ? sampler->Zones().ZoneSnapshot() : nullptr;
    // With no such oscillator, the sampler is sent if it has at least one zone; otherwise, or with
    // no sampler at all, OSC 1 is sent so that some source is always routed.
    params->SetPlain(zones && !zones->zones.empty() ? kArpSamplerSend : kArpOscSends[0], 1);
  }
  // A mode already chosen is kept; only Off is replaced.
  if (params->Index(kArpMode) == 0) params->SetPlain(kArpMode, 1);
}

// A click on a lit button just shows the card and never turns anything off. The closing Tick
// updates the button at once, without waiting for the next regular one.
void FxArpButton::OnMouseDown(const ui::MouseEvent&) {
  if (!IsActive()) TurnOn();
  showCard_();
  Tick();
}

void FxArpButton::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(1);
  // Keeps the corners below half the height on a low button and caps them at 8: a height of 16
  // gives 7, a height of 20 gives 8.
  const float radius = std::min(r.Height() / 2 - 1, 8.f);
  const bool active = IsActive();
  const ui::Color accent = Skin(SkinRole::Accent, Pal(Col::Accent1));
  canvas.FillRoundRect(
      r, radius,
      IsHovered() ? Skin(SkinRole::Button, ui::Rgb(34, 38, 44)) : Skin(SkinRole::Button, ui::Rgb(20, 22, 26)));
  if (active)
    canvas.StrokeRoundRect(r, radius, accent, ui::Pen(1.5f));
  else
    canvas.StrokeRoundRect(r, radius, Skin(SkinRole::Frame, ui::Rgb(70, 75, 82)), ui::Pen(1));
  canvas.Text("ARP", r, {.size = 11, .color = active ? accent : Skin(SkinRole::Text, ui::Rgb(200, 205, 212))});
}

}  // namespace editor
