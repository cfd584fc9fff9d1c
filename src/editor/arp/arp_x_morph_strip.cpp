/*
 * Lays out, draws and edits a one-row strip whose fader morphs the arpeggiator, with boxes beside
 * it for the settings of the morph. XMorphZoneRect and kZoneParams share one zone numbering, which
 * hit testing, menus and drawing all use. The settings are read from the parameters each time; the
 * strip itself holds only the drag, the hover and the last live position. Tick picks up outside
 * changes through a digest and stores the position that Draw then shows.
 */
#include "editor/arp/arp_x_morph_strip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/fnv1a.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/modulation/midi_learn_entries.h"
#include "editor/modulation/modulation_host.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob_hooks.h"
#include "model/arp/arp_track.h"
#include "model/params/param_info.h"
#include "plugin/session/arp_patterns.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"

namespace editor {
namespace {

constexpr ui::Color kAmber = ui::Argb(255, 235, 190, 110), kDarkText = ui::Argb(255, 30, 28, 34);
// A value menu is cut off after 64 entries, while a fader with more than 64 ticks shows none at
// all.
constexpr int kMaxMenuEntries = 64, kMaxTicks = 64;
// The targets, in the order of their choice.
enum Target { kOff, kArpSteps, kPatternSteps, kPatternSelect, kSongSelect, kStepStrum };
// Indexed by zone, in the same order as the rectangles in XMorphZoneRect; both must change
// together, along with the zone numbers written out in Draw. The title has no parameter.
constexpr std::array<ParamId, kXMorphZoneCount> kZoneParams{kNumParams,       kArpXMorphTarget, kArpXMorphA,
                                                            kArpXMorphB,      kArpXMorph,       kArpXMorphMotion,
                                                            kArpXMorphLength, kArpXMorphSync,   kArpXMorphArp};

// Uses the parameter's own text where there is one, and otherwise counts from one: index 4 becomes
// "5".
std::string ValueText(ParamId id, int index) {
  const ParamInfo& info = GetParamInfo(id);
  if (index >= 0 && index < static_cast<int>(info.valueTexts.size()) && !info.valueTexts[index].empty())
    return info.valueTexts[static_cast<size_t>(index)];
  return std::to_string(index + 1);
}

}  // namespace

ui::Rect XMorphZoneRect(const ui::Rect& b, int zone) {
  const float h = std::min(b.Height() - 4, 24.0f), top = (b.top + b.bottom - h) / 2;
  const auto at = [&](float left, float width) { return ui::Rect{left, top, left + width, top + h}; };
  // Four zones are laid out from the left edge and four from the right, with fixed widths, and the
  // fader takes what remains: the strip's width less 610. At 900 wide from a left edge of 0 it
  // spans 298 to 588.
  const ui::Rect title = at(b.left + 4, 58), target = at(title.right + 2, 132), a = at(target.right + 6, 40),
                 bz = at(a.right + 6, 40);
  const ui::Rect arp = at(b.right - 4 - 66, 66), sync = at(arp.left - 6 - 48, 48), length = at(sync.left - 6 - 62, 62),
                 motion = at(length.left - 6 - 104, 104);
  const ui::Rect fader{bz.right + 10, top, motion.left - 10, top + h};
  const std::array<ui::Rect, kXMorphZoneCount> zones{title, target, a, bz, fader, motion, length, sync, arp};
  // A number out of range gives the nearest zone and not an empty rectangle, so callers must sort
  // out -1 themselves.
  return zones[static_cast<size_t>(std::clamp(zone, 0, kXMorphZoneCount - 1))];
}

int XMorphZoneAt(const ui::Rect& bounds, ui::Point p) {
  for (int zone = 0; zone < kXMorphZoneCount; ++zone)
    if (XMorphZoneRect(bounds, zone).Contains(p)) return zone;
  return -1;
}

// kNumParams stands for no parameter, both for the title and for a number out of range.
ParamId XMorphZoneParam(int zone) {
  return zone >= 0 && zone < kXMorphZoneCount ? kZoneParams[static_cast<size_t>(zone)] : kNumParams;
}

ArpXMorphStrip::ArpXMorphStrip(EditorContext& context) : context_(context) {
  // SetValueFromUser takes no parameter id, so the fader's edits rest on this binding; the other
  // zones name their parameter in SetValue.
  Bind(kArpXMorph);
  SetTooltip(
      "X-Morph: one fader that morphs the arpeggiator. Target: Arp 1/2 Steps swaps steps between ARP 1 and ARP 2, "
      "Pattern A/B Steps plays pattern A with steps taken from B, Pattern Select moves through the patterns from A to "
      "B, Song Select through the songs, Step Strum plays the step under the fader (move it with the Mod Wheel to "
      "strum "
      "by hand). Motion sweeps the fader by itself (Loop, One Shot, Reverse, Loop Reverse, Fwd/Rev) over Length (bars "
      "with Sync on, seconds with Sync off). Right-click the fader to modulate it or MIDI Learn it.");
}

// Reads 0 without linked parameters, which makes the target kOff and the strip look switched off.
double ArpXMorphStrip::Value(ParamId id) const {
  const ParamEdits* params = context_.Links().params;
  return params && id != kNumParams ? params->Plain(id) : 0.0;
}

void ArpXMorphStrip::SetValue(ParamId id, double plain) {
  if (ParamEdits* params = context_.Links().params; params && id != kNumParams) params->SetPlain(id, plain);
  SetDirty();
}

// The inset of 8 keeps the handle, which reaches 4 pixels to either side, and the ring of radius 5
// inside the zone at both ends.
ui::Rect ArpXMorphStrip::Track() const {
  const ui::Rect zone = XMorphZoneRect(Bounds(), kXMorphFaderZone);
  const float middle = (zone.top + zone.bottom) / 2;
  return {zone.left + 8, middle - 2, zone.right - 8, middle + 2};
}

// Gives the number of positions the fader passes through for the current target, or 0 when there
// is nothing to mark.
int ArpXMorphStrip::TickCount() const {
  const int target = static_cast<int>(std::lround(Value(kArpXMorphTarget)));
  const ArpTracks* arps = context_.Links().arps;
  if (target == kOff || !arps) return 0;
  const ArpPatternBank& bank = arps->arp[std::lround(Value(kArpXMorphArp)) == 1 ? 1 : 0].bank;
  // The values serve as pattern indices below, so they are rounded and kept inside the bank.
  const int a = std::clamp(static_cast<int>(std::lround(Value(kArpXMorphA))), 0, kNumArpPatterns - 1);
  const int b = std::clamp(static_cast<int>(std::lround(Value(kArpXMorphB))), 0, kNumArpPatterns - 1);
  const auto steps = [&](int slot) { return std::max(GetStoredArpPattern(bank, slot).Length(), 1); };
  switch (target) {
    case kArpSteps:
    case kStepStrum: return steps(bank.ArpPatternIndex());
    case kPatternSteps: return steps(a);
    // Counts both ends and works in either direction: indices 2 and 5 give 4 positions. If A
    // equals B the result is 1, and Draw shows no ticks.
    case kPatternSelect: return std::abs(b - a) + 1;
    case kSongSelect:
      return static_cast<int>(
          std::ranges::count_if(bank.songs, [](const ArpSequence& song) { return !song.IsEmpty(); }));
    default: return 0;
  }
}

void ArpXMorphStrip::OpenValueMenu(int zone, ui::Point at) {
  const ParamId id = XMorphZoneParam(zone);
  const ParamInfo& info = GetParamInfo(id);
  const int current = static_cast<int>(std::lround(Value(id)));
  // Assumes whole-number steps: a range of 0 to 5 gives six entries, the first standing for
  // info.min.
  const int count = std::min(static_cast<int>(info.max - info.min) + 1, kMaxMenuEntries);
  ui::Menu menu;
  for (int i = 0; i < count; ++i)
    menu.Add(ValueText(id, i), [this, id, value = info.min + i] { SetValue(id, value); })
        .Checked(current == static_cast<int>(info.min) + i);
  ui::ShowMenu(*this, std::move(menu), at);
}

void ArpXMorphStrip::OnMouseDown(const ui::MouseEvent& event) {
  const int zone = XMorphZoneAt(Bounds(), event.pos);
  // Drops both a miss (-1) and the title (0), so the zones handled below all have a parameter.
  if (zone <= 0) return;
  if (event.IsRight()) {
    // The fader gets the context menu from the editor's hooks; the other zones get a menu with
    // MIDI learn entries only.
    if (zone == kXMorphFaderZone) return context_.Hooks().OpenContextMenu(*this, kArpXMorph, event.pos);
    kvmoddrag::ModulationHost* host = context_.Links().modulation;
    if (!host) return;
    ui::Menu menu;
    AppendMidiLearnEntries(menu, host->Learn(), XMorphZoneParam(zone), true, [this] { GetScene().InvalidateAll(); });
    return ui::ShowMenu(*this, std::move(menu), event.pos);
  }
  if (!event.IsLeft()) return;
  if (zone == kXMorphFaderZone) {
    // The fader moves by the drag, and does not jump to the click.
    dragging_ = true;
    dragValue_ = Value(kArpXMorph);
    return;
  }
  // Sync has two states, so a click flips it without a menu.
  if (XMorphZoneParam(zone) == kArpXMorphSync) return SetValue(kArpXMorphSync, Value(kArpXMorphSync) > 0.5 ? 0 : 1);
  OpenValueMenu(zone, event.pos);
}

void ArpXMorphStrip::OnDoubleClick(const ui::MouseEvent& event) {
  // Resets the fader and starts no drag. A double-click anywhere else is handled as a normal
  // press.
  if (event.IsLeft() && XMorphZoneAt(Bounds(), event.pos) == kXMorphFaderZone) return SetValueFromUser(0);
  OnMouseDown(event);
}

void ArpXMorphStrip::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  const double width = std::max(Track().Width(), 10.0f);
  // On a 200 pixel track, 10 pixels add 0.05, or 0.005 with Shift. Because the running value
  // itself is clamped, the fader moves back at once when the pointer turns round beyond an end.
  dragValue_ = std::clamp(dragValue_ + event.delta.x / width * (event.mods.shift ? 0.1 : 1.0), 0.0, 1.0);
  SetValueFromUser(dragValue_);
}

void ArpXMorphStrip::OnMouseUp(const ui::MouseEvent& /*event*/) { dragging_ = false; }

void ArpXMorphStrip::OnMouseOver(const ui::MouseEvent& event) {
  const int shown = HoverShown();
  hover_ = XMorphZoneAt(Bounds(), event.pos);
  if (HoverShown() != shown) SetDirty();
}

void ArpXMorphStrip::OnMouseOut() {
  // Asks for the redraw while the old hover is still known.
  if (HoverShown() >= 0) SetDirty();
  hover_ = -1;
}

void ArpXMorphStrip::Tick() {
  Fnv1a digest;
  // The settings are rounded to whole numbers, while the fader, added below, is tracked in steps
  // of 1/4096.
  for (const ParamId id : kZoneParams)
    if (id != kNumParams && id != kArpXMorph) digest.Add(static_cast<uint32_t>(std::lround(Value(id)) + 1));
  digest.Add(static_cast<uint32_t>(std::lround(Value(kArpXMorph) * 4096)));
  const ArpTracks* arps = context_.Links().arps;
  const float position = arps ? arps->xMorphPosition.Get() : -1;
  if (arps) digest.Add(static_cast<uint32_t>(std::lround(position * 4096) + 7));
  // Pattern lengths and the number of songs can change without any parameter moving, so the tick
  // count goes into the digest too.
  digest.Add(static_cast<uint32_t>(TickCount() * 131));
  if (digest.Value() != digest_) {
    digest_ = digest.Value();
    // Stored only along with a redraw, so Draw shows the position that caused it. It is -1 when no
    // arpeggiators are linked.
    shownPosition_ = position;
    SetDirty();
  }
}

void ArpXMorphStrip::Draw(ui::Canvas& c) const {
  if (Bounds().Width() < 200) return;
  const Palette& palette = context_.GetPalette();
  const ui::Color button = palette.Skin(SkinRole::Button, ui::Argb(255, 30, 28, 34));
  const ui::Color frame = palette.Skin(SkinRole::Frame, ui::Argb(255, 110, 105, 120));
  const ui::Color text = palette.Skin(SkinRole::Text, ui::Argb(255, 225, 225, 235)), accent = palette[Col::Accent0];
  const int target = static_cast<int>(std::lround(Value(kArpXMorphTarget)));
  const bool on = target != kOff;
  // A motion of 0 means the fader is moved by hand; Length and Sync are then dimmed, as there is
  // no sweep to time.
  const bool manual = std::lround(Value(kArpXMorphMotion)) == 0, synced = Value(kArpXMorphSync) > 0.5;
  c.Text("X-MORPH", XMorphZoneRect(Bounds(), 0), {10, on ? accent : ui::Argb(200, 150, 175, 200), ui::Align::Left});
  // A disabled box is only dimmed: OnMouseDown does not test for it, so the setting can still be
  // changed.
  const auto box = [&](int zone, const std::string& label, bool lit, bool disabled) {
    const ui::Rect r = XMorphZoneRect(Bounds(), zone).Inset(0.5f);
    c.FillRoundRect(r, 4, lit ? kAmber : button);
    // The cell under the pointer is outlined in amber: the strip has no selected cell, and the hover tells which of
    // its small boxes a click will open.
    c.StrokeRoundRect(r, 4, HoverShown() == zone ? kAmber : frame, ui::Pen(1.1f));
    const ui::Color ink = lit ? kDarkText : text;
    c.Text(label, r, {10, disabled ? ink.WithAlpha(90) : ink});
  };
  const bool abUsed = target == kPatternSteps || target == kPatternSelect;
  box(1, ValueText(kArpXMorphTarget, target), false, false);
  box(2, "A " + std::to_string(std::lround(Value(kArpXMorphA)) + 1), false, !abUsed);
  box(3, "B " + std::to_string(std::lround(Value(kArpXMorphB)) + 1), false, !abUsed);
  box(5, ValueText(kArpXMorphMotion, static_cast<int>(std::lround(Value(kArpXMorphMotion)))), !manual, !on);
  // The unit follows Sync: bars when it is on, seconds when it is off.
  box(6, ValueText(kArpXMorphLength, static_cast<int>(std::lround(Value(kArpXMorphLength)))) + (synced ? " bar" : " s"),
      false, !on || manual);
  box(7, "Sync", synced, !on || manual);
  box(8, ValueText(kArpXMorphArp, static_cast<int>(std::lround(Value(kArpXMorphArp)))), false,
      !on || target == kArpSteps);
  const ui::Rect zone = XMorphZoneRect(Bounds(), kXMorphFaderZone);
  c.FillRoundRect(zone, 4, button);
  c.StrokeRoundRect(zone, 4, HoverShown() == kXMorphFaderZone ? kAmber : frame, ui::Pen(1.1f));
  const ui::Rect track = Track();
  // At least two ticks are needed, since the spacing divides by ticks - 1. Five ticks fall at 0,
  // 0.25, 0.5, 0.75 and 1 of the track.
  if (const int ticks = TickCount(); ticks >= 2 && ticks <= kMaxTicks)
    for (int i = 0; i < ticks; ++i) {
      const float x = track.left + track.Width() * static_cast<float>(i) / static_cast<float>(ticks - 1);
      c.FillRect({x - 0.5f, zone.top + 4, x + 0.5f, zone.bottom - 4}, text.WithAlpha(70));
    }
  const float value = static_cast<float>(std::clamp(Value(kArpXMorph), 0.0, 1.0));
  const float x = track.left + track.Width() * value;
  c.FillRoundRect(track, 2, frame);
  c.FillRoundRect({track.left, track.top, x, track.bottom}, 2, accent.WithAlpha(on ? 220 : 90));
  c.FillRoundRect({x - 4, zone.top + 3, x + 4, zone.bottom - 3}, 2, on ? kAmber : kAmber.WithAlpha(140));
  if (on) {
    const float live = shownPosition_;
    // The ring marks the live position only where it departs visibly from the handle; a negative
    // value means there is none.
    if (live >= 0 && std::abs(live - value) > 0.002f)
      c.StrokeCircle({track.left + track.Width() * std::min(live, 1.0f), (track.top + track.bottom) / 2}, 5, accent,
                     ui::Pen(1.6f));
  }
}

}  // namespace editor
