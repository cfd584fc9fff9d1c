/*
 * Drives the on-screen keys, the two wheels and the octave controls with a simulated pointer, and
 * checks what reaches the synthesizer: held notes, bend and modulation, parameters, sample zones
 * and undo steps. The fixture tests share one chain: a gesture on `user` goes through the editor's
 * scene to a control, and the result is read from the synthesizer or the control. Bend and
 * modulation are read only after Play() has followed the gesture. The plain tests need no editor,
 * since key layout, range limits and wheel messages are computed from their arguments alone.
 */
#include <gtest/gtest.h>

#include "editor/keys/key_layout.h"
#include "editor/keys/mini_keys.h"
#include "editor/keys/octave_box.h"
#include "editor/keys/octave_button.h"
#include "editor/keys/wheel.h"
#include "shell_rig.h"

namespace test {
namespace {

using KeyboardStrip = ShellRig;

// Gives a point that hits this key and no neighbour: 5 below the top of a black key, or 90 % down
// a white one, beneath the reach of the black keys. A note outside the shown range fails the test
// and gives the origin.
ui::Point CentreOfKey(const MiniKeys& keys, int note) {
  for (const PianoKey& key : LayOutKeys(keys.Bounds(), keys.Range().first, keys.Range().end))
    if (key.note == note) return key.black ? ui::Point(key.rect.CentreX(), key.rect.top + 5) : key.rect.At(0.5f, 0.9f);
  ADD_FAILURE() << note;
  return {};
}

TEST(KeyLayout, BlackKeysLieOverTheWhiteOnesAndTakeThePointFirst) {
  // One octave from C on a keyboard 70 wide: seven white keys of 10, black keys 6.5 wide reaching 60 % down.
  const std::vector<PianoKey> keys = LayOutKeys({0, 0, 70, 100}, 60, 72);
  ASSERT_EQ(keys.size(), 12u);
  // At height 30 the black key 61 takes x = 7 but neither 5 nor 13. Being 6.5 wide, it starts
  // between 5 and 6.5, so it is not centred on the edge at 10 between its white neighbours. At
  // height 90 only white keys are left, and 71 lies past the last key, which gives -1.
  const struct {
    ui::Point pos;
    int note;
  } hits[] = {{{5, 90}, 60}, {{7, 30}, 61}, {{5, 30}, 60}, {{13, 30}, 62}, {{65, 99}, 71}, {{71, 50}, -1}};
  for (const auto& hit : hits) EXPECT_EQ(KeyAtPoint(keys, hit.pos), hit.note) << hit.pos.x << "," << hit.pos.y;
  // The range 61 to 62 holds a single black key and no white one, and the layout is then empty.
  EXPECT_TRUE(LayOutKeys({0, 0, 70, 100}, 61, 62).empty());
}

// The end is exclusive, so the full range 12 to 109 has 108 as its last note. A range that
// overshoots is shifted, not cut: 100 to 120 is 20 wide and becomes 89 to 109. Only one wider than
// the full range is cut, and one too narrow grows, as 0 to 5 becomes 12 to 25.
TEST(KeyLayout, ARangeKeepsItsWidthWithinTheFullRange) {
  const struct {
    int first, end;
    KeyRange expected;
  } cases[] = {{12, 200, {12, 109}}, {100, 120, {89, 109}}, {0, 5, {12, 25}}, {48, 85, {48, 85}}, {84, 121, {72, 109}}};
  for (const auto& c : cases) EXPECT_EQ(LimitKeyRange(c.first, c.end), c.expected) << c.first << ".." << c.end;
}

TEST_F(KeyboardStrip, AClickOnAKeyHoldsItsNoteUntilTheRelease) {
  MiniKeys& keys = *Controls().keyboard.keys;
  // A white key, a black key and both ends of the full range.
  for (const int note : {60, 61, 12, 108}) {
    user->Press(CentreOfKey(keys, note));
    EXPECT_TRUE(HeldKeys().test(note)) << note;
    EXPECT_EQ(HeldKeys().count(), 1u) << note;
    user->Release();
    EXPECT_TRUE(HeldKeys().none()) << note;
  }
  user->Press(CentreOfKey(keys, 64));
  Play();
  user->Frame();
  user->Screenshot("key-held");
  user->Release();
}

TEST_F(KeyboardStrip, TheKeysPlayOnlyWhilePlayable) {
  Synth().EditorState().playableKeyboard = false;
  user->Click(CentreOfKey(*Controls().keyboard.keys, 60));
  // The click before this proves little, as its own release would end the note. This press is
  // still down when the held keys are read.
  user->Press(CentreOfKey(*Controls().keyboard.keys, 62));
  EXPECT_TRUE(HeldKeys().none());
  user->Release();
}

TEST_F(KeyboardStrip, ClosingTheEditorLetsGoOfAHeldKeyAndWheel) {
  user->Press(CentreOfKey(*Controls().keyboard.keys, 57));
  ASSERT_TRUE(HeldKeys().test(57));
  // The driver works on the editor's scene, so it goes first and is made again only after the new
  // editor. The button is never released here: closing alone has to end the note, because the
  // synthesizer lives on.
  user.reset();
  editor.reset();
  EXPECT_TRUE(HeldKeys().none());
  // And the next editor starts afresh.
  editor = std::make_unique<Editor>(Synth());
  user = std::make_unique<UiDriver>(editor->GetScene());
  user->Click(CentreOfKey(*Controls().keyboard.keys, 72));
  EXPECT_TRUE(HeldKeys().none());
}

TEST_F(KeyboardStrip, RebuildingLetsGoOfTheKeysAndCentresAHeldPitchWheelOnly) {
  user->Press(CentreOfKey(*Controls().keyboard.keys, 62));
  ASSERT_TRUE(HeldKeys().test(62));
  editor->Rebuild();
  user->Release();
  EXPECT_TRUE(HeldKeys().none());

  const Controllers& played = Synth().GetPerformance().GetControllers();
  // The pitch wheel comes last because it must still be held when the editor is rebuilt; the
  // modulation wheel is let go within the loop.
  for (Wheel* wheel : {Controls().keyboard.modulation, Controls().keyboard.pitch}) {
    const ui::Point centre = wheel->Bounds().Centre();
    user->Press(centre);
    user->MoveTo({centre.x, centre.y - 10});
    if (wheel == Controls().keyboard.modulation) user->Release();
  }
  Play();
  ASSERT_GT(played.ShownBend(), 0.1f);
  const float modulation = played.ShownModWheel();
  editor->Rebuild();
  user->Release();
  Play();
  EXPECT_NEAR(played.ShownBend(), 0, 1e-3);
  EXPECT_EQ(played.ShownModWheel(), modulation);
}

TEST_F(KeyboardStrip, KeysThatNoZonePlaysAreShadedAndARightClickErasesAKeysZones) {
  kvnode::SamplerContent& sampler = Synth().Engine().Inputs().sampler;
  // Both key limits are inclusive: with 40 to 50, key 50 is mapped and 52 is not.
  const auto zone = [](int low, int high, int section) {
    kvnode::Zone z;
    z.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(64, 0.25f));
    z.lowKey = low, z.highKey = high, z.section = section;
    return z;
  };
  // The second zone belongs to a section that is not chosen: it does not play, and its keys count as unmapped.
  sampler.AddZone(zone(40, 50, -1));
  sampler.AddZone(zone(60, 62, 3));
  host.Idle();
  Synth().EditorState().playableKeyboard = false;
  MiniKeys& keys = *Controls().keyboard.keys;
  user->Frame();
  const auto looksUnmapped = [&](const ui::Image& shot, int note) {
    const ui::Point at = CentreOfKey(keys, note);
    // Works for white keys only: the point on a black key is 5 below its top, so 12 higher would
    // miss the key.
    const ui::Color pixel = shot.At(static_cast<int>(at.x), static_cast<int>(at.y) - 12);
    return std::abs(pixel.r - 96) < 6 && std::abs(pixel.g - 82) < 6 && std::abs(pixel.b - 80) < 6;
  };
  const ui::Image shot = user->Screenshot("keys-unmapped");
  for (const auto& [note, unmapped] : {std::pair{28, true}, {45, false}, {50, false}, {52, true}, {60, true}})
    EXPECT_EQ(looksUnmapped(shot, note), unmapped) << note;

  // Right clicks erase even while the keys do not play, but only zones that play the key now.
  const int steps = Synth().History().Count();
  user->RightClick(CentreOfKey(keys, 60));
  EXPECT_EQ(sampler.Snapshot()->zones.size(), 2u);
  EXPECT_EQ(Synth().History().Count(), steps) << "nothing erased, nothing to undo";
  // Key 45 lies within 40 to 50, and that zone goes as a whole; the one left starts at 60.
  user->RightClick(CentreOfKey(keys, 45));
  ASSERT_EQ(sampler.Snapshot()->zones.size(), 1u);
  EXPECT_EQ(sampler.Snapshot()->zones[0].lowKey, 60);
  EXPECT_TRUE(HeldKeys().none());
  user->Frame();
  EXPECT_TRUE(looksUnmapped(user->Screenshot(), 45));
  Synth().Undo();
  EXPECT_EQ(sampler.Snapshot()->zones.size(), 2u) << "one step of the history";
}

TEST_F(KeyboardStrip, TheOctaveButtonsMoveANarrowerRangeOnly) {
  MiniKeys& keys = *Controls().keyboard.keys;
  OctaveButton& up = *Controls().keyboard.octaveUp;
  up.SetBounds({400, 400, 440, 430});
  up.SetHidden(false);
  Controls().pages.VoicePage().SetHidden(true);  // out of the way of the page's controls
  user->Click(up.Bounds().Centre());
  EXPECT_EQ(keys.Range(), (KeyRange{12, 109}));
  keys.SetKeyRange(48, 85);
  user->Click(up.Bounds().Centre());
  EXPECT_EQ(keys.Range(), (KeyRange{60, 97}));
  // The first click gives 72 to 109. The second would give 84 to 121, which is limited to 72 to
  // 109 again, so the width of 37 keys is kept.
  user->Click(up.Bounds().Centre());
  user->Click(up.Bounds().Centre());
  EXPECT_EQ(keys.Range(), (KeyRange{72, 109}));
}

TEST_F(KeyboardStrip, AnOctaveBoxMovesThePitchByOctavesWithinItsRange) {
  OctaveBox& box = Controls().pages.Page(0).Add<OctaveBox>(editor->Context(), ui::Rect(600, 300, 640, 380), kOsc1Semi);
  const ui::Rect arrows = box.ArrowArea();
  const auto click = [&](int arrow) {
    user->Click({arrows.CentreX(), arrow > 0 ? arrows.top + 4 : arrows.bottom - 4});
    return Synth().Params().GetInt(kOsc1Semi);
  };
  Synth().EditParam(kOsc1Semi, 40, ParamSource::Ui);
  // 40 + 12 would be 52, so the value stops at 48 and a further click up leaves it there. The way
  // down starts from that limit, 48 - 12 = 36, and does not return to 40.
  EXPECT_EQ(click(+1), 48);
  EXPECT_EQ(click(+1), 48);
  EXPECT_EQ(click(-1), 36);
  Synth().EditParam(kOsc1Semi, -5, ParamSource::Ui);
  EXPECT_EQ(click(-1), -17);
  EXPECT_EQ(box.ArrowAt(arrows.bottom + 5), 0);
  user->Screenshot("octave-box");
}

// Positions run downwards: 0 is the top and 1 the bottom. A bend carries its low seven bits first,
// so 0x00, 0x40 is 0x40 * 128 = 8192, the centre, and 0x7F, 0x7F is 16383, the highest.
TEST(Wheel, APositionSendsItsBendOrController) {
  const struct {
    Wheel::Kind kind;
    float position;
    MidiMessage expected;
  } cases[] = {
      {Wheel::Kind::Pitch, 0, MidiMessage::Make(MidiStatus::PitchBend, 0, 0x7F, 0x7F)},
      {Wheel::Kind::Pitch, 0.5f, MidiMessage::Make(MidiStatus::PitchBend, 0, 0x00, 0x40)},
      {Wheel::Kind::Pitch, 1, MidiMessage::Make(MidiStatus::PitchBend, 0, 0, 0)},
      {Wheel::Kind::Modulation, 1, MidiMessage::Make(MidiStatus::Controller, 0, 1, 0)},
      {Wheel::Kind::Modulation, 0, MidiMessage::Make(MidiStatus::Controller, 0, 1, 127)},
  };
  for (const auto& c : cases) EXPECT_EQ(Wheel::MessageAt(c.kind, c.position), c.expected) << c.position;
}

TEST_F(KeyboardStrip, ThePitchWheelSpringsBackAndTheModulationWheelStays) {
  const Controllers& played = Synth().GetPerformance().GetControllers();
  for (Wheel* wheel : {Controls().keyboard.pitch, Controls().keyboard.modulation}) {
    const ui::Point centre = wheel->Bounds().Centre();
    user->Press(centre);
    // Half the track up from the centre reaches the top.
    user->MoveTo({centre.x, centre.y - (wheel->Bounds().Height() - 12) / 2});
    Play();
    if (wheel == Controls().keyboard.pitch) {
      EXPECT_NEAR(played.ShownBend(), 1, 1e-3);
    }
    user->Release();
    Play();
  }
  EXPECT_NEAR(played.ShownBend(), 0, 1e-3);
  EXPECT_NEAR(Controls().keyboard.pitch->Position(), 0.5f, 1e-3);
  EXPECT_GT(played.ShownModWheel(), 0.4f);
  // The click lands on the wheel's centre and still gives the full value, so a double click does
  // not take its value from the point clicked.
  user->DoubleClick(Controls().keyboard.modulation->Bounds().Centre());
  Play();
  EXPECT_NEAR(played.ShownModWheel(), 1, 1e-3);
}

TEST_F(KeyboardStrip, TheWheelsFollowWhatArrivesFromOutside) {
  // 8191 is the furthest bend up from the centre, as 8192 + 8191 = 16383; both wheels then stand
  // at 0, their top.
  host.Bend(8191);
  host.Controller(1, 127);
  Play();
  user->Frame();
  EXPECT_NEAR(Controls().keyboard.pitch->Position(), 0, 1e-3);
  EXPECT_NEAR(Controls().keyboard.modulation->Position(), 0, 1e-3);
}

TEST_F(KeyboardStrip, ThePitchWheelsMenuSetsBothBendRanges) {
  user->RightClick(Controls().keyboard.pitch->Bounds().Centre());
  ASSERT_TRUE(user->OpenMenu());
  user->ChooseMenuItem({"Bend range +/- 12 semitones"});
  EXPECT_EQ(Synth().Params().GetInt(kPitchBendUp), 12);
  EXPECT_EQ(Synth().Params().GetInt(kPitchBendDown), 12);
  user->RightClick(Controls().keyboard.pitch->Bounds().Centre());
  // The index counts from 0 and rests on the menu's order: an entry added above it shifts it.
  EXPECT_TRUE(user->OpenMenu()->items[6].checked);
}

}  // namespace
}  // namespace test
