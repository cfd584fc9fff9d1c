/*
 * Drives the zone matrix and the zone inspector with simulated mouse input, then checks the
 * sampler's zone list, the undo history, rendered images and played sound. ZoneMatrixTest opens
 * the matrix and turns keys and velocities into pixels, so that a test can point at a zone by its
 * musical place. ZoneInspectorTest builds on it and picks a zone by a click in the matrix, because
 * the inspector edits whatever is selected there. Zones go straight into the engine's sampler
 * input, and host.Idle() runs after an added zone or an undo before the result is looked at.
 */
#include "editor/zones/zone_matrix.h"
#include "editor/zones/zone_inspector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/fxdisplays/editor_rig.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/undo/undo_history.h"
#include "support/measure.h"

namespace {

using editor::DisplayKind;
using editor::ZoneInspector;
using editor::ZoneMatrix;

class ZoneMatrixTest : public test::EditorRig {
 protected:
  // 96 keys over 480 px: 5 px a key, key 12 at x 100; velocity 0 at y 390, 1 at y 202.
  static constexpr ui::Rect kBounds{100, 200, 580, 400};

  void SetUp() override {
    matrix = dynamic_cast<ZoneMatrix*>(Display(DisplayKind::ZoneMatrix, 0, kBounds));
    ASSERT_NE(matrix, nullptr);
    Synth().History().StartIfEmpty();
  }
  // Returns the index the sampler gives the zone, the same number that SelectedZone() reports. The
  // 64 equal samples only give the zone a sample block; the test that listens builds its own tone.
  int AddZone(int low, int high, float velLow = 0, float velHigh = 1, int root = 60) {
    kvnode::Zone z;
    z.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(64, 0.25f));
    z.lowKey = low, z.highKey = high, z.velLow = velLow, z.velHigh = velHigh, z.rootKey = root;
    const int index = Synth().Engine().Inputs().sampler.AddZone(z);
    host.Idle();
    return index;
  }
  // Gives a copy, so it goes stale with the next edit and has to be fetched again. at() throws if
  // there is no zone n, instead of reading past the end.
  kvnode::Zone Zone(int n) {
    std::vector<kvnode::Zone> zones;
    Synth().Editing().Zones().TryCopyZones(zones);
    return zones.at(n);
  }
  // Left edge of a key's column at zoom 1: X(60) is 340, and X(60) + 2 lies inside key 60. It no
  // longer fits once the view is zoomed or scrolled.
  float X(int key) const { return kBounds.left + (key - 12) * 5.0f; }
  float Y(float velocity) const { return 390 - velocity * 188; }

  ZoneMatrix* matrix = nullptr;
};

// Positions outside the matrix are clamped. x 0 lies 100 px left of key 12, which is 20 keys, so
// the plain result of -8 becomes 0; y 1000 lies far below the velocity 0 line at 390 and gives 0.
TEST_F(ZoneMatrixTest, MapsKeysAndVelocitiesBothWays) {
  EXPECT_EQ(matrix->KeyAtX(X(60) + 2), 60);
  EXPECT_EQ(matrix->KeyAtX(X(12)), 12);
  EXPECT_EQ(matrix->KeyAtX(0), 0);
  EXPECT_NEAR(matrix->VelocityAtY(Y(0.5f)), 0.5f, 1e-4);
  EXPECT_EQ(matrix->VelocityAtY(1000), 0);
}

TEST_F(ZoneMatrixTest, WhileALoadRunsTheMatrixShowsAMovingBarAndTakesNoClicks) {
  EXPECT_NE(matrix->Tooltip().find("Color groups share an SFZ rrGroup"), std::string::npos);
  // 220 is 55 % of 400, but 55 % of 1000 would be 550 and the bar stays at 280, so its width does
  // not keep growing with the matrix.
  const struct {
    ui::Rect bounds;
    float width;
  } bars[] = {{{0, 0, 400, 100}, 220}, {{0, 0, 1000, 100}, 280}};
  for (const auto& bar : bars) {
    const ui::Rect r = editor::LoadBarRect(bar.bounds);
    EXPECT_FLOAT_EQ(r.Width(), bar.width);
    EXPECT_FLOAT_EQ(r.Height(), 12);
    EXPECT_FLOAT_EQ(r.Centre().x, bar.bounds.Centre().x);
  }
  AddZone(40, 50);
  Synth().Audio().Conditions().samplesLoading = true;
  Synth().Engine().Inputs().sampler.loadCounters.done = 3;
  Synth().Engine().Inputs().sampler.loadCounters.total = 8;
  user.Frame();
  user.Screenshot("zone-matrix-loading");
  // Takes the repaint request left by the frames so far; otherwise the check after the timed frame
  // could pass on the old one.
  user.TakeRepaint();
  user.Frame(130);
  EXPECT_TRUE(user.TakeRepaint()) << "the bar moves on while the load gives no news";
  // A file read each frame moves the count at the bar's pace, not a frame of the matrix for each file.
  int repaints = 0;
  // Four frames of 20 make 80 while the count goes from 4 to 7, and none may repaint. The 60 after
  // the loop bring the total to 140, past the 130 that moved the bar above.
  for (int done = 4; done < 8; ++done) {
    Synth().Engine().Inputs().sampler.loadCounters.done = done;
    user.Frame(20);
    repaints += user.TakeRepaint();
  }
  EXPECT_EQ(repaints, 0);
  user.Frame(60);
  EXPECT_TRUE(user.TakeRepaint());
  // Key 45 at half velocity lies inside the zone 40 to 50, so it is the running load that keeps
  // the selection at -1.
  user.Click({X(45), Y(0.5f)});
  EXPECT_EQ(matrix->SelectedZone(), -1);
  Synth().Audio().Conditions().samplesLoading = false;
}

TEST_F(ZoneMatrixTest, RepeatedClicksWalkThroughTheZonesUnderThePointerAndAMovedClickDoesNot) {
  AddZone(40, 80);
  AddZone(50, 70, 0, 0.5f);
  AddZone(55, 65, 0, 0.25f);
  // Key 60 at velocity 0.1 lies in all three zones, whose velocity spans are 1, 0.5 and 0.25. The
  // clicks therefore pick 2, 1, 0 and then start over at 2.
  const ui::Point spot{X(60) + 2, Y(0.1f)};
  // The narrowest velocity span first.
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 2);
  user.Screenshot("zone-matrix-selected");
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 1);
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 0);
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 2);
  // Moving 4 px turns the press into a drag, so the choice stays at 2 where another click would go
  // on to 1.
  user.Drag(spot, {spot.x, spot.y + 4});
  EXPECT_EQ(matrix->SelectedZone(), 2);
}

TEST_F(ZoneMatrixTest, AZoneThatWaitsForAControllerIsShownAndTakenAfterTheOnesThatPlay) {
  AddZone(40, 80);
  kvnode::Zone pedalled;
  pedalled.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(64, 0.25f));
  pedalled.lowKey = 40, pedalled.highKey = 80;
  pedalled.controllerConditions.Add({.controller = 64, .low = 64, .high = 127});  // only with the pedal down
  Synth().Engine().Inputs().sampler.AddZone(pedalled);
  host.Idle();
  user.Frame();
  const ui::Point spot{X(60) + 2, Y(0.5f)};
  // Both zones cover the same keys and velocities, and no value for controller 64 is sent. Among
  // equal zones the later one comes first, as the next test shows, so the order 0, 1 is due to the
  // unmet condition.
  EXPECT_EQ(matrix->ZonesAt(spot), (std::vector<int>{0, 1})) << "the later zone comes second: it waits";
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 0);
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 1) << "and stays chosen for the inspector while the pedal is up";
}

TEST_F(ZoneMatrixTest, TheSelectedZoneIsMarkedAboveTheZonesStackedOverIt) {
  for (int i = 0; i < 3; ++i) AddZone(40, 80);
  const ui::Point spot{X(60) + 2, Y(0.5f)}, probe{X(45), Y(0.8f)};
  // Reads one pixel with the pointer parked 40 px above the matrix, so that a hover mark cannot
  // colour the result. The pixel sits at key 45 and velocity 0.8, away from the clicked spot.
  const auto shade = [&] {
    user.MoveTo({kBounds.left + 10, kBounds.top - 40});  // nothing hovered
    const ui::Color c = user.Screenshot().At(static_cast<int>(probe.x), static_cast<int>(probe.y));
    return std::array<int, 3>{c.r, c.g, c.b};
  };
  user.Click(spot);
  ASSERT_EQ(matrix->SelectedZone(), 2);  // the last one first
  const auto top = shade();
  // Two more clicks on the same spot lead from zone 2 through 1 to 0, the bottom of the stack.
  user.Click(spot);
  user.Click(spot);
  ASSERT_EQ(matrix->SelectedZone(), 0);
  EXPECT_EQ(shade(), top) << "the choice looks the same whichever of the stacked zones it is";
}

TEST_F(ZoneMatrixTest, ZonesStackedOnOneAnotherShowOneReadableName) {
  // Two stacks four octaves apart, drawn alike but for the names under the top one.
  const auto add = [&](int low, const char* name) {
    kvnode::Zone z;
    z.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(64, 0.25f));
    z.lowKey = low, z.highKey = low + 30, z.name = name;
    Synth().Engine().Inputs().sampler.AddZone(z);
    host.Idle();
  };
  add(20, "Mmmm_1.wav"), add(20, "Wwww_2.wav");
  add(68, "Wwww_2.wav"), add(68, "Wwww_2.wav");
  user.MoveTo({kBounds.left + 10, kBounds.top - 40});  // nothing hovered
  const ui::Image shot = user.Screenshot("stacked-zone-names");
  // Counts the dark pixels within the 31 keys from low on. The margins of 2 px at the sides and 14
  // px at the top keep the zone's outline out of the count.
  const auto inkIn = [&](int low) {
    int ink = 0;
    for (int y = static_cast<int>(Y(1)) + 14; y < static_cast<int>(Y(0)); ++y)
      for (int x = static_cast<int>(X(low)) + 2; x < static_cast<int>(X(low + 31)) - 2; ++x) {
        const ui::Color c = shot.At(x, y);
        ink += std::max({c.r, c.g, c.b}) < 100;  // clearly darker than the zones
      }
    return ink;
  };
  EXPECT_GT(inkIn(68), 0) << "the name is drawn";
  // The low stack has Mmmm_1 under Wwww_2, the high one Wwww_2 under itself. Were the covered
  // names drawn too, the other letters would add ink to the low stack and the counts would differ.
  EXPECT_EQ(inkIn(20), inkIn(68)) << "only the top zone's name shows, not both over each other";
}

TEST_F(ZoneMatrixTest, DraggingEdgesAndTheBodyChangesTheZoneInOneUndoStep) {
  AddZone(40, 50, 0, 1, 45);
  const int steps = Synth().History().Count();
  // The left edge past the right one swaps the edges.
  user.Drag({X(40), Y(0.5f)}, {X(55) + 2, Y(0.5f)});
  EXPECT_EQ(Zone(0).lowKey, 50);
  EXPECT_EQ(Zone(0).highKey, 55);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  Synth().History().Undo();
  host.Idle();
  EXPECT_EQ(Zone(0).lowKey, 40);
  EXPECT_EQ(Zone(0).highKey, 50);

  // The body keeps its width and its root's offset, and stops at the top of the keyboard.
  user.Drag({X(45), Y(0.5f)}, {X(140), Y(0.5f)});
  EXPECT_EQ(Zone(0).highKey, 127);
  EXPECT_EQ(Zone(0).lowKey, 117);
  EXPECT_EQ(Zone(0).rootKey, 122);

  // The zone has to be back at 40 to 50, or the press at key 45 below would miss it.
  Synth().History().Undo();
  host.Idle();
  ASSERT_EQ(Zone(0).lowKey, 40);

  // The top edge dragged to the bottom keeps one velocity step.
  user.Drag({X(45), Y(1)}, {X(45), Y(0) + 8});
  EXPECT_LT(Zone(0).velHigh, 0.05f);
  EXPECT_GT(Zone(0).velHigh, Zone(0).velLow);
}

TEST_F(ZoneMatrixTest, TheWheelZoomsAboutThePointerAndADoubleClickOnEmptySpaceResetsTheView) {
  AddZone(40, 50);
  const ui::Point at{X(60), Y(0.5f)};
  const int before = matrix->KeyAtX(at.x);
  user.Wheel(at, 3);
  EXPECT_GT(matrix->View().zoomX, 1.5f);
  // Zooming moves the keys under fixed pixels, so the matrix itself is asked which key now lies at
  // the same pixel. One key of slack allows for rounding.
  EXPECT_NEAR(matrix->KeyAtX(at.x), before, 1);
  user.Wheel(at, 3, {.ctrl = true});
  EXPECT_GT(matrix->View().zoomY, 1.5f);
  // The pointer is still about key 60, outside the zone 40 to 50, so this is a double-click on
  // empty space.
  user.DoubleClick(at);
  EXPECT_EQ(matrix->View().zoomX, 1);
  EXPECT_EQ(matrix->View().keyOffset, 12);
  // At zoom 1 nothing scrolls.
  user.Wheel(at, 2, {.shift = true});
  EXPECT_EQ(matrix->View().keyOffset, 12);
}

class ZoneInspectorTest : public ZoneMatrixTest {
 protected:
  // The matrix has to exist first, since the closing click in it makes the selection that the
  // inspector follows. The inspector ends at y 190 and the matrix begins at 200, so a click meant
  // for one does not land on the other.
  void SetUp() override {
    ZoneMatrixTest::SetUp();
    inspector = dynamic_cast<ZoneInspector*>(Display(DisplayKind::ZoneInspector, 0, {100, 150, 1152, 190}));
    ASSERT_NE(inspector, nullptr);
    AddZone(40, 50, 0, 1, 45);
    user.Click({X(45), Y(0.5f)});
    ASSERT_EQ(inspector->SelectedZone(), 0);
  }
  ui::Point Field(int field) const { return inspector->FieldRect(field).Centre(); }
  // rise counts pixels upward, the way that raises a value, while screen y grows downward; hence
  // the minus.
  void DragField(int field, float rise, ui::Modifiers mods = {}) {
    const ui::Point at = Field(field);
    user.Drag(at, {at.x, at.y - rise}, mods);
  }

  ZoneInspector* inspector = nullptr;
};

TEST_F(ZoneInspectorTest, DraggingAFieldEditsTheSelectedZoneWithinItsLimitsAndShiftIsFiner) {
  const int steps = Synth().History().Count();
  // Both volume drags overshoot on purpose: the gain stops at +18 dB, a factor of about 7.94, and
  // then at -36 dB, about 0.016.
  DragField(ZoneInspector::kVolume, 200);
  EXPECT_NEAR(20 * std::log10(Zone(0).gain), 18, 0.01);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  DragField(ZoneInspector::kVolume, -400);
  EXPECT_NEAR(20 * std::log10(Zone(0).gain), -36, 0.01);
  EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kVolume, Zone(0)), "-36.0 dB");

  // The results show the scale. 30 px move the root 10 keys, or 3 with Shift; 20 px with Shift
  // make 5 cents; pan moves 0.01 a pixel and velocity one MIDI step a pixel.
  DragField(ZoneInspector::kRoot, 30);
  EXPECT_EQ(Zone(0).rootKey, 55);
  DragField(ZoneInspector::kRoot, 30, ui::kShift);
  EXPECT_EQ(Zone(0).rootKey, 58);
  DragField(ZoneInspector::kHighKey, 12);
  EXPECT_EQ(Zone(0).highKey, 54);
  DragField(ZoneInspector::kTune, 20, ui::kShift);
  EXPECT_NEAR(Zone(0).tuneCents, 5, 1e-3);
  DragField(ZoneInspector::kPan, -50);
  EXPECT_NEAR(Zone(0).pan, -0.5, 1e-3);
  DragField(ZoneInspector::kHighVel, -27);
  EXPECT_EQ(UnitToMidi127(Zone(0).velHigh), 100);
  user.Screenshot("zone-inspector");

  // Undo walks the edits back one by one.
  Synth().History().Undo();
  host.Idle();
  EXPECT_EQ(UnitToMidi127(Zone(0).velHigh), 127);
}

TEST(ZoneInspectorText, TuneShowsWholeCentsWithTheirSign) {
  // A detune that rounds to nothing reads as none, not as a negative zero.
  const struct {
    // 12.5 is an exact tie and goes away from zero to 13, not to the even 12.
    float cents;
    const char* text;
  } cases[] = {{-0.3f, "+0 ct"}, {0, "+0 ct"}, {12.5f, "+13 ct"}, {-12.4f, "-12 ct"}, {-4800, "-4800 ct"}};
  for (const auto& c : cases) {
    kvnode::Zone zone;
    zone.tuneCents = c.cents;
    EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kTune, zone), c.text) << c.cents;
  }
}

TEST_F(ZoneInspectorTest, TheOwnSoundFollowsClicksDragsAndDoubleClicks) {
  // A first envelope drag gives the zone all four values of the envelope the sampler follows: ENV 1, while zones
  // keep their own, then the one chosen.
  for (const auto& [id, plain] : {std::pair{kAttack, 50.0},
                                  {kDecay, 200.0},
                                  {kSustain, 40.0},
                                  {kRelease, 300.0},
                                  {kEnv4Attack, 10.0},
                                  {kEnv4Decay, 1500.0},
                                  {kEnv4Sustain, 0.25},
                                  {kEnv4Release, 2000.0}})
    Synth().EditParam(id, plain, ParamSource::Host);
  // 40 px up double the attack, from 50 to 100 and from 10 to 20, while the other three values are
  // taken over unchanged. ENV 1 takes its sustain in percent and ENV 4 as a fraction, yet both
  // read as percent.
  const struct {
    int source;
    float attackMs;
    const char *decay, *sustain, *release;
  } envelopes[] = {{0, 100, "200 ms", "40 %", "300 ms"}, {4, 20, "1.50 s", "25 %", "2.00 s"}};
  for (const auto& envelope : envelopes) {
    Synth().EditParam(kSamplerEnvSource, envelope.source, ParamSource::Host);
    EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kDecay, Zone(0)), "Global");
    DragField(ZoneInspector::kAttack, 40);
    EXPECT_NEAR(Zone(0).attackMs, envelope.attackMs, 0.01);
    EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kDecay, Zone(0)), envelope.decay);
    EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kSustain, Zone(0)), envelope.sustain);
    EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kRelease, Zone(0)), envelope.release);
    // A double-click on one envelope field clears all four, so the next source again starts from a
    // zone without an envelope of its own.
    user.DoubleClick(Field(ZoneInspector::kSustain));
    EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kAttack, Zone(0)), "Global");
  }

  user.Click(Field(ZoneInspector::kReverse));
  EXPECT_TRUE(Zone(0).reverse);
  // Five clicks go once round the cycle and end on Global, where the drags below start.
  for (const char* type : {"LP", "HP", "BP", "Off", "Global"}) {
    user.Click(Field(ZoneInspector::kFilter));
    EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kFilter, Zone(0)), type);
  }
  // A press that wanders sideways is still a click; one that rises 12 px steps the type once.
  const ui::Point filter = Field(ZoneInspector::kFilter);
  user.Drag(filter, filter + ui::Point{8, -3});
  EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kFilter, Zone(0)), "LP");
  user.Drag(filter, filter + ui::Point{0, -12});
  EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kFilter, Zone(0)), "HP");
  user.DoubleClick(filter);
  EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kFilter, Zone(0)), "Global");
  // 24 px make three groups, 8 px each. Choosing a group sets both chokeGroup and offBy, by drag
  // as well as by menu.
  DragField(ZoneInspector::kChoke, 24);
  EXPECT_EQ(Zone(0).chokeGroup, 3);
  EXPECT_EQ(Zone(0).offBy, 3);
  // A click opens the menu of groups.
  user.Click(Field(ZoneInspector::kChoke));
  user.Frame(500);
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.ChooseMenuItem({"Group 5"});
  EXPECT_EQ(Zone(0).chokeGroup, 5);
  EXPECT_EQ(Zone(0).offBy, 5);
  user.DoubleClick(Field(ZoneInspector::kChoke));
  // Waits as long as the menu was given after the single click above, so that a menu opened late
  // by the first of the two clicks would be noticed.
  user.Frame(500);
  EXPECT_EQ(ZoneInspector::FieldText(ZoneInspector::kChoke, Zone(0)), "Off");
  EXPECT_EQ(user.OpenMenu(), nullptr);
}

TEST_F(ZoneInspectorTest, DeleteRemovesTheZoneAndUndoBringsItBack) {
  AddZone(60, 70);
  // Adding a zone voids what was selected.
  EXPECT_EQ(inspector->SelectedZone(), -1);
  user.Click({X(45), Y(0.5f)});
  user.Click(Field(ZoneInspector::kDelete));
  std::vector<kvnode::Zone> zones;
  Synth().Editing().Zones().TryCopyZones(zones);
  ASSERT_EQ(zones.size(), 1u);
  // The remaining zone moves down to index 0. A selection kept by number would now mean another
  // zone, so both displays have to drop theirs.
  EXPECT_EQ(zones[0].lowKey, 60);
  EXPECT_EQ(inspector->SelectedZone(), -1);
  EXPECT_EQ(matrix->SelectedZone(), -1);
  Synth().History().Undo();
  host.Idle();
  Synth().Editing().Zones().TryCopyZones(zones);
  EXPECT_EQ(zones.size(), 2u);
}

TEST_F(ZoneInspectorTest, KeyBNeedsASelectedZoneOfASingleSampleAndSaysWhy) {
  AddZone(60, 70);
  // The zone added just now voided the selection made in SetUp, so this click finds none.
  user.Click(inspector->KeyBRect().Centre());
  EXPECT_EQ(inspector->Message(), "KEY/B: click a zone in the matrix first");
  // Zones that no single loaded sample made stay as they are.
  user.Click({X(45), Y(0.5f)});
  user.Click(inspector->KeyBRect().Centre());
  EXPECT_EQ(inspector->Message(), "KEY/B works on a single sample or its slices (not a multi-zone instrument)");
  std::vector<kvnode::Zone> zones;
  Synth().Editing().Zones().TryCopyZones(zones);
  EXPECT_EQ(zones.size(), 2u);
  user.Frame(3000);
  EXPECT_EQ(inspector->Message(), "");
}

TEST_F(ZoneInspectorTest, EveryFieldAndTheKeyBButtonHasItsOwnPlaceAndClick) {
  // The layout has to hold at 1052 x 40, 700 x 30 and 2400 x 60. Going from field to rectangle and
  // back shows that no other field claims its centre; the 0.01 allows for float rounding.
  for (const ui::Rect bounds : {ui::Rect{100, 150, 1152, 190}, ui::Rect{0, 0, 700, 30}, ui::Rect{0, 0, 2400, 60}}) {
    inspector->SetBounds(bounds);
    const ui::Rect keyB = inspector->KeyBRect();
    EXPECT_EQ(inspector->FieldAt(keyB.Centre()), -1);
    for (int field = 0; field < ZoneInspector::kFieldCount; ++field) {
      const ui::Rect cell = inspector->FieldRect(field);
      EXPECT_EQ(inspector->FieldAt(cell.Centre()), field);
      EXPECT_GE(cell.left, keyB.right);
      EXPECT_LE(cell.right, bounds.right + 0.01f);
    }
  }
}

TEST_F(ZoneMatrixTest, EditsOfTheSelectedZoneAreHeardAndUndoneOneByOne) {
  // The inspector is opened here because the SetUp of ZoneInspectorTest would add a zone of its
  // own, and the tone has to be zone 0.
  auto* inspector = dynamic_cast<ZoneInspector*>(Display(DisplayKind::ZoneInspector, 0, {100, 150, 1152, 190}));
  ASSERT_NE(inspector, nullptr);
  // Oscillator 1 is turned down so that the measurements hear the sampler.
  host.Set({{kOsc1Level, 0}, {kSamplerOn, 1}, {kSampLevel, 1}, {kSampFine, 0}});
  // A second of 440 Hz at its root A4, over the whole keyboard.
  kvnode::Zone tone;
  const test::Signal sine = test::Sine(440, 48000, 0.5);
  tone.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(sine.begin(), sine.end()));
  tone.sampleRate = 48000;
  tone.rootKey = 69;
  Synth().Engine().Inputs().sampler.AddZone(tone);
  host.Idle();
  // The edits below are the first the user can undo.
  Synth().History().ResetUndoHistory();
  user.Click({X(69), Y(0.5f)});
  ASSERT_EQ(inspector->SelectedZone(), 0);
  const auto heard = [&] { return host.Play(69, 0.3).left; };
  const auto drag = [&](int field, float rise) {
    const ui::Point at = inspector->FieldRect(field).Centre();
    user.Drag(at, {at.x, at.y - rise});
    host.Idle();
  };
  heard();  // the output settles on the first note
  const test::Signal first = heard();
  ASSERT_NEAR(test::StrongestHz(first), 440, 3);

  // An undo puts back the zones as they were, under a new list: the zone is chosen again. The output fades in
  // after it.
  const auto undo = [&] {
    Synth().History().Undo();
    host.Idle();
    host.RenderSeconds(0.5);
    user.Click({X(69), Y(0.5f)});
  };
  // The root an octave up plays the key an octave down; the volume goes down by what it shows; the pan hard left.
  // Each is taken back by its undo.
  drag(ZoneInspector::kRoot, 36);
  ASSERT_EQ(Zone(0).rootKey, 81);
  EXPECT_NEAR(test::StrongestHz(heard()), 220, 3);
  undo();
  EXPECT_NEAR(test::StrongestHz(heard()), 440, 3);

  drag(ZoneInspector::kVolume, -120);
  ASSERT_LT(Zone(0).gain, 0.5);
  // The first note was played at the untouched volume, so the ratio of the two levels in dB has to
  // match the zone's new gain in dB.
  EXPECT_NEAR(test::Db(test::Rms(heard()) / test::Rms(first)), test::Db(Zone(0).gain), 1);
  undo();
  EXPECT_NEAR(test::Db(test::Rms(heard()) / test::Rms(first)), 0, 0.5);

  drag(ZoneInspector::kPan, -100);
  // Both channels are needed here, while heard() keeps only the left. 100 px at 0.01 a pixel bring
  // the pan to -1.
  const auto panned = host.Play(69, 0.3);
  EXPECT_LT(test::Rms(panned.right), 0.05 * test::Rms(panned.left));
  undo();
  const auto centred = host.Play(69, 0.3);
  EXPECT_NEAR(test::Rms(centred.right), test::Rms(centred.left), 0.01 * test::Rms(centred.left));
}

}  // namespace
