/*
 * Lays out, draws and handles the mouse for the two-row strip that runs one arpeggiator.
 * TransportZoneRect is the one source of geometry: hit testing and drawing both go through it, so
 * they cannot disagree. A zone's state lives either in a parameter, reached through Param, Value
 * and Set, or in the track's ArpTransport, which the handlers change directly. Tick compares a
 * digest of that state with the last one and asks for a redraw when it differs, so changes made
 * outside the strip show up as well.
 */
#include "editor/arp/arp_transport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/fnv1a.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/modulation/midi_learn_entries.h"
#include "editor/modulation/modulation_host.h"
#include "editor/theme/palette.h"
#include "model/params/param_info.h"
#include "plugin/midi/midi_learn_text.h"
#include "plugin/midi/remote_actions.h"
#include "plugin/undo/undo_history.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"

namespace editor {
namespace {

// The span between the bounds, 200 BPM, is written out again as a number in OnMouseDrag and Draw;
// a new bound has to be carried over to both.
constexpr double kMinTempo = 40, kMaxTempo = 240, kDefaultTempo = 120;
constexpr ui::Color kAmber = ui::Argb(255, 235, 190, 110), kRed = ui::Argb(255, 222, 74, 74);
constexpr ui::Color kOnRed = ui::Argb(255, 252, 244, 244), kOnAmber = ui::Argb(255, 30, 28, 34);
// Indexed by TransportZone, so the order must follow the enum. Draw puts its own text in place of
// the entries for Record, Tempo and, in step mode, LiveStep.
constexpr std::array<const char*, kTransportZoneCount> kLabels{"Stop", "Play",    "Pause",  "Rewind", "Record",
                                                               "Loop", "Reverse", "Random", "Sync",   "Tempo",
                                                               "Live", "Rest",    "Fwd/Rev"};

// Ties a zone to its parameter for arpeggiator 0 (first) and arpeggiator 1 (second).
struct ZoneParams {
  TransportZone zone;
  ParamId first, second;
};
// Zones that are absent here have no parameter: Param answers kNumParams for them, and Set then
// writes nothing.
constexpr std::array<ZoneParams, 7> kZoneParams{{{TransportZone::Play, kArpPlay, kArp2Play},
                                                 {TransportZone::Loop, kArpLoop, kArp2Loop},
                                                 {TransportZone::Reverse, kArpReverse, kArp2Reverse},
                                                 {TransportZone::Random, kArpRandom, kArp2Random},
                                                 {TransportZone::Sync, kArpSync, kArp2Sync},
                                                 {TransportZone::Tempo, kArpTempo, kArp2Tempo},
                                                 {TransportZone::FwdRev, kArpFwdRev, kArp2FwdRev}}};

// The buttons that a controller can be learned to as actions of the arpeggiator; the others learn their parameter.
int ActionOf(TransportZone zone) {
  // The six zones handled here and the seven in kZoneParams make up all thirteen, so LearnTarget
  // finds a target for each. A new zone needs an entry in one of the two.
  switch (zone) {
    case TransportZone::Stop: return kArpActionStop;
    case TransportZone::Pause: return kArpActionPause;
    case TransportZone::Rewind: return kArpActionRewind;
    case TransportZone::Record: return kArpActionRecord;
    case TransportZone::LiveStep: return kArpActionRecordMode;
    case TransportZone::Rest: return kArpActionRest;
    default: return -1;
  }
}

}  // namespace

ui::Rect TransportZoneRect(const ui::Rect& b, int zone) {
  // Eight equal columns share the width: 38 is seven gaps of 4 plus the extra 10 before the fifth
  // column. At a width of 838, w is 100 and the last column ends exactly at the right edge. The 6
  // is the gap between the rows while the height stays between 26 and 58.
  const float w = (b.Width() - 38) / 8, h = std::clamp((b.Height() - 6) / 2, 10.0f, 26.0f);
  const auto x = [&](int slot) { return b.left + static_cast<float>(slot) * (w + 4) + (slot >= 4 ? 10 : 0); };
  const auto top = [&](int slot) { return ui::Rect{x(slot), b.top, x(slot) + w, b.top + h}; };
  const auto bottom = [&](float left, float right) { return ui::Rect{left, b.bottom - h, right, b.bottom}; };
  // Record takes 60% of its column and Tempo fills the space from there to Sync. With w = 100 and
  // a left edge of 0, Record spans 208 to 268 and Tempo 272 to 734.
  const float record = std::round(0.6f * w);
  switch (static_cast<TransportZone>(zone)) {
    case TransportZone::Stop: return top(0);
    case TransportZone::Play: return top(1);
    case TransportZone::Pause: return top(2);
    case TransportZone::Rewind: return top(3);
    case TransportZone::Loop: return top(4);
    case TransportZone::Reverse: return top(5);
    case TransportZone::FwdRev: return top(6);
    case TransportZone::Random: return top(7);
    case TransportZone::LiveStep: return bottom(x(0), x(0) + w);
    case TransportZone::Rest: return bottom(x(1), x(1) + w);
    case TransportZone::Record: return bottom(x(2), x(2) + record);
    case TransportZone::Sync: return bottom(x(7), x(7) + w);
    case TransportZone::Tempo: return bottom(x(2) + record + 4, x(7) - 4);
  }
  return {};
}

// The gaps between the zones belong to none of them and give -1, which the callers take as no
// zone.
int TransportZoneAt(const ui::Rect& bounds, ui::Point p) {
  for (int zone = 0; zone < kTransportZoneCount; ++zone)
    if (TransportZoneRect(bounds, zone).Contains(p)) return zone;
  return -1;
}

// Leaves 52 pixels on the left for the label and 78 on the right for the value, so a Tempo zone
// 462 wide has a groove of 332. In a zone narrower than 130 the width comes out negative, which is
// why OnMouseDrag sets a floor and Draw leaves early.
ui::Rect TempoTrack(const ui::Rect& bounds) {
  const ui::Rect zone = TransportZoneRect(bounds, static_cast<int>(TransportZone::Tempo));
  const float middle = (zone.top + zone.bottom) / 2;
  return {zone.left + 52, middle - 2, zone.right - 78, middle + 2};
}

// The clamp keeps arp_ a valid index for Track, which does no check of its own.
ArpTransportStrip::ArpTransportStrip(EditorContext& context, int arp)
    : context_(context), arp_(std::clamp(arp, 0, kNumArps - 1)) {
  SetTooltip(
      "Arp transport for the selected arpeggiator. Play runs it without keys (your last chord, or C4 until you play "
      "one); keys still take over while you hold them. Stop ends it and goes back to the start, Pause holds it where "
      "it is (Play goes on), Rewind jumps back to the start. Record writes the keys you play into the pattern: Live "
      "puts each key on the step that is playing, Step writes one step per key (Rest skips a step). Loop off plays "
      "the pattern, chain or song once. Reverse plays the steps backwards, Fwd/Rev plays each pattern forwards then "
      "backwards, Random in random order. Sync on follows the DAW tempo; off uses the Tempo slider (drag, Shift = "
      "fine, double-click = 120 BPM).");
}

// Looked up anew on each call instead of being cached; null while no arpeggiators are linked, so
// callers test it first.
ArpTrack* ArpTransportStrip::Track() const {
  ArpTracks* arps = context_.Links().arps;
  return arps ? &arps->arp[static_cast<size_t>(arp_)] : nullptr;
}

// Answers kNumParams for a zone without a parameter; Value and Set test for it before touching the
// parameters.
ParamId ArpTransportStrip::Param(TransportZone zone) const {
  for (const ZoneParams& row : kZoneParams)
    if (row.zone == zone) return arp_ == 0 ? row.first : row.second;
  return kNumParams;
}

// Without linked parameters the strip still has a state to draw: Loop and Sync read as on, Tempo
// as 120 and the rest as off.
double ArpTransportStrip::Value(TransportZone zone) const {
  const ParamEdits* params = context_.Links().params;
  const ParamId id = Param(zone);
  if (params && id != kNumParams) return params->Plain(id);
  return zone == TransportZone::Loop || zone == TransportZone::Sync ? 1.0
         : zone == TransportZone::Tempo                             ? kDefaultTempo
                                                                    : 0.0;
}

void ArpTransportStrip::Set(TransportZone zone, double plain) {
  if (ParamEdits* params = context_.Links().params; params && Param(zone) != kNumParams)
    params->SetPlain(Param(zone), plain);
  SetDirty();
}

// Live recording needs a running pattern, so it switches Play on and lifts a pause first. If Play
// is on already, the transport stays as it is, and Step mode never starts it.
void ArpTransportStrip::SetRecordMode(ArpRecordMode mode) {
  ArpTrack* track = Track();
  if (!track) return;
  // An undo step is pushed only when the track answers true, so a call it answers with false
  // leaves the history alone.
  if (track->SetRecordMode(mode))
    if (UndoHistory* history = context_.Links().history) history->PushMatrixUndoStep(false);
  if (mode == ArpRecordMode::Live && !IsOn(TransportZone::Play)) {
    track->transport.paused = false;
    Set(TransportZone::Play, 1);
  }
  SetDirty();
}

// A press in a gap or without a track does nothing. The right button opens the learn menu on
// whichever zone it hits, before any zone acts.
void ArpTransportStrip::OnMouseDown(const ui::MouseEvent& event) {
  const int zone = TransportZoneAt(Bounds(), event.pos);
  ArpTrack* track = Track();
  if (zone < 0 || !track) return;
  if (event.IsRight()) return OpenLearnMenu(static_cast<TransportZone>(zone), event.pos);
  if (!event.IsLeft()) return;
  ArpTransport& transport = track->transport;
  switch (static_cast<TransportZone>(zone)) {
    // Recording ends first, then the pause is cleared so that the Pause button does not stay lit,
    // and Play goes off. The jump to the start is left as a flag in the transport.
    case TransportZone::Stop:
      SetRecordMode(ArpRecordMode::Off);
      transport.paused = false;
      Set(TransportZone::Play, 0);
      transport.rewindRequest = true;
      break;
    // Also resumes after a pause: Play is still on then, so only the pause is lifted and the
    // parameter is not written again. A second click does not stop playback.
    case TransportZone::Play:
      transport.paused = false;
      if (!IsOn(TransportZone::Play)) Set(TransportZone::Play, 1);
      break;
    case TransportZone::Pause: transport.paused = !transport.paused; break;
    case TransportZone::Rewind: track->Rewind(); break;
    case TransportZone::Record:
      // Any running recording is switched off. From Off, the choice kept in recordsSteps decides
      // between Step and Live.
      SetRecordMode(transport.recordMode != ArpRecordMode::Off ? ArpRecordMode::Off
                    : transport.recordsSteps                   ? ArpRecordMode::Step
                                                               : ArpRecordMode::Live);
      break;
    case TransportZone::Loop:
    case TransportZone::Reverse:
    case TransportZone::Random:
    case TransportZone::Sync:
    case TransportZone::FwdRev: Toggle(static_cast<TransportZone>(zone)); break;
    case TransportZone::Tempo:
      // Begin opens an edit that OnMouseUp closes with End. The drag starts from the current tempo
      // and not from the pointer, so a click alone changes nothing.
      if (ParamEdits* params = context_.Links().params) {
        draggingTempo_ = true;
        dragTempo_ = Value(TransportZone::Tempo);
        params->Begin(Param(TransportZone::Tempo));
      }
      break;
    case TransportZone::LiveStep:
      // The flip comes first because the mode below is chosen from it. While recording runs the
      // new mode applies at once; otherwise it waits for the next press of Record.
      transport.recordsSteps = !transport.recordsSteps;
      if (transport.recordMode != ArpRecordMode::Off)
        SetRecordMode(transport.recordsSteps ? ArpRecordMode::Step : ArpRecordMode::Live);
      break;
    case TransportZone::Rest: track->WriteRest(); break;
  }
  SetDirty();
}

// Actions take precedence and are numbered per arpeggiator, offset by kFirstActionTarget; a zone
// without an action gives its parameter's id.
int ArpTransportStrip::LearnTarget(TransportZone zone) const {
  if (const int action = ActionOf(zone); action >= 0) return kFirstActionTarget + RemoteActions::Number(arp_, action);
  return Param(zone);
}

void ArpTransportStrip::OpenLearnMenu(TransportZone zone, ui::Point at) {
  kvmoddrag::ModulationHost* host = context_.Links().modulation;
  if (!host) return;
  ui::Menu menu;
  // The callback redraws the whole scene, not just this strip.
  AppendMidiLearnEntries(menu, host->Learn(), LearnTarget(zone), true, [this] { GetScene().InvalidateAll(); });
  ui::ShowMenu(*this, std::move(menu), at);
}

// On Tempo this resets the value and starts no drag. Elsewhere it counts as a normal press, so two
// quick clicks on Loop toggle it twice.
void ArpTransportStrip::OnDoubleClick(const ui::MouseEvent& event) {
  if (TransportZoneAt(Bounds(), event.pos) == static_cast<int>(TransportZone::Tempo))
    return Set(TransportZone::Tempo, kDefaultTempo);
  OnMouseDown(event);
}

void ArpTransportStrip::OnMouseDrag(const ui::MouseEvent& event) {
  ParamEdits* params = context_.Links().params;
  if (!draggingTempo_ || !params) return;
  const float width = std::max(TempoTrack(Bounds()).Width(), 20.0f);
  // The full groove is worth 200 BPM: on a 400 pixel groove, 10 pixels add 5 BPM, or 1.25 with
  // Shift. dragTempo_ stays unrounded so that small moves add up; only the value sent on is
  // rounded to 0.1 BPM.
  dragTempo_ =
      std::clamp(dragTempo_ + event.delta.x * 200 / width * (event.mods.shift ? 0.25 : 1.0), kMinTempo, kMaxTempo);
  const ParamId id = Param(TransportZone::Tempo);
  params->ChangeNormalized(id, GetParamInfo(id).ToNormalized(std::round(dragTempo_ * 10) / 10));
  SetDirty();
}

void ArpTransportStrip::OnMouseUp(const ui::MouseEvent& /*event*/) {
  // End is sent only if a press on Tempo sent Begin, which keeps the two paired; a release after
  // any other button passes through.
  if (draggingTempo_)
    if (ParamEdits* params = context_.Links().params) params->End(Param(TransportZone::Tempo));
  draggingTempo_ = false;
}

int ArpTransportStrip::HoverShown() const {
  const ArpTrack* track = Track();
  const ArpRecordMode record = track ? track->transport.recordMode.Get() : ArpRecordMode::Off;
  // With no zone hovered, hover_ is -1 and matches neither case below, so -1 is returned.
  const auto kind = static_cast<TransportZone>(hover_);
  if ((kind == TransportZone::Rest && record != ArpRecordMode::Step) ||
      (kind == TransportZone::LiveStep && record != ArpRecordMode::Off))
    return -1;
  return hover_;
}

// Compares the highlight before and after the move, so moving inside one zone, or onto one whose
// highlight is held back, costs no redraw.
void ArpTransportStrip::OnMouseOver(const ui::MouseEvent& event) {
  const int shown = HoverShown();
  hover_ = TransportZoneAt(Bounds(), event.pos);
  if (HoverShown() != shown) SetDirty();
}

void ArpTransportStrip::OnMouseOut() {
  // Must come before hover_ is cleared, or the old highlight would stay on screen.
  if (HoverShown() >= 0) SetDirty();
  hover_ = -1;
}

void ArpTransportStrip::Tick() {
  ArpTrack* track = Track();
  if (!track) return;
  ArpTransport& transport = track->transport;
  // Exchange reads and clears the flag in one step, so each end of playback is handled once. It
  // runs before the test of Play, so the flag is cleared even if Play is already off.
  if (transport.playEnded.Exchange(false) && IsOn(TransportZone::Play)) Set(TransportZone::Play, 0);
  Fnv1a digest;
  for (const TransportZone zone : {TransportZone::Play, TransportZone::Loop, TransportZone::Reverse,
                                   TransportZone::Random, TransportZone::Sync, TransportZone::FwdRev})
    digest.Add(IsOn(zone));
  // Counted in tenths, the precision of the label: 119.96 and 120.04 both give 1200 and cause no
  // redraw. The hover is not part of the digest because the mouse handlers call SetDirty
  // themselves.
  digest.Add(static_cast<uint32_t>(std::lround(Value(TransportZone::Tempo) * 10)));
  digest.Add(transport.paused);
  digest.Add(static_cast<uint32_t>(transport.status.Get()));
  digest.Add(transport.recordsSteps);
  digest.Add(static_cast<uint32_t>(transport.recordMode.Get()));
  digest.Add(static_cast<uint32_t>(arp_));
  if (digest.Value() != digest_) {
    digest_ = digest.Value();
    SetDirty();
  }
}

void ArpTransportStrip::Draw(ui::Canvas& c) const {
  const ArpTrack* track = Track();
  // Narrower than this, a button is under three pixels wide and holds nothing readable.
  if (Bounds().Width() < 60) return;
  const Palette& palette = context_.GetPalette();
  const ui::Color button = palette.Skin(SkinRole::Button, ui::Argb(255, 30, 28, 34));
  const ui::Color frame = palette.Skin(SkinRole::Frame, ui::Argb(255, 110, 105, 120));
  const ui::Color text = palette.Skin(SkinRole::Text, ui::Argb(255, 225, 225, 235));
  const ArpRecordMode record = track ? track->transport.recordMode.Get() : ArpRecordMode::Off;
  const bool paused = track && track->transport.paused, recording = record != ArpRecordMode::Off;
  const bool steps = track && track->transport.recordsSteps;
  for (int zone = 0; zone < kTransportZoneCount; ++zone) {
    const auto kind = static_cast<TransportZone>(zone);
    // Tempo is a slider and is drawn after the loop.
    if (kind == TransportZone::Tempo) continue;
    const ui::Rect r = TransportZoneRect(Bounds(), zone).Inset(0.5f);
    if (r.Width() <= 0) continue;
    // While paused, Play goes dark and Pause lights up instead, although the Play parameter stays
    // on.
    const bool lit = (kind == TransportZone::Play && IsOn(kind) && !paused) ||
                     (kind == TransportZone::Pause && paused) ||
                     ((kind == TransportZone::Loop || kind == TransportZone::Reverse || kind == TransportZone::Random ||
                       kind == TransportZone::Sync || kind == TransportZone::FwdRev) &&
                      IsOn(kind));
    const bool red = kind == TransportZone::Record && recording;
    c.FillRoundRect(r, 4, red ? kRed : lit ? kAmber : button);
    const bool restIdle = kind == TransportZone::Rest && record != ArpRecordMode::Step;
    if (kind == TransportZone::LiveStep && recording)
      c.StrokeRoundRect(r, 4, kRed, ui::Pen(1.6f));
    else
      c.StrokeRoundRect(r, 4, HoverShown() == zone ? kAmber : frame, ui::Pen(1.1f));
    ui::Color ink = red ? kOnRed : lit ? kOnAmber : text;
    if (restIdle) ink = ink.WithAlpha(90);
    const ui::Point centre = r.Centre();
    if (kind == TransportZone::Record) {
      // Centres the dot, a gap of 3 and 19 pixels of text as one group: with the largest radius,
      // 3.5, the group is 29 wide and starts 14.5 left of the centre.
      const float radius = std::min(0.16f * r.Height(), 3.5f), left = centre.x - (2 * radius + 3 + 19) / 2;
      c.FillCircle({left + radius, centre.y}, radius, recording ? kOnRed : kRed);
      c.Text("REC", {left + 2 * radius + 3, r.top, left + 2 * radius + 22, r.bottom}, {10, ink, ui::Align::Left});
    } else if (zone <= static_cast<int>(TransportZone::Rewind)) {
      // This branch relies on Stop, Play, Pause and Rewind coming first in the enum. e is half the
      // icon's size, and a character is estimated at 6 pixels: with e = 9, "Play" makes a group of
      // 18 + 5 + 24 = 47.
      const float e = std::min(0.36f * r.Height(), 9.0f);
      const std::string_view label = kLabels[static_cast<size_t>(zone)];
      const float group = 2 * e + 5 + 6 * static_cast<float>(label.size());
      const float cx = centre.x - group / 2 + e, cy = centre.y;
      switch (kind) {
        case TransportZone::Stop:
          c.FillRect({cx - 0.75f * e, cy - 0.75f * e, cx + 0.75f * e, cy + 0.75f * e}, ink);
          break;
        case TransportZone::Play:
          c.FillTriangle({cx - 0.7f * e, cy - e}, {cx - 0.7f * e, cy + e}, {cx + e, cy}, ink);
          break;
        case TransportZone::Pause:
          c.FillRect({cx - 0.8f * e, cy - e, cx - 0.25f * e, cy + e}, ink);
          c.FillRect({cx + 0.25f * e, cy - e, cx + 0.8f * e, cy + e}, ink);
          break;
        // Only Rewind gets here: a bar with a triangle pointing left.
        default:
          c.FillRect({cx - e, cy - e, cx - 0.6f * e, cy + e}, ink);
          c.FillTriangle({cx + e, cy - e}, {cx + e, cy + e}, {cx - 0.55f * e, cy}, ink);
      }
      c.Text(label, {cx + e + 5, r.top, r.right, r.bottom}, {10, ink, ui::Align::Left});
    } else {
      c.Text(kind == TransportZone::LiveStep ? (steps ? "Step" : "Live") : kLabels[static_cast<size_t>(zone)], r,
             {10, ink});
    }
  }
  const ui::Rect zone = TransportZoneRect(Bounds(), static_cast<int>(TransportZone::Tempo));
  // The label takes the first 52 pixels and the value the last 78: in a narrower zone there is no track to drag, and
  // the texts would run into each other.
  if (zone.Width() < 140) return;
  // Sync only dims the slider. The handlers do not test it, so the tempo can still be dragged.
  const bool synced = IsOn(TransportZone::Sync);
  const double tempo = Value(TransportZone::Tempo);
  const ui::Color ink = synced ? text.WithAlpha(110) : text;
  c.Text("Tempo", {zone.left + 2, zone.top, zone.left + 50, zone.bottom}, {10, ink, ui::Align::Left});
  const ui::Rect track_ = TempoTrack(Bounds());
  c.FillRoundRect(track_, 2, synced ? frame.WithAlpha(90) : frame);
  // 120 BPM lies at (120 - 40) / 200 = 0.4 of the groove. The clamp keeps the knob on the groove
  // for a tempo out of range.
  const float x = track_.left + track_.Width() * static_cast<float>(std::clamp((tempo - kMinTempo) / 200, 0.0, 1.0));
  if (!synced) c.FillRoundRect({track_.left, track_.top, x, track_.bottom}, 2, kAmber);
  c.FillCircle({x, track_.top + 2}, HoverShown() == static_cast<int>(TransportZone::Tempo) ? 6.0f : 5.0f,
               synced ? kAmber.WithAlpha(140) : kAmber);
  char label[32];
  std::snprintf(label, sizeof label, "%.1f BPM", tempo);
  c.Text(label, {track_.right + 6, zone.top, zone.right - 2, zone.bottom}, {10, ink, ui::Align::Right});
}

}  // namespace editor
