/*
 * Drives the arpeggiator's transport strip and the X-Morph strip with simulated clicks, drags and
 * menus, and checks the parameters, recorded steps, undo entries and pixels that result. The zone
 * tests need only rectangles; the others build a plug-in in a test host, then an editor on that
 * instance, then a driver on the editor's scene. A press reaches the engine's state through the
 * editor, so tests that depend on playing render audio between presses. The learned-button test
 * runs one script on two instances, by clicks and by controllers, and compares snapshots of both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/arp/arp_transport.h"
#include "editor/arp/arp_x_morph_strip.h"
#include "editor/editor.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/modulation/modulation_host.h"
#include "editor/pages/display_registry.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/sound_files.h"
#include "plugin/undo/undo_history.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::TransportZone;

// Computed from the control's present bounds, so call it after SetBounds; a point kept from before
// a move would miss the zone.
ui::Point ZoneCentre(const ui::Control& control, TransportZone zone) {
  return editor::TransportZoneRect(control.Bounds(), static_cast<int>(zone)).Centre();
}

TEST(ArpTransportZones, ThirteenZonesInTwoRowsThatDoNotOverlap) {
  const ui::Rect bounds{0, 0, 520, 52};
  for (int a = 0; a < editor::kTransportZoneCount; ++a) {
    const ui::Rect ra = editor::TransportZoneRect(bounds, a);
    EXPECT_GT(ra.Width(), 10) << a;
    // The centre of each zone's rectangle has to hit-test back to the same index, which ties the
    // layout to the mouse handling.
    EXPECT_EQ(editor::TransportZoneAt(bounds, ra.Centre()), a);
    // Starting at a + 1 compares each pair once and never a zone with itself, which would always
    // intersect.
    for (int b = a + 1; b < editor::kTransportZoneCount; ++b)
      EXPECT_FALSE(ra.Intersects(editor::TransportZoneRect(bounds, b))) << a << " " << b;
  }
  // One unit inside the right edge, at half height, belongs to no zone; -1 is the answer for a
  // miss.
  EXPECT_EQ(editor::TransportZoneAt(bounds, {519, 26}), -1);
}

TEST(ArpXMorphZones, TheFaderFillsWhatTheButtonsLeave) {
  const ui::Rect bounds{0, 0, 800, 28};
  const ui::Rect fader = editor::XMorphZoneRect(bounds, editor::kXMorphFaderZone);
  // The terms add up to 298 on the left and 488 on the right, so in a strip 800 wide the fader
  // gets 190.
  EXPECT_FLOAT_EQ(fader.left, 4 + 58 + 2 + 132 + 6 + 40 + 6 + 40 + 10);
  EXPECT_FLOAT_EQ(fader.right, 800 - 4 - 66 - 6 - 48 - 6 - 62 - 6 - 104 - 10);
  // The X-Morph window test clicks zone 7 and expects this parameter to change, so the two must
  // move together if zones are renumbered.
  EXPECT_EQ(editor::XMorphZoneParam(7), kArpXMorphSync);
  // x = 2 lies in the margin of 4 that opens the sum for the fader's left edge.
  EXPECT_EQ(editor::XMorphZoneAt(bounds, {2, 14}), -1);
}

// Puts both strips of the first arpeggiator into a real editor scene. The members are built before
// the constructor's body runs, so the scene is there for AddDisplay.
class ArpControlsInWindow : public test::LibraryFixture {
 protected:
  ArpControlsInWindow() {
    Synth().SetParamAndNotify(kArpOscSends[0], 1);
    Synth().SetParamAndNotify(kArpMode, 1);
    ui::Control& root = editor->GetScene().Root();
    transport = editor::AddDisplay(editor->Context(), root, editor::DisplayKind::ArpTransport, 0);
    xMorph = editor::AddDisplay(editor->Context(), root, editor::DisplayKind::XMorphPanel, 0);
    // Left, top, right, bottom: 520 by 52 and 800 by 28, the sizes that the zone tests use.
    transport->SetBounds({20, 600, 540, 652});
    xMorph->SetBounds({20, 660, 820, 688});
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  double Plain(ParamId id) { return editor->Context().Links().params->Plain(id); }

  // The order of these members matters: the editor is built from the host's instance and the
  // driver from the editor's scene. Destruction runs the other way, so the driver goes first and
  // the host last.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  ui::Control* transport = nullptr;
  ui::Control* xMorph = nullptr;
};

TEST_F(ArpControlsInWindow, PlayRunsThePatternWithoutKeysAndItsPhraseBecomesAMidiFile) {
  ASSERT_NE(transport, nullptr);
  ArpPattern& pattern = Synth().GetPerformance().Arps().arp[0].bank.slots[0].pattern;
  pattern.SetLength(4);
  // The pitches are 0, 3, 6 and 9; the third step is off, so its 6 must never be heard.
  for (int i = 0; i < 4; ++i) pattern.EditStep(i, [i](ArpStep& s) { s = {.on = i != 2, .note = 0, .pitch = 3 * i}; });
  user.Click(ZoneCentre(*transport, TransportZone::Sync));  // off: the strip's own tempo
  EXPECT_LT(Plain(kArpSync), 0.5);
  user.Click(ZoneCentre(*transport, TransportZone::Play));
  EXPECT_GT(Plain(kArpPlay), 0.5);
  host.RenderSeconds(2);
  std::vector<int> played;
  for (const LoggedNote& note : Synth().Engine().NoteHistory().Copy())
    if (note.IsOn()) played.push_back(note.note);
  // Six notes are two passes of the three sounding steps. This has to be an ASSERT, since begin()
  // + 6 below would run past the end of a shorter vector.
  ASSERT_GE(played.size(), 6u);
  // Without keys the arpeggiator plays from C4: steps 1, 2 and 4 with their pitch, the rest silent.
  EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 6), (std::vector<int>{60, 63, 69, 60, 63, 69}));
  user.Click(ZoneCentre(*transport, TransportZone::Stop));
  EXPECT_LT(Plain(kArpPlay), 0.5);
  const std::string path = library / "Phrase.mid";
  ASSERT_TRUE(SaveMidiPhraseFile(Synth(), path));
  const Result<Bytes> file = platform::ReadFile(path);
  ASSERT_TRUE(file);
  // 0x90 is the note-on status for the first MIDI channel and 0x3F is 63. The bytes are searched
  // for without parsing, so a writer that drops repeated status bytes (running status) could fail
  // here with a valid file.
  EXPECT_NE(AsText(*file).find("\x90\x3F"), std::string_view::npos);  // the 63 of step 2
}

TEST_F(ArpControlsInWindow, TempoDragsByTheTrackAndRecordStartsLiveRecording) {
  const ui::Rect track = editor::TempoTrack(transport->Bounds());
  const ui::Point from =
      editor::TransportZoneRect(transport->Bounds(), static_cast<int>(TransportZone::Tempo)).Centre();
  // The drag is relative: it adds to the present tempo wherever the pointer starts, so 120 becomes
  // 130.
  user.Drag(from, {from.x + track.Width() / 20, from.y});  // a twentieth of the track is 10 BPM
  EXPECT_NEAR(Plain(kArpTempo), 130, 0.11);
  // Shift makes the same distance count a quarter: 2.5 BPM on top of 130.
  user.Drag(from, {from.x + track.Width() / 20, from.y}, {.shift = true});
  EXPECT_NEAR(Plain(kArpTempo), 132.5, 0.11);
  // Two track widths would add 400 BPM, so this checks the clamp at the upper limit.
  user.Drag(from, {from.x + track.Width() * 2, from.y});
  EXPECT_DOUBLE_EQ(Plain(kArpTempo), 240);
  user.DoubleClick(from);
  EXPECT_DOUBLE_EQ(Plain(kArpTempo), 120);
  // Repeats the first drag to show that the double click left neither a drag nor an offset behind.
  user.Drag(from, {from.x + track.Width() / 20, from.y});
  EXPECT_NEAR(Plain(kArpTempo), 130, 0.11);
  user.Click(ZoneCentre(*transport, TransportZone::Record));
  // A reference to the live state, so the expectations below see each press without fetching it
  // again.
  const ArpTransport& state = Synth().GetPerformance().Arps().arp[0].transport;
  EXPECT_EQ(state.recordMode, ArpRecordMode::Live);
  EXPECT_GT(Plain(kArpPlay), 0.5);
  // During a take this button changes the kind of recording at once; the take goes on.
  user.Click(ZoneCentre(*transport, TransportZone::LiveStep));
  EXPECT_EQ(state.recordMode, ArpRecordMode::Step);
  // In step recording a rest switches off the step at the cursor, here 0, and moves the cursor on
  // to 1.
  user.Click(ZoneCentre(*transport, TransportZone::Rest));
  EXPECT_FALSE(Synth().GetPerformance().Arps().arp[0].bank.slots[0].pattern.Step(0).on);
  EXPECT_EQ(state.recordCursor, 1);
  user.Screenshot("arp_transport");
}

TEST_F(ArpControlsInWindow, LeavingARecordingThatWroteStepsIsOneUndoStepAndRestOnlyWritesInStepRecording) {
  ArpTrack& track = Synth().GetPerformance().Arps().arp[0];
  // The slot is looked up by the bank's current index, because recording is expected to write into
  // that pattern.
  ArpPattern& pattern = track.bank.slots[static_cast<size_t>(track.bank.ArpPatternIndex())].pattern;
  pattern.SetLength(16);
  const auto click = [&](TransportZone zone) { user.Click(ZoneCentre(*transport, zone)); };
  // Counts history entries by their label; each comparison adds 0 or 1. The tests below use
  // differences from `before`, so entries made earlier do not matter.
  const auto recordingSteps = [&] {
    const UndoHistory& history = Synth().History();
    int count = 0;
    for (int i = 0; i < history.Count(); ++i) count += history.UndoLabelAt(i) == "Matrix / Editor";
    return count;
  };
  const int before = recordingSteps();
  click(TransportZone::Rest);
  EXPECT_TRUE(pattern.Step(0).on) << "not recording";
  click(TransportZone::Record);
  click(TransportZone::Rest);
  EXPECT_TRUE(pattern.Step(0).on) << "Live recording";
  click(TransportZone::Stop);
  EXPECT_EQ(track.transport.recordMode, ArpRecordMode::Off);
  EXPECT_EQ(recordingSteps(), before) << "a take that wrote nothing";

  // Pressed while nothing records, the button only chooses which mode the next Record enters.
  click(TransportZone::LiveStep);
  click(TransportZone::Record);
  ASSERT_EQ(track.transport.recordMode, ArpRecordMode::Step);
  // Placed on the last of the 16 steps so that a single Rest shows both the write to step 15 and
  // the wrap to 0.
  track.transport.recordCursor = 15;
  click(TransportZone::Rest);
  EXPECT_FALSE(pattern.Step(15).on);
  EXPECT_EQ(track.transport.recordCursor, 0) << "the cursor wraps to the first step";
  click(TransportZone::Stop);
  EXPECT_EQ(recordingSteps(), before + 1);

  // Switches the choice back from Step to Live for the third take.
  click(TransportZone::LiveStep);
  click(TransportZone::Record);  // Live: the arpeggiator runs and a played key lands on its step
  host.RenderSeconds(0.3);
  host.NoteOn(64);
  host.RenderSeconds(0.3);
  // Without this, a take that caught no key would show up only as a missing undo step below.
  EXPECT_GT(track.transport.recordCount, 0);
  click(TransportZone::Stop);
  EXPECT_EQ(recordingSteps(), before + 2);
}

TEST_F(ArpControlsInWindow, PlayGoesOffWhenARunWithoutLoopEnds) {
  user.Click(ZoneCentre(*transport, TransportZone::Loop));
  user.Click(ZoneCentre(*transport, TransportZone::Play));
  ASSERT_GT(Plain(kArpPlay), 0.5);
  // The flag is set by hand instead of rendering to the end of a run, so the frame that follows is
  // what must turn the parameter off.
  Synth().GetPerformance().Arps().arp[0].transport.playEnded = true;
  user.Frame();
  EXPECT_LT(Plain(kArpPlay), 0.5);
}

TEST_F(ArpControlsInWindow, TheSecondArpeggiatorsButtonsLearnItsOwnActions) {
  // The last argument counts arpeggiators from 0, while the menu counts from 1: index 1 reads "Arp
  // 2".
  ui::Control* second =
      editor::AddDisplay(editor->Context(), editor->GetScene().Root(), editor::DisplayKind::ArpTransport, 1);
  // Clear of the other strips, which end at 688, so the right click cannot land on one of them.
  second->SetBounds({20, 700, 540, 752});
  user.Frame();
  user.RightClick(ZoneCentre(*second, TransportZone::Stop));
  ASSERT_NE(user.OpenMenu(), nullptr);
  EXPECT_EQ(user.OpenMenu()->items.front().text, "Arp 2 Stop");
  user.ChooseMenuItem({"MIDI Learn"});
  EXPECT_EQ(editor->Context().Links().modulation->Learn().ArmedTarget(), 0x10040);
}

// A window of its own instance whose transport buttons are pressed either by a click or, once learned through their
// menus, by a controller.
class TransportPresser {
 public:
  explicit TransportPresser(bool byController) : byController_(byController) {
    Synth().SetParamAndNotify(kArpOscSends[0], 1);
    Synth().SetParamAndNotify(kArpMode, 1);
    for (int arp = 0; arp < kNumArps; ++arp) {
      strip_[arp] =
          editor::AddDisplay(editor_->Context(), editor_->GetScene().Root(), editor::DisplayKind::ArpTransport, arp);
      // The strips are 52 high and 60 apart: 600 to 652, then 660 to 712.
      strip_[arp]->SetBounds({20, 600 + 60.0f * static_cast<float>(arp), 540, 652 + 60.0f * static_cast<float>(arp)});
    }
    user_.Frame();
    if (!byController_) return;
    for (int arp = 0; arp < kNumArps; ++arp)
      for (const TransportZone zone : kActionZones) {
        user_.RightClick(ZoneCentre(*strip_[arp], zone));
        user_.ChooseMenuItem({"MIDI Learn"});
        host_.Controller(Controller(arp, zone), 10);  // below the middle: learned, not yet pressed
        // Rendered inside the loop so that this controller is taken for the armed button before
        // the next one is armed.
        host_.Render(64);
      }
  }

  // A button's position in this list is part of its controller number, so reordering it renumbers
  // the controllers.
  static constexpr TransportZone kActionZones[] = {TransportZone::Stop,     TransportZone::Pause,
                                                   TransportZone::Rewind,   TransportZone::Record,
                                                   TransportZone::LiveStep, TransportZone::Rest};

  Ostralune& Synth() { return host_.Instance<Ostralune>(); }
  test::TestHost& Host() { return host_; }
  // The downcast relies on strip_ holding only displays made as DisplayKind::ArpTransport.
  bool IsLearned(int arp, TransportZone zone) {
    return Synth().GetPerformance().Learn().ControllerOf(
               static_cast<editor::ArpTransportStrip*>(strip_[arp])->LearnTarget(zone)) == Controller(arp, zone);
  }

  // Both ways of pressing render, idle and draw equally, so the two instances stay in step. The
  // controller is queued before the render that carries it, and its return to 0 readies it for the
  // next press; the click comes after the render.
  void Press(int arp, TransportZone zone) {
    if (byController_) {
      host_.Controller(Controller(arp, zone), 127);
      host_.Controller(Controller(arp, zone), 0, 16);
    }
    host_.Render(256);
    if (!byController_) user_.Click(ZoneCentre(*strip_[arp], zone));
    host_.Idle();
    user_.Frame();
  }

  void PlayKey(int note) {
    host_.NoteOn(note);
    host_.Render(4096);
    host_.NoteOff(note);
    host_.Render(256);
    host_.Idle();
  }

  /// The state that the buttons act on, with the undo history and what the host was told of "Arp Play".
  struct Outcome {
    bool paused, rewindRequest, recordsSteps;
    ArpRecordMode recordMode;
    int recordCursor, recordCount;
    double play;
    std::vector<ArpStep> steps;
    std::vector<std::string> undoSteps;
    int undoCursor;
    size_t playEdits;
    // Compares every member, so a new field counts at once, but Look must fill it and PrintTo
    // should show it.
    bool operator==(const Outcome&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it to describe both sides when a
    // comparison fails.
    friend void PrintTo(const Outcome& o, std::ostream* out) {
      *out << "paused " << o.paused << ", rewind " << o.rewindRequest << ", steps " << o.recordsSteps << ", mode "
           << static_cast<int>(o.recordMode) << ", cursor " << o.recordCursor << ", count " << o.recordCount
           << ", play " << o.play << ", rests";
      for (size_t step = 0; step < o.steps.size(); ++step)
        if (!o.steps[step].on) *out << " " << step + 1;
      *out << ", undo";
      for (const std::string& label : o.undoSteps) *out << " [" << label << "]";
      *out << " at " << o.undoCursor << ", host edits " << o.playEdits;
    }
  };
  Outcome Look(int arp) {
    ArpTrack& track = Synth().GetPerformance().Arps().arp[arp];
    const ArpTransport& t = track.transport;
    // Filled by position, so these values must keep the order of Outcome's members. Those not
    // listed start empty or zero and are set below.
    Outcome o{t.paused,
              t.rewindRequest,
              t.recordsSteps,
              t.recordMode,
              t.recordCursor,
              t.recordCount,
              Synth().Params().Get(kArpIds.play[arp])};
    const ArpPattern& pattern = track.bank.slots[static_cast<size_t>(track.bank.ArpPatternIndex())].pattern;
    for (int step = 0; step < pattern.Length(); ++step) o.steps.push_back(pattern.Step(step));
    const UndoHistory& history = Synth().History();
    for (int step = 0; step < history.Count(); ++step) o.undoSteps.push_back(history.UndoLabelAt(step));
    o.undoCursor = history.Cursor();
    o.playEdits = static_cast<size_t>(std::ranges::count_if(host_.Context().edits, [&](const test::HostEdit& edit) {
      return edit.id == static_cast<v3_param_id>(kArpIds.play[arp]);
    }));
    return o;
  }

 private:
  static int Controller(int arp, TransportZone zone) {
    // The first arpeggiator gets 102 to 107 and the second 110 to 115; Record, at index 3, is 113
    // on the second. The zone must be in kActionZones, as a missing one would yield index 6.
    return 102 + 8 * arp + static_cast<int>(std::ranges::find(kActionZones, zone) - std::begin(kActionZones));
  }

  bool byController_;
  test::TestHost host_{MakePlug};
  std::unique_ptr<Editor> editor_ = std::make_unique<Editor>(Synth());
  test::UiDriver user_{editor_->GetScene()};
  ui::Control* strip_[kNumArps] = {};
};

// Adds no members, because each TransportPresser brings its own host, editor and driver.
class LearnedTransportButtons : public test::LibraryFixture {};

// A controller learned on a transport button does what a click on the button does: the same transport state, the same
// steps written, the same undo steps in the same order and the same edits told to the host, for both arpeggiators.
TEST_F(LearnedTransportButtons, DoWhatAClickOnTheirButtonDoes) {
  TransportPresser clicked(false), learned(true);
  for (int arp = 0; arp < kNumArps; ++arp)
    for (const TransportZone zone : TransportPresser::kActionZones)
      ASSERT_TRUE(learned.IsLearned(arp, zone)) << static_cast<int>(zone);
  struct Press {
    // Empty means that the entry plays `key` instead of pressing a button.
    std::optional<TransportZone> zone;
    int key = 0;
  };
  using enum TransportZone;
  // Buttons recur in different states: Rest comes during step recording as press 8, and again as
  // press 11, after Stop has ended the take.
  const Press script[] = {{Pause},  {Pause},    {Record}, {Rewind}, {{}, 64}, {LiveStep}, {{}, 67},
                          {Rest},   {Stop},     {Stop},   {Rest},   {Record}, {Rest},     {Rest},
                          {Record}, {LiveStep}, {Record}, {{}, 62}, {Record}, {Stop}};
  for (int arp = 0; arp < kNumArps; ++arp) {
    for (size_t i = 0; i < std::size(script); ++i) {
      // Both sides take the same entry before they are compared, so a failure names the first
      // press where they part.
      for (TransportPresser* side : {&clicked, &learned})
        script[i].zone ? side->Press(arp, *script[i].zone) : side->PlayKey(script[i].key);
      EXPECT_EQ(clicked.Look(arp), learned.Look(arp)) << "arpeggiator " << arp + 1 << ", press " << i + 1;
    }
    // Undoing on both sides shows that the entries restore the same state, not merely that their
    // labels match.
    for (TransportPresser* side : {&clicked, &learned}) side->Synth().History().Undo();
    EXPECT_EQ(clicked.Look(arp), learned.Look(arp)) << "arpeggiator " << arp + 1 << ", undone";
  }
  // Two instances that did nothing would also be equal, so these counts prove that the script had
  // an effect. The history belongs to the instance and holds the entries of both arpeggiators.
  const std::vector<std::string> steps = clicked.Look(0).undoSteps;
  EXPECT_GE(std::ranges::count(steps, "Matrix / Editor"), 2) << "the takes that wrote steps";
  EXPECT_GE(std::ranges::count(steps, "Arp Play"), 1) << "Record started the arpeggiator";
}

TEST_F(ArpControlsInWindow, TheStripDrawsInTheTextAndFrameColoursOfTheSkin) {
  user.Click(ZoneCentre(*transport, TransportZone::Sync));  // off: the track at full strength
  user.Frame();
  const ui::Image shot = user.Screenshot();
  // Pixels of the picture per unit of the scene, since the editor may be drawn at another scale
  // than 1.
  const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
  const auto pixel = [&](ui::Point p) {
    return shot.At(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale)).WithAlpha(255);
  };
  const ui::Rect stop = editor::TransportZoneRect(transport->Bounds(), static_cast<int>(TransportZone::Stop));
  const float e = std::min(0.36f * (stop.Height() - 1), 9.0f);
  // Follows the button's drawing: a square 2e wide, a gap of 5 and 24 for the text, centred
  // together. With e at its cap of 9 that is 47 in all, and the square's middle lies 14.5 left of
  // the button's centre.
  const ui::Point square{stop.Centre().x - (2 * e + 5 + 6 * 4) / 2 + e, stop.Centre().y};
  EXPECT_EQ(pixel(square), ui::Argb(255, 225, 225, 235));
  const ui::Rect track = editor::TempoTrack(transport->Bounds());
  EXPECT_EQ(pixel({track.right - 12, (track.top + track.bottom) / 2}), ui::Argb(255, 110, 105, 120));
}

TEST_F(ArpControlsInWindow, TheXMorphFaderMovesByTheDragAndItsButtonsChooseFromMenus) {
  ASSERT_NE(xMorph, nullptr);
  user.Click(editor::XMorphZoneRect(xMorph->Bounds(), 1).Centre());
  user.ChooseMenuItem({"Pattern Select"});
  EXPECT_EQ(std::lround(Plain(kArpXMorphTarget)), 3);
  user.Click(editor::XMorphZoneRect(xMorph->Bounds(), 3).Centre());
  // The menu numbers patterns from 1 and the parameter from 0, so "5" stores 4.
  user.ChooseMenuItem({"5"});
  EXPECT_EQ(std::lround(Plain(kArpXMorphB)), 4);
  EXPECT_EQ(static_cast<editor::ArpXMorphStrip*>(xMorph)->TickCount(), 5);
  const ui::Rect fader = editor::XMorphZoneRect(xMorph->Bounds(), editor::kXMorphFaderZone);
  // The value's travel is 16 shorter than the fader: 174 of 190, so a quarter is 43.5. The drag
  // starts at the centre yet ends at 0.25, which shows that it moves the value from 0 and does not
  // jump to the pointer.
  const float track = fader.Width() - 16;
  user.Drag(fader.Centre(), {fader.Centre().x + track / 4, fader.Centre().y});
  EXPECT_NEAR(Plain(kArpXMorph), 0.25, 0.01);
  // The button is tested as a toggle from whatever state it has, so the default may change.
  const bool sync = Plain(kArpXMorphSync) > 0.5;
  user.Click(editor::XMorphZoneRect(xMorph->Bounds(), 7).Centre());
  EXPECT_NE(Plain(kArpXMorphSync) > 0.5, sync);
}

}  // namespace
