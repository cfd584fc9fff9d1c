/*
 * Turns mouse, wheel and menu input into edits of one arpeggiator's pattern bank, and decides when
 * the view must be redrawn. A press goes through the regions in a fixed order and may leave a
 * gesture behind; later moves are routed by the kind of that gesture, and the release closes it
 * and pushes undo where something changed. Edits reach the shown pattern through Pattern(), which
 * looks it up again on each call, so nothing here holds on to it between events. Changing the
 * data, asking for a redraw and pushing undo are separate steps, which lets a long drag end as one
 * undo step. Tick() polls the transport and digests of the stored data, so changes made elsewhere,
 * such as by playback, also reach the screen.
 */
#include "editor/arp/arp_pattern_editor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/number_text.h"
#include "editor/arp/arp_bank_edits.h"
#include "editor/arp/arp_generator.h"
#include "editor/arp/arp_level_window.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/modulation/midi_learn_entries.h"
#include "editor/modulation/mod_catalogue.h"
#include "editor/modulation/modulation_host.h"
#include "editor/widgets/knob_hooks.h"
#include "model/routes/mod_route_list.h"
#include "plugin/midi/midi_learn_text.h"
#include "plugin/midi/remote_actions.h"
#include "plugin/session/arp_patterns.h"
#include "plugin/undo/undo_history.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"
#include "ui/scene.h"

namespace editor {
namespace {

// Pointer travel for one unit when the length or the shift value is dragged: 18 px up adds 3. It
// is also how far a pattern box must be pulled sideways before a click becomes a move.
constexpr float kDragPixelsPerStep = 6;
// Lengths offered in the step menu. Those in between are reached with the header's minus and plus,
// by dragging the value or with the wheel.
constexpr std::array<int, 7> kMenuLengths{8, 16, 24, 32, 64, 96, 128};

}  // namespace

// The clamp matters because arp_ indexes the per-arp arrays (page, generator key and scale, last
// playing pattern) without further checks.
ArpPatternEditor::ArpPatternEditor(EditorContext& context, int arp)
    : context_(context), arp_(std::clamp(arp, 0, kNumArps - 1)) {
  SetTooltip(
      "Arpeggiator steps: click the grid to place notes, draw the lane below, Shift+drag to move them all. "
      "Right-click for the step menu; the strips below pick, chain and order patterns and songs.");
}

// Null while no instrument is linked, so callers test the result. It is looked up on each call
// because the link can change during the editor's life.
ArpTrack* ArpPatternEditor::Track() const {
  ArpTracks* arps = context_.Links().arps;
  return arps ? &arps->arp[static_cast<size_t>(arp_)] : nullptr;
}

ArpPattern& ArpPatternEditor::Pattern() const {
  // Without an instrument the editor shows a pattern of its own.
  // A static object, not a heap block, so that it goes with the module when a host unloads it.
  static ArpPatternBank alone;
  ArpTrack* track = Track();
  ArpPatternBank& bank = track ? track->bank : alone;
  // The reference is to the slot the bank shows at this moment. Code that runs later, such as a
  // menu entry, calls Pattern() again instead of keeping it.
  return GetStoredArpPattern(bank, bank.ArpPatternIndex());
}

// Each arp has its own switch. Without linked parameters it reads as off, which gives the
// held-note behaviour.
bool ArpPatternEditor::FixedNotes() const {
  const ParamEdits* params = context_.Links().params;
  return params && params->Index(arp_ == 0 ? kArpFixedNotes : kArp2FixedNotes) != 0;
}

// Built afresh from the current length, page and mode, so it is a snapshot: a handler that changes
// the length or page still holds the old layout in its own copy.
ArpEditorGeometry ArpPatternEditor::Geometry() const {
  return {Bounds(), Pattern().Length(), page_[static_cast<size_t>(arp_)], FixedNotes(), stripHeight_, stripLeft_};
}

// Page, generator key and scale are stored per arp, so switching back finds them as they were
// left.
void ArpPatternEditor::SetArp(int arp) {
  arp_ = std::clamp(arp, 0, kNumArps - 1);
  // The remembered playhead belongs to the other arp. With -1 the next Tick() sees a difference as
  // soon as a step is playing here.
  drawnPlayhead_ = -1;
  SetDirty();
}

// A height of 0 means no header strip, and negative heights are taken as 0. LevelWindow() also
// depends on this: without the strip the level lines can't be grabbed.
void ArpPatternEditor::SetHeaderStrip(float height, float left) {
  stripHeight_ = std::max(height, 0.0f);
  stripLeft_ = left;
  SetDirty();
}

// Asks for a redraw and nothing else. Undo is left to the caller, so drags can call this on each
// move.
void ArpPatternEditor::Edited() { SetDirty(); }

// The shift is kept in the slot beside the pattern, not in its steps, so changing it leaves the
// stored notes alone. It reads as 0 without an instrument.
int ArpPatternEditor::PatternShift() const {
  const ArpTrack* track = Track();
  return track ? track->bank.slots[static_cast<size_t>(track->bank.ArpPatternIndex())].patternShift.Get() : 0;
}

// Drags pass false for pushUndo and leave the undo step to OnMouseUp(); clicks, the wheel and the
// double click pass true.
void ArpPatternEditor::SetPatternShift(int shift, bool pushUndo) {
  ArpTrack* track = Track();
  if (!track) return;
  shift = std::clamp(shift, -kMaxArpPatternShift, kMaxArpPatternShift);
  Relaxed<int>& stored = track->bank.slots[static_cast<size_t>(track->bank.ArpPatternIndex())].patternShift;
  // Compared after clamping, so pressing plus at the upper limit changes nothing and adds no empty
  // undo step.
  if (stored == shift) return;
  stored = shift;
  Edited();
  if (pushUndo) PushUndo();
}

void ArpPatternEditor::Generate(bool song) {
  ArpTrack* track = Track();
  if (!track) return;
  const ParamEdits* params = context_.Links().params;
  // Fixed notes take precedence over following MIDI: with both on, the mode is FixedNotes. With
  // neither on, or with no parameters linked, it is HeldNotes.
  const ArpGeneratorSettings settings{.mode = FixedNotes() ? ArpGeneratorMode::FixedNotes
                                              : params && params->IsOn(arp_ == 0 ? kArpFollowMidi : kArp2FollowMidi)
                                                  ? ArpGeneratorMode::Degrees
                                                  : ArpGeneratorMode::HeldNotes,
                                      .key = generatorKey_[static_cast<size_t>(arp_)],
                                      .scale = generatorScale_[static_cast<size_t>(arp_)]};
  // Both generators get the slot shown now, and each run takes a new seed, so repeating the
  // command is not tied to the previous result.
  const int slot = track->bank.ArpPatternIndex();
  if (song)
    GenerateSong(track->bank, slot, settings, GenerateSeed());
  else
    GeneratePattern(track->bank, slot, settings, GenerateSeed(), -1, false);
  drawnPlayhead_ = -1;
  Edited();
  PushUndo();
}

// Returns true when the click belongs to the strip, even if it had no effect, so that
// OnMouseDown() stops there. False passes it on to the level handles and the rest.
bool ArpPatternEditor::StripHeaderClick(const ui::MouseEvent& event, const ArpEditorGeometry& g) {
  static constexpr const char* kKeys[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const size_t arp = static_cast<size_t>(arp_);
  if (g.GenerateButton().Contains(event.pos)) {
    if (event.IsLeft()) {
      Generate(false);
    } else if (event.IsRight()) {
      // Slots count from 0 but are shown from 1. Without a track the menu still opens with the
      // number 1, and Generate() then returns without doing anything.
      const int shown = Track() ? Track()->bank.ArpPatternIndex() + 1 : 1;
      ui::Menu menu;
      menu.Add(Format("Generate Pattern %d", shown), [this] { Generate(false); });
      menu.Add(Format("Generate Song from Pattern %d", shown), [this] { Generate(true); });
      ui::ShowMenu(*this, std::move(menu), event.pos);
    }
    return true;
  }
  if (g.KeyBox().Contains(event.pos)) {
    ui::Menu menu;
    for (int key = 0; key < 12; ++key)
      menu.Add(kKeys[key],
               [this, arp, key] {
                 // The arp is captured when the menu opens, so the choice goes to that arp even if
                 // the editor has switched since. The key is an editor setting read by the next
                 // Generate(), not pattern data, hence no undo step.
                 generatorKey_[arp] = key;
                 SetDirty();
               })
          .Checked(generatorKey_[arp] == key);
    ui::ShowMenu(*this, std::move(menu), event.pos);
    return true;
  }
  if (g.ScaleBox().Contains(event.pos)) {
    ui::Menu menu;
    for (int scale = 0; scale < kArpScaleCount; ++scale)
      menu.Add(std::string(ArpScales()[static_cast<size_t>(scale)].name),
               [this, arp, scale] {
                 generatorScale_[arp] = scale;
                 SetDirty();
               })
          .Checked(generatorScale_[arp] == scale);
    ui::ShowMenu(*this, std::move(menu), event.pos);
    return true;
  }
  if (!g.ShiftControl().Contains(event.pos)) return false;
  if (event.IsLeft()) {
    // Shift makes minus and plus move by 12 instead of 1, the same rule as for the wheel.
    const int step = event.mods.shift ? 12 : 1;
    // Minus and plus are complete edits with their own undo step. A press on the value only starts
    // a drag, which remembers the shift it began with so that the release can tell whether
    // anything changed.
    if (g.ShiftMinus().Contains(event.pos))
      SetPatternShift(PatternShift() - step, true);
    else if (g.ShiftPlus().Contains(event.pos))
      SetPatternShift(PatternShift() + step, true);
    else if (g.ShiftValue().Contains(event.pos))
      gesture_ = ShiftValueDrag{event.pos.y, PatternShift()};
    SetDirty();
  }
  // Other buttons and gaps inside the control are swallowed too, so they don't fall through to
  // whatever lies beneath.
  return true;
}

// Finds the stored window of the lane in view. Null means there is nothing to grab: no track, no
// header strip, or a lane without a window.
Relaxed<ArpLaneRange>* ArpPatternEditor::LevelWindow() const {
  ArpTrack* track = Track();
  const ArpLaneInfo& info = LaneInfo(lane_, FixedNotes());
  if (!track || stripHeight_ <= 0 || info.rangeSlot < 0) return nullptr;
  // The MOD lanes have consecutive windows starting at the lane's rangeSlot: with modLane_ 2 the
  // window is rangeSlot + 2. The clamp keeps the index within that group.
  const int slot = info.rangeSlot + (lane_ == ArpLane::Mod ? std::clamp(modLane_, 0, kArpModLanes - 1) : 0);
  return &track->bank.slots[static_cast<size_t>(track->bank.ArpPatternIndex())].laneRanges[static_cast<size_t>(slot)];
}

// Catches a press on one of the four line ends. Anywhere else it returns false, so the press goes
// on to draw in the lane.
bool ArpPatternEditor::LevelClick(const ui::MouseEvent& event, const ArpEditorGeometry& g) {
  Relaxed<ArpLaneRange>* window = LevelWindow();
  const ui::Rect lane = g.Lower();
  // The area reaches 6 px past the lane, just over the 5 px tolerance of a handle, so an end lying
  // on the lane's edge can also be caught from outside.
  if (!window || !lane.Inset(-6).Contains(event.pos)) return false;
  const ArpLaneRange range = *window;
  const auto lines = LevelLines(range, lane);
  // The high line is tested first, so where two ends lie on top of each other the high one is
  // taken.
  for (const int line : {1, 0})
    for (int end = 0; end < 2; ++end) {
      const ui::Point at = lines[static_cast<size_t>(line)][static_cast<size_t>(end)];
      if (std::abs(at.x - event.pos.x) > 5 || std::abs(at.y - event.pos.y) > 5) continue;
      if (event.IsRight()) {
        ui::Menu menu;
        // The entry keeps the pointer to this window, so it resets the lane the menu was opened
        // on, whichever lane is in view by then.
        menu.Add("Reset Levels", [this, window] {
          *window = ArpLaneRange{};
          Edited();
          PushUndo();
        });
        ui::ShowMenu(*this, std::move(menu), event.pos);
        return true;
      }
      // The inverse of the mapping in LevelLines(): in a lane 102 px high, an end 26 px above the
      // bottom is at (26 - 1) / 100 = 0.25. The minimum of 1 avoids dividing by zero in a flat
      // lane.
      const float height = std::max(lane.Height() - 2, 1.0f);
      // The modifiers choose what moves, not which end was grabbed: Shift the left end, Ctrl the
      // right, neither the whole line. Both starting heights are kept, so each move is worked out
      // from the press.
      gesture_ = LevelDrag{line,
                           event.mods.shift  ? 0
                           : event.mods.ctrl ? 1
                                             : 2,
                           event.pos.y,
                           {(lane.bottom - 1 - lines[static_cast<size_t>(line)][0].y) / height,
                            (lane.bottom - 1 - lines[static_cast<size_t>(line)][1].y) / height}};
      SetDirty();
      return true;
    }
  return false;
}

// Apart from the shift value, the second press counts as an ordinary one. Otherwise quick clicks
// on plus, minus or neighbouring steps would lose every other press.
void ArpPatternEditor::OnDoubleClick(const ui::MouseEvent& event) {
  const ArpEditorGeometry g = Geometry();
  if (g.HasHeaderStrip() && g.ShiftValue().Contains(event.pos)) return SetPatternShift(0, true);
  OnMouseDown(event);
}

// Callers do this after their edit is in place. Without a linked history it does nothing.
void ArpPatternEditor::PushUndo() {
  if (UndoHistory* history = context_.Links().history) history->PushMatrixUndoStep(true);
}

void ArpPatternEditor::Tick() {
  ArpTrack* track = Track();
  if (!track) return;
  ArpPatternBank& bank = track->bank;
  // Follow a chain or song as it plays.
  const int playing = track->transport.playingPattern;
  // The last pattern seen is kept per arp, because the editor moves only when the playing pattern
  // changes. While one pattern keeps looping, the user can therefore view and edit another.
  int& last = lastPlayingPattern_[static_cast<size_t>(arp_)];
  if (playing != last) {
    // A previous value of -2 records the new pattern but does not move the editor. A solo also
    // holds the editor where it is.
    const int before = std::exchange(last, playing);
    if (before != -2 && playing >= 0 && playing < kNumArpPatterns && bank.soloPattern == ArpPatternBank::kNone &&
        playing != bank.currentPattern) {
      bank.currentPattern = playing;
      drawnPlayhead_ = -1;
      SetDirty();
    }
  }
  // The bank's digest reads all sixteen slots, so it is taken a few times a second; the shown pattern every frame.
  if (context_.RedrawDue(*this, 100)) bankDigest_ = ArpPatternBankDigest(*track);
  // Gathers what affects the drawing into one number. Fixed notes are mixed in because they change
  // how the steps look without changing the pattern.
  uint32_t digest = Pattern().Digest() * 31u + (FixedNotes() ? 7u : 0u);
  digest ^= bankDigest_ * 17u;
  // In step recording the cursor moves even when no step changes, so it has to count towards the
  // digest.
  if (track->transport.recordMode == ArpRecordMode::Step) digest += 977u * track->transport.recordCursor;
  // The routes matter only while a MOD lane is in view; otherwise their revision isn't checked. It
  // is remembered on its own, outside the digest.
  if (lane_ == ArpLane::Mod)
    if (kvmoddrag::ModulationHost* host = context_.Links().modulation)
      if (const uint32_t revision = host->Routes().Revision(); revision != drawnRoutes_) {
        drawnRoutes_ = revision;
        SetDirty();
      }
  // The step is shown only if the playing pattern is the one in view. With another one playing it
  // is -1, so no playhead runs over a pattern that isn't sounding.
  const int shown = playing < 0 || playing == bank.ArpPatternIndex() ? track->transport.playingStep.Get() : -1;
  const int songPosition = playing >= 0 ? track->transport.playingPosition.Get() : -1;
  // Tick() runs often, so it asks for a redraw only when one of the four remembered values
  // differs.
  if (digest != drawnDigest_ || shown != drawnPlayhead_ || playing != drawnPlaying_ ||
      songPosition != drawnSongPosition_) {
    drawnDigest_ = digest;
    drawnPlayhead_ = shown;
    drawnPlaying_ = playing;
    drawnSongPosition_ = songPosition;
    SetDirty();
  }
}

void ArpPatternEditor::SetPatternLength(int length, bool pushUndo) {
  ArpPattern& pattern = Pattern();
  length = std::clamp(length, 1, ArpPattern::kMaxSteps);
  // Leaves before the page is touched, so stepping past either limit neither turns the page nor
  // adds an undo step.
  if (length == pattern.Length()) return;
  pattern.SetLength(length);
  // Turns to the page with the last step, so the change is visible. With P steps to a page, length
  // P gives (P - 1) / P = page 0 and length P + 1 gives page 1.
  page_[static_cast<size_t>(arp_)] = (length - 1) / kArpStepsPerPage;
  Edited();
  if (pushUndo) PushUndo();
}

// The order of the tests is the order of precedence where regions overlap; the level handles,
// which lie over the lane, must come before drawing in it.
void ArpPatternEditor::OnMouseDown(const ui::MouseEvent& event) {
  // Whatever the last gesture was, a press that starts none must leave none, or OnMouseDrag() and
  // OnMouseUp() would go on with the old one.
  gesture_ = std::monostate{};
  const ArpEditorGeometry g = Geometry();
  if (g.HasHeaderStrip() && (StripHeaderClick(event, g) || LevelClick(event, g))) return;
  if (g.SongStrip().Contains(event.pos) || g.PatternStrip().Contains(event.pos)) return StripClick(event, g);
  if (g.InHeader(event.pos)) return HeaderClick(event, g);
  const int step = g.StepAtX(event.pos.x);
  const bool inGrid = g.Grid().Contains(event.pos), inLane = g.Lower().Contains(event.pos);
  // Right clicks are settled here and never start a stroke. A step below 0 is passed on: the menus
  // then leave out the entries for a single step.
  if (event.IsRight()) {
    if (inLane && lane_ == ArpLane::Mod) return OpenModMenu(event.pos, step);
    if (inGrid || inLane || g.Body().Contains(event.pos)) OpenStepMenu(event.pos, step);
    return;
  }
  // Strokes need a real step, as the step number is used to index the pattern.
  if (step < 0 || !(inGrid || inLane)) return;
  if (event.mods.shift) return StartShiftDrag(event, g, step);
  if (inLane) return StrokeLane(event.pos, g, true);
  StrokeGrid(event.pos, g, true);
}

void ArpPatternEditor::HeaderClick(const ui::MouseEvent& event, const ArpEditorGeometry& g) {
  // The mod buttons and the source dot are tested if a MOD lane is in view or the header strip is
  // there; with the strip they can be clicked from any lane.
  if (lane_ == ArpLane::Mod || g.HasHeaderStrip()) {
    for (int m = 0; m < kArpModLanes; ++m)
      if (g.ModButton(m).Contains(event.pos)) {
        // A right click selects the lane as well, before the menu opens, because OpenModMenu()
        // works on modLane_.
        modLane_ = m;
        lane_ = ArpLane::Mod;
        Edited();
        if (event.IsRight()) OpenModMenu(event.pos, -1);
        return;
      }
    if (g.ModDot().Contains(event.pos)) {
      if (event.IsRight()) return OpenModMenu(event.pos, -1);
      // The source is set at the press, so the route being dragged belongs to the mod lane chosen
      // at that moment.
      sourceDot_.SetSource(static_cast<uint8_t>(LaneSource()));
      sourceDot_.Press(event.pos, g.ModDot());
      return SetDirty();
    }
  }
  // The mod controls above take right clicks too; from here on only left clicks count.
  if (!event.IsLeft()) return;
  for (const ArpLane lane : kArpLaneTabs)
    if (g.Tab(lane).Contains(event.pos)) {
      lane_ = lane;
      return Edited();
    }
  const int length = Pattern().Length();
  if (g.LengthMinus().Contains(event.pos)) return SetPatternLength(length - 1, true);
  if (g.LengthPlus().Contains(event.pos)) return SetPatternLength(length + 1, true);
  if (g.LengthValue().Contains(event.pos)) {
    // The starting length stays with the gesture, so each move counts from the press and rounding
    // errors don't add up.
    gesture_ = LengthDrag{event.pos.y, length};
    return Edited();
  }
  if (g.Page().pages > 1)
    for (int page = 0; page < g.Page().pages; ++page)
      if (g.PageButton(page).Contains(event.pos)) {
        page_[static_cast<size_t>(arp_)] = page;
        return Edited();
      }
}

// Paints notes in the grid. The first call of a stroke decides whether it switches on or off, and
// later calls follow that decision.
void ArpPatternEditor::StrokeGrid(ui::Point p, const ArpEditorGeometry& g, bool first) {
  const int step = g.StepAtX(p.x);
  if (step < 0 || !g.Grid().Contains(p)) return;
  const int row = g.RowAtY(p.y);
  ArpPattern& pattern = Pattern();
  const ArpStep current = pattern.Step(step);
  if (first) {
    // A tied step doesn't count as a hit even on its own row: clicking it turns it into a plain
    // note instead of switching it off.
    const bool hit = current.on && !current.tie && current.note == row;
    gesture_ = GridStroke{!hit};
    // An erasing stroke affects just the clicked step. The gesture remains with switchesOn false,
    // so dragging on does nothing and the release still pushes undo.
    if (hit) {
      pattern.EditStep(step, [](ArpStep& s) { s.on = false; });
      return Edited();
    }
  }
  const auto* stroke = std::get_if<GridStroke>(&gesture_);
  if (!stroke || !stroke->switchesOn) return;
  // The tie is cleared so that the step sounds the painted row instead of holding the previous
  // one.
  pattern.EditStep(step, [row](ArpStep& s) {
    s.on = true;
    s.note = row;
    s.tie = false;
  });
  Edited();
}

// Height is not tested, so a stroke that slips above or below the lane goes on writing. Leaving
// the steps sideways pauses it.
void ArpPatternEditor::StrokeLane(ui::Point p, const ArpEditorGeometry& g, bool first) {
  const int step = g.StepAtX(p.x);
  if (step < 0) return;
  const ui::Rect lane = g.Lower();
  // The half height leaves a 2 px margin: for a lane from 0 to 100 the middle is 50 and half is
  // 48, so y = 26 gives (50 - 26) / 48 = 0.5. Unlike the other two forms it isn't clamped here.
  const float middle = (lane.top + lane.bottom) / 2, half = std::max(lane.Height() / 2 - 2, 1.0f);
  const LanePointer pointer{std::clamp((lane.bottom - p.y) / std::max(lane.Height(), 1.0f), 0.0f, 1.0f),
                            std::clamp((lane.bottom - 1 - p.y) / std::max(lane.Height() - 2, 1.0f), 0.0f, 1.0f),
                            (middle - p.y) / half, std::abs(middle - p.y) < 2};
  const bool fixed = FixedNotes();
  const ArpLaneInfo& info = LaneInfo(lane_, fixed);
  ArpPattern& pattern = Pattern();
  // A switching lane takes its value from the first step and gives the same value to the rest.
  // Flipping each step on its own would make it flicker as the pointer moves within it.
  if (first) gesture_ = LaneStroke{info.toggleFrom && info.toggleFrom(pattern.Step(step))};
  const auto* stroke = std::get_if<LaneStroke>(&gesture_);
  if (!stroke) return;
  const float value = info.stroke ? info.stroke(pointer) : (stroke->toggleValue ? 1.0f : 0.0f);
  pattern.EditStep(step, [&](ArpStep& s) { info.set(s, value, modLane_); });
  // Remembers the step under the stroke for these two lanes; the release sets both back to -1.
  if (lane_ == ArpLane::Chord) chordTipStep_ = step;
  if (lane_ == ArpLane::Mod) modTipStep_ = step;
  Edited();
}

void ArpPatternEditor::StartShiftDrag(const ui::MouseEvent& event, const ArpEditorGeometry& g, int step) {
  const bool inGrid = g.Grid().Contains(event.pos);
  const bool fixed = FixedNotes();
  ArpPattern& pattern = Pattern();
  // The grid is marked by lane -1. The digest is taken before anything is written, so the instant
  // change of a switching lane below still counts as an edit at the release.
  ShiftDrag drag{inGrid ? -1 : static_cast<int>(lane_), event.pos.y, {}, pattern.Digest()};
  // The values at the press are the base for the whole drag.
  for (int i = 0; i < pattern.Length(); ++i)
    drag.snapshot[static_cast<size_t>(i)] =
        inGrid ? static_cast<float>(pattern.Step(i).note) : LaneValue(pattern.Step(i), lane_, fixed, modLane_);
  const ArpLaneInfo& info = LaneInfo(lane_, fixed);
  // These lanes have no amount to move by. The rest of the drag leaves them alone, as DragShift()
  // stops at lanes without a range.
  if (!inGrid && !info.range && info.look == LaneLook::Cells) {
    // A switching lane is set at once, all steps to the opposite of the one clicked.
    const float value = LaneValue(pattern.Step(step), lane_, fixed, modLane_) >= 0.5f ? 0.0f : 1.0f;
    for (int i = 0; i < pattern.Length(); ++i)
      pattern.EditStep(i, [&](ArpStep& s) { SetLaneValue(s, lane_, fixed, modLane_, value); });
  }
  gesture_ = drag;
  // Called at once with the starting height: a numeric lane gets a movement of zero, while the
  // CHORD lane takes the chord under the pointer straight away.
  DragShift(std::get<ShiftDrag>(gesture_), event.pos.y, g);
}

// Works from the snapshot, not from the current steps, so dragging back to the start restores
// values that were pressed against a limit on the way.
void ArpPatternEditor::DragShift(const ShiftDrag& drag, float y, const ArpEditorGeometry& g) {
  ArpPattern& pattern = Pattern();
  const int n = pattern.Length();
  const bool fixed = FixedNotes();
  if (drag.lane < 0) {
    // Finds the lowest and highest sounding note. Steps that are off don't restrict the movement.
    int lo = 1 << 20, hi = -(1 << 20);
    for (int i = 0; i < n; ++i)
      if (pattern.Step(i).on) {
        lo = std::min(lo, static_cast<int>(drag.snapshot[static_cast<size_t>(i)]));
        hi = std::max(hi, static_cast<int>(drag.snapshot[static_cast<size_t>(i)]));
      }
    // With no step switched on, lo stays above hi and there is nothing to move.
    if (lo > hi) return;
    // The limits keep the intervals between sounding notes: with notes 3 and 7 in 12 rows the move
    // is held to -3..4. The inner min and max keep 0 within the limits even if a note lies above
    // the top row.
    const int d = std::clamp(Nearest((drag.startY - y) / std::max(g.RowHeight(), 1.0f)), std::min(-lo, 0),
                             std::max(g.Rows() - 1 - hi, 0));
    for (int i = 0; i < n; ++i)
      pattern.EditStep(i, [&](ArpStep& s) {
        // Steps that are off move along but were left out of the limits, so each note is clamped
        // on its own as well.
        s.note = std::clamp(static_cast<int>(drag.snapshot[static_cast<size_t>(i)]) + d, 0, kMaxArpStepNote);
      });
    return Edited();
  }
  const ArpLane lane = static_cast<ArpLane>(drag.lane);
  const ArpLaneInfo& info = LaneInfo(lane, fixed);
  const ui::Rect lower = g.Lower();
  if (lane == ArpLane::Chord) {
    // A chord is an index, so adding to it would mean little. All steps get the chord at the
    // pointer's height instead.
    const float t = std::clamp((lower.bottom - y) / std::max(lower.Height(), 1.0f), 0.0f, 1.0f);
    const float chord = info.stroke({t, t, 0, false});
    for (int i = 0; i < n; ++i) pattern.EditStep(i, [&](ArpStep& s) { info.set(s, chord, modLane_); });
    return Edited();
  }
  if (!info.range) return Edited();
  // The movement is rounded before it is added, so steps keep their offsets from the grid of
  // values. Pulling up a quarter of the height with a dragSpan of 200 gives 50.
  const float d =
      QuantizeLaneValue(*info.range, (drag.startY - y) / std::max(lower.Height(), 1.0f) * info.range->dragSpan);
  for (int i = 0; i < n; ++i)
    pattern.EditStep(i, [&](ArpStep& s) {
      // Steps are clamped one by one: those at a limit wait there while the others move on.
      info.set(s, std::clamp(drag.snapshot[static_cast<size_t>(i)] + d, info.range->min, info.range->max), modLane_);
    });
  Edited();
}

void ArpPatternEditor::OnMouseDrag(const ui::MouseEvent& event) {
  // A drag from the source dot isn't part of gesture_, so it has to be tested first.
  if (sourceDot_.IsHeld()) return sourceDot_.Drag(context_, event.pos);
  const ArpEditorGeometry g = Geometry();
  if (auto* slot = std::get_if<SlotDrag>(&gesture_)) {
    // Target -1 means no move. Coming back to within 6 px of the start also cancels it.
    const int target = std::abs(event.pos.x - slot->startX) >= kDragPixelsPerStep ? g.PatternDropAt(event.pos.x) : -1;
    if (target != slot->target) {
      slot->target = target;
      SetDirty();
    }
  } else if (auto* level = std::get_if<LevelDrag>(&gesture_)) {
    if (Relaxed<ArpLaneRange>* window = LevelWindow()) {
      const float d = (level->startY - event.pos.y) / std::max(g.Lower().Height() - 2, 1.0f);
      // The window is changed in a copy and stored once, so both ends of the line change together.
      ArpLaneRange range = *window;
      // SetLevel() numbers the ends 0..3, hence 2 * line + end: the high line's right end is 2 * 1
      // + 1 = 3.
      for (int end = 0; end < 2; ++end)
        if (level->ends == 2 || level->ends == end)
          SetLevel(range, 2 * level->line + end, level->start[static_cast<size_t>(end)] + d);
      *window = range;
      Edited();
    }
  } else if (auto* shiftValue = std::get_if<ShiftValueDrag>(&gesture_)) {
    // No undo while dragging, or each pixel of movement could add a step; OnMouseUp() compares
    // with the start instead.
    SetPatternShift(Nearest((shiftValue->startY - event.pos.y) / kDragPixelsPerStep) + shiftValue->startShift, false);
  } else if (auto* length = std::get_if<LengthDrag>(&gesture_)) {
    SetPatternLength(Nearest((length->startY - event.pos.y) / kDragPixelsPerStep) + length->startLength, false);
  } else if (auto* shift = std::get_if<ShiftDrag>(&gesture_)) {
    DragShift(*shift, event.pos.y, g);
  } else if (std::holds_alternative<LaneStroke>(gesture_)) {
    StrokeLane(event.pos, g, false);
  } else if (std::holds_alternative<GridStroke>(gesture_)) {
    StrokeGrid(event.pos, g, false);
  }
}

// Turns the finished gesture into at most one undo step. For length, shift value and Shift+drag
// that depends on a net change, so dragging out and back leaves no trace.
void ArpPatternEditor::OnMouseUp(const ui::MouseEvent& event) {
  if (sourceDot_.IsHeld()) {
    sourceDot_.End(context_, event.pos, event.cancelled, this);
    return SetDirty();
  }
  ArpTrack* track = Track();
  if (auto* slot = std::get_if<SlotDrag>(&gesture_)) {
    if (track && slot->target >= 0 && slot->target != slot->source) {
      int& last = lastPlayingPattern_[static_cast<size_t>(arp_)];
      // The remembered playing pattern must follow the renumbering, or Tick() would compare slot
      // numbers from before and after the move.
      if (last >= 0) last = RemapMovedPattern(last, slot->source, slot->target);
      track->MoveArpPattern(slot->source, slot->target);
      drawnPlayhead_ = -1;
      PushUndo();
    }
  } else if (std::holds_alternative<LevelDrag>(gesture_)) {
    PushUndo();
  } else if (auto* shiftValue = std::get_if<ShiftValueDrag>(&gesture_)) {
    if (PatternShift() != shiftValue->startShift) PushUndo();
  } else if (auto* length = std::get_if<LengthDrag>(&gesture_)) {
    if (Pattern().Length() != length->startLength) PushUndo();
  } else if (auto* shift = std::get_if<ShiftDrag>(&gesture_)) {
    if (Pattern().Digest() != shift->startDigest) PushUndo();
  } else if (!std::holds_alternative<std::monostate>(gesture_)) {
    // Grid and lane strokes arrive here. They wrote a step at the press, so no comparison is made.
    PushUndo();
  }
  chordTipStep_ = modTipStep_ = -1;
  gesture_ = std::monostate{};
  SetDirty();
}

bool ArpPatternEditor::OnWheel(const ui::WheelEvent& event) {
  // Returning false here and at the end marks the wheel as not handled.
  if (event.delta == 0) return false;
  // The size of the delta is ignored: one event is one step, in whichever control the pointer is
  // over.
  const int direction = event.delta > 0 ? 1 : -1;
  const ArpEditorGeometry g = Geometry();
  if (g.HasHeaderStrip() && g.ShiftControl().Contains(event.pos)) {
    SetPatternShift(PatternShift() + direction * (event.mods.shift ? 12 : 1), true);
    return true;
  }
  if (g.LengthControl().Contains(event.pos)) {
    SetPatternLength(Pattern().Length() + direction, true);
    return true;
  }
  if (g.Page().pages > 1 && g.PageRow().Contains(event.pos)) {
    int& page = page_[static_cast<size_t>(arp_)];
    // Counts from the page in the layout, not from the stored number, and stops at the first and
    // last page. Turning pages isn't an edit, so there is no undo step.
    page = std::clamp(g.Page().page + direction, 0, g.Page().pages - 1);
    SetDirty();
    return true;
  }
  return false;
}

void ArpPatternEditor::StripClick(const ui::MouseEvent& event, const ArpEditorGeometry& g) {
  ArpTrack* track = Track();
  if (!track) return;
  ArpPatternBank& bank = track->bank;
  if (g.SongStrip().Contains(event.pos)) {
    const int song = g.SongBoxAt(event.pos);
    if (song < 0) return;
    if (event.IsRight()) return OpenSongMenu(event.pos, song);
    SelectSong(bank, song);
  } else {
    const int slot = g.PatternBoxAt(event.pos);
    if (slot < 0) return;
    if (event.IsRight()) return OpenPatternMenu(event.pos, slot);
    // Armed before the click is applied, so a box can be dragged even if PatternClick() reports no
    // change. Ctrl+click edits the chain or song and must not start a move.
    if (!event.mods.ctrl) gesture_ = SlotDrag{slot, -1, event.pos.x};
    if (!PatternClick(bank, slot, event.mods.ctrl)) return;
  }
  drawnPlayhead_ = -1;
  SetDirty();
  PushUndo();
}

void ArpPatternEditor::OpenStepMenu(ui::Point at, int step) {
  const bool fixed = FixedNotes();
  ui::Menu menu;
  // Wraps a change of one step into a menu action with redraw and undo. The pattern is looked up
  // when the entry is chosen, the step number when the menu opens.
  const auto editStep = [this, step](auto edit) {
    return [this, step, edit] {
      Pattern().EditStep(std::clamp(step, 0, ArpPattern::kMaxSteps - 1), edit);
      Edited();
      PushUndo();
    };
  };
  if (step >= 0) {
    // This copy only sets the check marks. The entries toggle the stored step as it is when they
    // run.
    const ArpStep s = Pattern().Step(step);
    menu.Add("Rest", editStep([](ArpStep& x) { x.on = !x.on; })).Checked(!s.on);
    menu.Add("Tie (hold previous step)", editStep([](ArpStep& x) {
               // Switching the tie on also switches the step on, as a resting step couldn't hold
               // the previous one. Removing the tie leaves it on.
               x.tie = !x.tie;
               if (x.tie) x.on = true;
             }))
        .Checked(s.tie);
    menu.Add("Accent", editStep([](ArpStep& x) { x.accent = !x.accent; })).Checked(s.accent);
    menu.AddSeparator();
    // Builds the list of values for one whole-number field. The value zeroAt gets its own text,
    // such as 1 for Ratchet; passing null for zeroText turns that off.
    const auto submenu = [&](const char* title, std::initializer_list<int> values, const char* format, int current,
                             int ArpStep::*field, int zeroAt, const char* zeroText) {
      ui::Menu sub;
      for (const int v : values) {
        const std::string text = v == zeroAt && zeroText ? zeroText : Format(format, v);
        sub.Add(text, editStep([field, v](ArpStep& x) { x.*field = v; })).Checked(current == v);
      }
      menu.AddSubmenu(title, std::move(sub));
    };
    // Clamped for the check mark alone, so a stored 0 ticks the entry for 1.
    submenu("Ratchet", {1, 2, 3, 4, 5, 6, 7, 8}, "Ratchet: %d", std::clamp(s.ratchet, 1, 8), &ArpStep::ratchet, 1,
            "Ratchet: 1 (off)");
    // The tick needs an exact match: a step drawn at +3 semitones leaves the whole list unticked.
    submenu("Pitch", {12, 7, 5, 2, 1, 0, -1, -2, -5, -7, -12}, "Pitch: %+d st", s.pitch, &ArpStep::pitch, 0,
            "Pitch: 0");
    if (fixed)
      submenu("Octave", {4, 3, 2, 1, 0, -1, -2, -3, -4}, "Octave: %+d", s.octave, &ArpStep::octave, 0, "Octave: 0");
    submenu("Gate", {25, 50, 75, 100, 150, 200}, "Gate: %d%%", s.gate, &ArpStep::gate, -1, nullptr);
    submenu("Chance", {100, 75, 50, 25, 10, 0}, "Chance: %d%%", s.chance, &ArpStep::chance, -1, nullptr);
    submenu("Delay", {50, 30, 20, 10, 5, 0, -5, -10, -20, -30, -50}, "Delay: %+d ms", s.delay, &ArpStep::delay, 0,
            "Delay: 0 ms");
    ui::Menu chords;
    for (int chord = 0; chord < static_cast<int>(kArpStepChordNames.size()); ++chord) {
      chords
          .Add(std::string("Chord: ") + kArpStepChordNames[static_cast<size_t>(chord)],
               editStep([chord](ArpStep& x) { x.chord = chord; }))
          .Checked(std::clamp(s.chord, 0, 19) == chord);
      if (chord == 1) chords.AddSeparator();
    }
    menu.AddSubmenu("Chord", std::move(chords));
    menu.AddSeparator();
  }
  const int length = Pattern().Length();
  for (const int steps : kMenuLengths)
    menu.Add(Format("Length: %d steps", steps),
             [this, steps] {
               // The length is set without undo because this handler pushes its own step just
               // below; passing true would record two.
               SetPatternLength(steps, false);
               Edited();
               PushUndo();
             })
        .Checked(length == steps);
  menu.AddSeparator();
  // Like editStep but for the whole pattern, which is again looked up when the entry runs.
  const auto wholePattern = [this](auto edit) { return BankEdit([this, edit] { edit(Pattern()); }); };
  // A step is muted by being off, so the MUTE lane's reset is what switches all steps on.
  menu.Add("All Steps On", wholePattern([](ArpPattern& p) { ResetLane(p, ArpLane::Mute); }));
  menu.Add("Clear Pattern", wholePattern([](ArpPattern& p) { p.Clear(); }));
  menu.Add("Reset Pattern (default)", wholePattern([](ArpPattern& p) { p = ArpPattern(); }));
  const struct {
    const char* text;
    ArpLane lane;
  } resets[] = {{"Reset Pitch Lane", ArpLane::Pitch},   {"Reset Gate Lane", ArpLane::Gate},
                {"Reset Chance Lane", ArpLane::Chance}, {"Reset Ratchet Lane", ArpLane::Ratchet},
                {"Reset Chord Lane", ArpLane::Chord},   {"Reset Accent Lane", ArpLane::Accent},
                {"Reset Tie Lane", ArpLane::Tie},       {"Reset Delay Lane", ArpLane::Delay}};
  for (const auto& reset : resets)
    menu.Add(reset.text, wholePattern([lane = reset.lane](ArpPattern& p) { ResetLane(p, lane); }));
  if (fixed) menu.Add("Reset Octave Lane", wholePattern([](ArpPattern& p) { ResetOctaveLane(p); }));
  // Shapes don't apply to chord numbers, so the CHORD lane gets no such submenu.
  if (lane_ != ArpLane::Chord) {
    menu.AddSeparator();
    menu.AddSubmenu(ShapeMenuTitle(), LaneShapeMenu());
  }
  ui::ShowMenu(*this, std::move(menu), at);
}

ui::Menu ArpPatternEditor::LaneShapeMenu() {
  const bool fixed = FixedNotes();
  const ArpLaneInfo& info = LaneInfo(lane_, fixed);
  ui::Menu shapes;
  const auto shape = [this, fixed](int id) {
    return [this, fixed, id] {
      ApplyLaneShape(Pattern(), lane_, fixed, modLane_, id);
      Edited();
      PushUndo();
    };
  };
  // Ramps and peaks need a span of values. A switching lane has none and gets only the every-nth
  // patterns.
  if (info.range) {
    shapes.Add("Ramp Up", shape(static_cast<int>(LaneShape::RampUp)));
    shapes.Add("Ramp Down", shape(static_cast<int>(LaneShape::RampDown)));
    shapes.Add("Peak in the Middle", shape(static_cast<int>(LaneShape::Peak)));
    shapes.Add("Dip in the Middle", shape(static_cast<int>(LaneShape::Dip)));
    shapes.AddSeparator();
  }
  static constexpr const char* kOrdinals[] = {"2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
  for (int n = 2; n <= 8; ++n) {
    char text[64];
    // The numbers show the first steps hit, counted from 1: n = 3 gives 1, 4, 7.
    std::snprintf(text, sizeof text, "Every %s Step (1, %d, %d...)", kOrdinals[n - 2], n + 1, 2 * n + 1);
    // One number carries both the kind and n: every 3rd step is 10 + 3 = 13, all but every 3rd is
    // 30 + 3 = 33.
    shapes.Add(text, shape(static_cast<int>(LaneShape::EveryNth) + n));
  }
  shapes.AddSeparator();
  for (int n = 2; n <= 8; ++n)
    shapes.Add(std::string("All but Every ") + kOrdinals[n - 2] + " Step",
               shape(static_cast<int>(LaneShape::AllButNth) + n));
  shapes.AddSeparator();
  // A disabled entry without an action, there just as a hint.
  shapes.Add("Tip: Shift + drag moves all steps together", nullptr).Enabled(false);
  return shapes;
}

std::string ArpPatternEditor::ShapeMenuTitle() const {
  return lane_ == ArpLane::Mod ? Format("Lane Shape (MOD %d)", modLane_ + 1)
                               : "Lane Shape (" + std::string(LaneInfo(lane_, FixedNotes()).name) + ")";
}

ModSourceId ArpPatternEditor::LaneSource() const {
  // Relies on the source ids running lane by lane and then arp by arp: arp_ 1 with modLane_ 2 is
  // Arp1Mod1 + kArpModLanes + 2. Reordering that enum would send routes to the wrong source.
  return static_cast<ModSourceId>(static_cast<int>(ModSourceId::Arp1Mod1) + kArpModLanes * arp_ +
                                  std::clamp(modLane_, 0, kArpModLanes - 1));
}

// Routes switched to Off don't count. If `first` is given it receives the first destination found,
// and stays untouched when there is none.
int ArpPatternEditor::LaneRouteCount(ModDestId* first) const {
  const ModRouteList* routes = context_.Links().routes;
  if (!routes) return 0;
  int count = 0;
  for (const ModRoute& route : routes->CopyModRoutes())
    if (route.source == LaneSource() && route.destination != ModDestId::Off) {
      if (count++ == 0 && first) *first = route.destination;
    }
  return count;
}

// A step below 0, as from the header buttons, leaves out the Value submenu; the rest applies to
// the whole lane.
void ArpPatternEditor::OpenModMenu(ui::Point at, int step) {
  ui::Menu menu;
  // Captured by value, so routes are added to or removed from the lane the menu was opened on.
  const ModSourceId source = LaneSource();
  ui::Menu destinations;
  kvmoddrag::ModSourceCatalogueMenu(destinations, true, [this, source](int destination) {
    if (destination <= 0 || !context_.routes.addRoute) return;
    context_.routes.addRoute(static_cast<int>(source), destination, kDroppedRouteAmount);
    GetScene().InvalidateAll();
  });
  menu.AddSubmenu("Modulate", std::move(destinations));
  if (const int routes = LaneRouteCount(); routes > 0) {
    menu.Add(Format("Remove Routes (%d)", routes), [this, source] {
      kvmoddrag::ModulationHost* host = context_.Links().modulation;
      // The routes may have changed while the menu was open, so undo and redraw follow only if
      // something was really removed.
      if (!host || host->Routes().RemoveRoutesFromSource(source) == 0) return;
      host->RoutesEdited();
      PushUndo();
      GetScene().InvalidateAll();
    });
    menu.AddSeparator();
  }
  const size_t lane = static_cast<size_t>(std::clamp(modLane_, 0, kArpModLanes - 1));
  if (step >= 0) {
    ui::Menu values;
    // Rounded to whole percent for the tick, so a drawn 0.746 shows as 75%.
    const int current = Nearest(std::clamp(Pattern().Step(step).mod[lane], 0.0f, 1.0f) * 100);
    for (const int percent : {100, 75, 50, 25, 0})
      values
          .Add(Format("Value: %d%%", percent),
               [this, step, lane, percent] {
                 Pattern().EditStep(std::min(step, ArpPattern::kMaxSteps - 1),
                                    [&](ArpStep& s) { s.mod[lane] = static_cast<float>(percent) / 100; });
                 Edited();
                 PushUndo();
               })
          .Checked(current == percent);
    menu.AddSubmenu("Value", std::move(values));
  }
  menu.Add("Reset Mod Lane", [this, lane] {
    // Covers the steps beyond the current length too, so lengthening the pattern later doesn't
    // bring old values back.
    for (int i = 0; i < ArpPattern::kMaxSteps; ++i) Pattern().EditStep(i, [lane](ArpStep& s) { s.mod[lane] = 0; });
    Edited();
    PushUndo();
  });
  menu.AddSubmenu(ShapeMenuTitle(), LaneShapeMenu());
  ui::ShowMenu(*this, std::move(menu), at);
}

// Shared wrapper for menu edits: the change comes first, then the redraw, then undo, so the
// history sees the finished state. The edit is owned by the returned function and can run after
// the menu code has returned.
std::function<void()> ArpPatternEditor::BankEdit(std::function<void()> edit) {
  return [this, edit = std::move(edit)] {
    edit();
    drawnPlayhead_ = -1;
    Edited();
    PushUndo();
  };
}

void ArpPatternEditor::OpenPatternMenu(ui::Point at, int slot) {
  ArpTrack* track = Track();
  if (!track) return;
  ArpPatternBank& bank = track->bank;
  // The entries keep references into the bank, so they act on the clicked slot even if another
  // pattern is shown by then. The bank therefore has to outlive the menu.
  ArpSlot& stored = bank.slots[static_cast<size_t>(slot)];
  const int shown = slot + 1;
  const auto changing = [this](std::function<void()> edit) { return BankEdit(std::move(edit)); };
  ui::Menu menu;
  menu.Add(Format("Mute Pattern %d", shown), changing([&stored] { stored.muted = !stored.muted; }))
      .Checked(stored.muted);
  menu.Add(Format("Solo Pattern %d (editor stays here)", shown),
           [this, &bank, slot] {
             // Choosing it again ends the solo. Starting one also brings its pattern into view,
             // and Tick() then stops following playback.
             if (bank.soloPattern == slot) {
               bank.soloPattern = ArpPatternBank::kNone;
             } else {
               bank.soloPattern = slot;
               bank.currentPattern = slot;
               drawnPlayhead_ = -1;
             }
             Edited();
           })
      .Checked(bank.soloPattern == slot);
  menu.AddSeparator();
  // Copying leaves the bank as it was, so there is no undo step, just a redraw.
  menu.Add(Format("Copy Pattern %d", shown), [this, &stored] {
    CopySlot(stored, SlotClipboard());
    Edited();
  });
  menu.Add("Paste Pattern", changing([&stored] { PasteSlot(SlotClipboard(), stored); })).Enabled(SlotClipboard().full);
  menu.Add(Format("Clear Pattern %d", shown), changing([&stored] { stored.pattern.Clear(); }));
  menu.Add(Format("Reset Pattern %d (default)", shown), changing([&bank, slot] { ResetArpPattern(bank, slot); }));
  menu.AddSeparator();
  const int song = bank.currentSong;
  // Takes the same path as Ctrl+click on the box, so the menu and the mouse can't drift apart. No
  // undo is pushed if PatternClick() changed nothing.
  const auto add = [this, &bank, slot] {
    if (!PatternClick(bank, slot, true)) return;
    drawnPlayhead_ = -1;
    Edited();
    PushUndo();
  };
  // A selected song receives the pattern; with no valid song selected the entry works on the
  // chain. A song can take a pattern again, so only the chain offers to remove it.
  if (song >= 0 && song < kNumArpSongs) {
    char text[64];
    std::snprintf(text, sizeof text, "Add Pattern %d to Song %d (Ctrl+Click)", shown, song + 1);
    menu.Add(text, add).Enabled(bank.songs[static_cast<size_t>(song)].Count() < kMaxArpSongLength);
  } else if (bank.chain.Contains(slot)) {
    menu.Add(Format("Remove Pattern %d from Chain", shown), add);
  } else {
    menu.Add(Format("Add Pattern %d to Chain (Ctrl+Click)", shown), add)
        .Enabled(bank.chain.Count() < kMaxArpChainLength);
  }
  menu.Add("Clear Chain", changing([&bank] { bank.chain.Clear(); })).Enabled(!bank.chain.IsEmpty());
  menu.AddSeparator();
  menu.Add(Format("Load Pattern %d from File...", shown), [this, slot] { ChoosePatternFile(slot, true); });
  menu.Add(Format("Save Pattern %d to File...", shown), [this, slot] { ChoosePatternFile(slot, false); });
  menu.AddSeparator();
  const bool fixed = FixedNotes();
  const struct {
    const char* format;
    int semitones;
  } transposes[] = {{"Transpose Pattern %d +1 Octave", 12},
                    {"Transpose Pattern %d +1 Semitone", 1},
                    {"Transpose Pattern %d -1 Semitone", -1},
                    {"Transpose Pattern %d -1 Octave", -12}};
  for (const auto& t : transposes)
    menu.Add(Format(t.format, shown),
             changing([&stored, fixed, semitones = t.semitones] { stored.pattern.Transpose(semitones, fixed); }));
  menu.AddSeparator();
  ArpTransport& transport = track->transport;
  // Three states: waiting for a key, none assigned, or assigned. Waiting is kept in the transport
  // and isn't an undo step.
  if (transport.keySwitchAssign == slot) {
    menu.Add("Cancel Key Switch", [this, &transport] {
      transport.keySwitchAssign = ArpTransport::kNone;
      Edited();
    });
  } else if (stored.keySwitch <= 0) {
    menu.Add("Assign Key Switch (play a key)", [this, &transport, slot] {
      transport.keySwitchAssign = slot;
      Edited();
    });
  } else {
    // The key is stored plus one so that 0 can mean none: a stored 61 is note 60.
    menu.Add("Key Switch: " + NoteName(stored.keySwitch - 1), nullptr).Enabled(false);
    menu.Add("Clear Key Switch", changing([&stored] { stored.keySwitch = 0; }));
  }
  AppendLearnEntries(menu, kArpActionFirstPattern + slot);
  ui::ShowMenu(*this, std::move(menu), at);
}

void ArpPatternEditor::OpenSongMenu(ui::Point at, int song) {
  ArpTrack* track = Track();
  if (!track) return;
  ArpPatternBank& bank = track->bank;
  ArpSequence& entries = bank.songs[static_cast<size_t>(song)];
  const auto changing = [this](std::function<void()> edit) { return BankEdit(std::move(edit)); };
  ui::Menu menu;
  // Only the clipboard changes here. Its `full` flag is what enables Paste Song the next time a
  // menu opens.
  menu.Add(Format("Copy Song %d", song + 1), [&entries] {
    SongClipboard().entries = entries.Entries();
    SongClipboard().full = true;
  });
  menu.Add("Paste Song", changing([&entries] { entries.Assign(SongClipboard().entries); }))
      .Enabled(SongClipboard().full);
  menu.Add(Format("Clear Song %d", song + 1), changing([&entries] { entries.Clear(); })).Enabled(!entries.IsEmpty());
  menu.Add("Remove Last Pattern", changing([&entries] {
             // Works on a list of its own and writes it back whole. The empty test is repeated
             // because the song may have been cleared since the menu opened, and pop_back() on an
             // empty vector is undefined.
             std::vector<int> kept = entries.Entries();
             if (!kept.empty()) kept.pop_back();
             entries.Assign(kept);
           }))
      .Enabled(!entries.IsEmpty());
  menu.AddSeparator();
  // Replaces the song's entries with those of the chain, which itself stays as it is.
  menu.Add(Format("Chain to Song %d", song + 1), changing([&entries, &bank] { entries.Assign(bank.chain.Entries()); }))
      .Enabled(!bank.chain.IsEmpty());
  AppendLearnEntries(menu, kArpActionFirstSong + song);
  ui::ShowMenu(*this, std::move(menu), at);
}

void ArpPatternEditor::AppendLearnEntries(ui::Menu& menu, int action) {
  kvmoddrag::ModulationHost* host = context_.Links().modulation;
  // Tested before the separator is added, so a menu without MIDI learn doesn't end in a bare line.
  if (!host) return;
  menu.AddSeparator();
  // The target number is made from both arp and action, so the same pattern or song in the two
  // arps can be learned separately.
  AppendMidiLearnEntries(menu, host->Learn(), kFirstActionTarget + RemoteActions::Number(arp_, action), false,
                         [this] { GetScene().InvalidateAll(); });
}

void ArpPatternEditor::ChoosePatternFile(int slot, bool load) {
  const PageLinks::ArpFiles& files = context_.Links().arpFiles;
  // Both functions must be linked, even though one call uses just one of them.
  if (!files.savePattern || !files.loadPattern) return;
  // A file name is suggested for saving only, with the slot counted from 1.
  const ui::FileChoice choice{.title = load ? "Load Pattern" : "Save Pattern",
                              .folder = files.folder ? files.folder() : std::string(),
                              .name = load ? std::string() : Format("Pattern %d.kvarp", slot + 1),
                              .extensions = {"kvarp"}};
  if (load) {
    // The function is copied into the callback, which may run after this method has returned,
    // instead of relying on the `files` reference.
    ui::ChooseFileToOpen(*this, choice, [this, slot, loadPattern = files.loadPattern](const std::string& path) {
      // On failure the message comes from the loader and the method leaves before the playhead is
      // reset or a redraw is asked for.
      if (const Outcome loaded = loadPattern(arp_, slot, path); !loaded)
        return ui::ShowMessage(*this, "Ostralune", loaded.GetError().message);
      drawnPlayhead_ = -1;
      SetDirty();
    });
  } else {
    ui::ChooseFileToSave(*this, choice, [this, slot, savePattern = files.savePattern](const std::string& path) {
      if (!savePattern(arp_, slot, path))
        ui::ShowMessage(*this, "Ostralune",
                        "Unable to save.\n\nCheck that the folder is writable and there is free disk space.");
    });
  }
}

}  // namespace editor
