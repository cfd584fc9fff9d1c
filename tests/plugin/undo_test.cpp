/*
 * Follows the undo history through everything it has to remember: parameters, routes, shapes,
 * patterns, sampler zones and wavetables. History index 0 is the state the history began with, so
 * a count of 2 means one undoable step. Edits from the editor make steps by way of EditParam,
 * automation through the rig makes none, and code that changes the engine's inputs directly has to
 * push its own. Loads and restores start the history afresh, some of them only at the next idle
 * call.
 */
#include <gtest/gtest.h>

#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "plugin/params/oscillator_copy.h"
#include "plugin_rig.h"

namespace {

struct Undo : testing::Test {
  Undo() {
    rig.Flush();
    plug.OnEditorOpen(true);
  }

  void Edit(ParamId id, double value) { plug.EditParam(id, value, ParamSource::Ui); }
  double Value(ParamId id) { return plug.Params().Get(id); }
  ArpPatternBank& Bank() { return rig.Player().Arps().arp[1].bank; }

  // Puts a short constant sample straight into the sampler, past the history, so no step is made
  // here.
  void AddZone(int rootKey) {
    kvnode::Zone zone;
    zone.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(4800, 0.5f));
    zone.rootKey = rootKey;
    inputs.sampler.AddZone(zone);
  }
  int ZoneCount() { return static_cast<int>(inputs.sampler.Snapshot()->zones.size()); }

  // Declared first because the references below are taken from it in turn.
  test::PluginRig rig;
  Ostralune& plug = rig.Plug();
  UndoHistory& history = plug.History();
  kvnode::EngineInputs& inputs = plug.Engine().Inputs();
};

TEST(EditRun, EndsAtAPauseOrAnotherTargetButNotInsideADrag) {
  using std::chrono::milliseconds;
  // A default time point serves as zero, so the cases give exact distances and no real clock is
  // involved.
  const EditRun::Clock::time_point start;
  // All are held against a run of kVolume in drag 1. Without a drag the same parameter continues
  // it at 499 ms but not at 500. Within the same drag neither three seconds nor another parameter
  // ends it, while another drag does.
  const struct {
    std::optional<ParamId> param;
    std::optional<int> drag;
    int ms;
    bool continues;
  } cases[] = {{kVolume, {}, 499, true}, {kVolume, {}, 500, false}, {kVolume, 1, 3000, true}, {kGlide, 1, 10, true},
               {kGlide, 2, 10, false},   {kGlide, {}, 10, false},   {{}, {}, 10, false}};
  EditRun run;
  run.Add({kVolume, 1, start});
  for (const auto& c : cases)
    EXPECT_EQ(run.IsContinuedBy({c.param, c.drag, start + milliseconds(c.ms)}), c.continues) << &c - cases;
}

TEST_F(Undo, StepsBackAndForthAndANewEditDropsWhatWasUndone) {
  const double volume = Value(kVolume);
  Edit(kVolume, 0.1);
  Edit(kUnison, 4);
  EXPECT_EQ(history.UndoLabelAt(0), "Initial State");
  EXPECT_EQ(history.UndoLabelAt(2), GetParamInfo(kUnison).name);
  // Index 2 is the newest step; past it the label is empty.
  EXPECT_EQ(history.UndoLabelAt(3), "");

  // There are two steps and three calls: the extra one stops at the end of the history, here and
  // in the redo below.
  for (int times = 0; times < 3; ++times) history.Undo();
  EXPECT_EQ(history.Cursor(), 0);
  EXPECT_EQ(rig.Get(kVolume), volume);
  for (int times = 0; times < 3; ++times) history.Redo();
  EXPECT_EQ(Value(kVolume), 0.1);
  EXPECT_EQ(Value(kUnison), 4);

  history.JumpToUndoStep(0);
  Edit(kUnison, 2);
  // The new edit at index 0 drops both undone steps, which leaves the initial state and itself.
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(Value(kVolume), volume);
}

TEST_F(Undo, KeepsTheLast64Steps) {
  // With the initial state, 71 entries are pushed and 64 kept. The oldest seven go, the initial
  // state and steps 1 to 6, so step 7 with its 0.07 comes first.
  for (int step = 1; step <= 70; ++step) {
    plug.Params().Set(kVolume, step / 100.0);
    history.PushUndoStep(std::to_string(step));
  }
  ASSERT_EQ(history.Count(), 64);
  history.JumpToUndoStep(0);
  EXPECT_EQ(history.UndoLabelAt(0), "7");
  EXPECT_EQ(Value(kVolume), 0.07);
}

TEST_F(Undo, ADragOfTwoParametersIsOneStepAndAutomationNone) {
  // The gestures overlap and the edits alternate, yet all six join one step whose redo ends at the
  // last value, 0.3.
  plug.BeginGesture(kVolume);
  plug.BeginGesture(kGlide);
  for (const double value : {0.1, 0.2, 0.3}) {
    Edit(kVolume, value);
    Edit(kGlide, value);
  }
  plug.EndAllGestures();
  rig.Set(kUnison, 3);
  rig.Idle(2);
  EXPECT_EQ(history.Count(), 2);
  history.Undo();
  history.Redo();
  EXPECT_EQ(Value(kGlide), 0.3);
}

TEST_F(Undo, BringsBackRoutesShapesPatternsAndZones) {
  const Bytes before = rig.Save();
  inputs.routes.AddMatrixSlot(ModSourceId::XMorphA, ModDestId::Filter1Mix, 0.5f);
  history.PushMatrixUndoStep();
  inputs.envShapes[3].Set(MultiPointEnvData());
  Bank().slots[5].patternShift = 7;
  plug.Sound().Matrix().EditDrawn([](DrawnSources& drawn) { drawn.macroNames[2] = "Bite"; });
  AddZone(60);
  const Bytes after = rig.Save();
  // Joins the step pushed above instead of adding one, and brings its content up to date, which is
  // why a single redo later restores all five changes. Passing false below forces a separate step.
  history.PushMatrixUndoStep();
  EXPECT_EQ(history.Count(), 2);
  history.PushMatrixUndoStep(false);
  EXPECT_EQ(history.Count(), 3);

  history.JumpToUndoStep(0);
  EXPECT_EQ(inputs.routes.ModRouteCount(), 0);
  // The default curve differs from the empty shape set above, so the two states can be told apart.
  EXPECT_EQ(inputs.envShapes[3].Get(), DefaultEnvelopeCurve());
  EXPECT_EQ(Bank().slots[5].patternShift, 0);
  EXPECT_EQ(ZoneCount(), 0);
  EXPECT_TRUE(rig.Save() == before);

  rig.Idle();
  history.Redo();
  EXPECT_EQ(inputs.routes.GetModRoute(0).amount, 0.5f);
  EXPECT_EQ(inputs.envShapes[3].Get(), MultiPointEnvData());
  EXPECT_EQ(Bank().slots[5].patternShift, 7);
  EXPECT_EQ(ZoneCount(), 1);
  EXPECT_TRUE(rig.Save() == after);
}

TEST_F(Undo, IsHeardAndAHeldNotePlaysOn) {
  rig.NoteOn(60);
  rig.RenderSeconds(0.3);
  const double level = test::Rms(rig.RenderSeconds(0.3).left);
  ASSERT_GT(level, 0.01);
  Edit(kVolume, 0);
  // Gives the volume time to settle before the silence is measured; the note stays down
  // throughout, so what returns after the undo is the same note.
  rig.RenderSeconds(0.3);
  EXPECT_LT(test::Rms(rig.RenderSeconds(0.1).left), level / 100);
  history.Undo();
  rig.RenderSeconds(0.3);
  EXPECT_NEAR(test::Rms(rig.RenderSeconds(0.3).left), level, level / 10);
}

TEST_F(Undo, ALoadedInstrumentSurvivesStepsTakenWhileItLoaded) {
  {
    // Counts as a running load for as long as it lives, and the reset requested next waits for its
    // end.
    const UseCount::Use job = plug.Audio().Conditions().pendingLoadJobs.Begin();
    history.ResetAfterLoads("Sampler Load");
    Edit(kVolume, 0.1);
    Edit(kUnison, 2);
    AddZone(60);
    rig.Idle();
    history.Undo();
    // The step gone back to was recorded without zones, but the one that arrived during the load
    // must stay.
    EXPECT_EQ(ZoneCount(), 1);
    // The idle call above did not reset anything while the load was running: the initial state and
    // two edits are still there.
    EXPECT_EQ(history.Count(), 3);
  }
  rig.Idle();
  EXPECT_EQ(history.Count(), 1);
  EXPECT_EQ(history.UndoLabelAt(0), "Sampler Load");
}

TEST_F(Undo, AnotherInstrumentNeverGetsTheZonesOfTheOneBefore) {
  Edit(kVolume, 0.1);
  // Exchanges the instrument without telling the history, which must notice by itself: the undo
  // leaves the new zone alone, and the next idle call starts over.
  inputs.sampler.InstallInstrument({});
  AddZone(60);
  history.Undo();
  EXPECT_EQ(ZoneCount(), 1);
  rig.Idle();
  EXPECT_EQ(history.Count(), 1);
  EXPECT_EQ(history.UndoLabelAt(0), "Sampler Load");
}

TEST_F(Undo, AnOscillatorIsCopiedInOneStep) {
  inputs.oscTables.Store(0, std::vector<float>(2 * kWaveFrameSize, 0.25f));
  // One route for each oscillator, to tell what a copy from the first to the second adds, removes
  // and leaves.
  for (const ModDestId destination : {ModDestId::Osc1Level, ModDestId::Osc2Pan, ModDestId::Osc3Level})
    inputs.routes.AddMatrixSlot(ModSourceId::XMorphA, destination, 0.5f);
  const std::pair<ParamId, double> values[] = {{kUnison, 5},      {kWaveform, 3}, {kOscIds.level[0], 0.3},
                                               {kOsc1ToDelay, 1}, {kOsc1Solo, 1}, {kOsc2SyncToOsc1, 1}};
  for (const auto& [id, value] : values) Edit(id, value);
  const Bytes before = rig.Save();
  // The same oscillator twice, an index below zero and one past the third are refused.
  EXPECT_FALSE(CopyOscillator(plug, 1, 1));
  EXPECT_FALSE(CopyOscillator(plug, -1, 1));
  EXPECT_FALSE(CopyOscillator(plug, 0, 3));

  ASSERT_TRUE(CopyOscillator(plug, 0, 1));
  EXPECT_EQ(history.UndoLabelAt(history.Cursor()), "Copy OSC 1 to OSC 2");
  // Unison, wave, level and delay send come across. Solo does not, and the sync of the target,
  // switched on above, is cleared.
  const std::pair<ParamId, double> copied[] = {{kOsc2Unison, 5},  {kOsc2Wave, 3}, {kOscIds.level[1], 0.3},
                                               {kOsc2ToDelay, 1}, {kOsc2Solo, 0}, {kOsc2SyncToOsc1, 0}};
  for (const auto& [id, value] : copied) EXPECT_EQ(Value(id), value) << GetParamInfo(id).name;
  std::vector<ModDestId> destinations;
  for (const ModRoute& route : inputs.routes.CopyModRoutes()) destinations.push_back(route.destination);
  // The target's own pan route is gone, the source's level route is doubled at the end of the
  // list, and the third oscillator's is untouched.
  EXPECT_EQ(destinations, (std::vector{ModDestId::Osc1Level, ModDestId::Osc3Level, ModDestId::Osc2Level}));
  EXPECT_EQ(inputs.oscTables.Active(1), inputs.oscTables.Active(0));

  // A table loaded after the copy outlasts the undoing of later edits, and returns when the copy is redone.
  inputs.oscTables.Store(1, std::vector<float>(kWaveFrameSize, 0.5f));
  const WavetableRef loaded = inputs.oscTables.Active(1);
  Edit(kVolume, 0.1);
  history.Undo();
  EXPECT_EQ(inputs.oscTables.Active(1), loaded);
  history.Undo();
  EXPECT_TRUE(rig.Save() == before);
  history.Redo();
  // The redo brings the table loaded later, not the one the copy had put there.
  EXPECT_EQ(inputs.oscTables.Active(1), loaded);
}

TEST_F(Undo, ARestoreStartsAFreshHistoryAndASuppressedEditLeavesNoStep) {
  Edit(kVolume, 0.1);
  ASSERT_TRUE(rig.Restore(rig.Save()));
  {
    // Holds for this scope and silences even the explicit push, which would otherwise force a
    // step.
    const UseCount::Use quiet = history.Suppress();
    Edit(kUnison, 2);
    history.PushMatrixUndoStep(false);
  }
  EXPECT_EQ(history.Count(), 1);
  EXPECT_EQ(history.UndoLabelAt(0), "Restore");
}

TEST_F(Undo, WhatAnEditImpliesBelongsToItsStepAndAutomationImpliesNothing) {
  const struct {
    ParamId edited, implied;
    double before, after;
  } cases[] = {{kMasterToReverb, kMiniToFxReverb, 1, 0},
               {kOsc2ToDelay, kMasterToDelay, 1, 0},
               {kSampSection, kSamplerOn, 0, 1},
               {kOsc3SubPitch, kOsc3SubOct, 1, 0},
               {kAudioInMode, kAudioIn, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(GetParamInfo(c.edited).name);
    rig.Set(c.implied, c.before);
    // Ends on 0, so that the edit to 1 below is a real change.
    for (const double automated : {1, 0}) {
      rig.Set(c.edited, automated);
      rig.Idle(2);
    }
    EXPECT_EQ(Value(c.implied), c.before);

    history.ResetUndoHistory();
    Edit(c.edited, 1);
    EXPECT_EQ(Value(c.implied), c.after);
    // The host has to hear of the implied change too, or its own display would keep the old value.
    EXPECT_FALSE(rig.Reported(c.implied).empty());
    // The edit and what it implies share one step, so a single undo takes back both.
    EXPECT_EQ(history.Count(), 2);
    history.Undo();
    EXPECT_EQ(Value(c.implied), c.before);
    history.Redo();
    EXPECT_EQ(Value(c.implied), c.after);
  }
}

TEST_F(Undo, SwitchingTheMorphOnAddsItsRoutesOnce) {
  // Switched on twice, but the two routes exist once and not four times.
  for (const double on : {1, 0, 1}) Edit(kXMorphOn, on);
  EXPECT_EQ(inputs.routes.ModRouteCount(), 2);
  history.JumpToUndoStep(0);
  EXPECT_EQ(inputs.routes.ModRouteCount(), 0);
}

TEST_F(Undo, AnActionThatHoldsBackTheCascadeKeepsItsOwnValuesAndItsSteps) {
  Edit(kOsc1ToEq, 1);
  {
    // Holds back only what edits imply; the history goes on recording, as the label below shows.
    const UseCount::Use whole = plug.Reactions().SuppressCascade();
    Edit(kMasterToEq, 1);
    Edit(kXMorphOn, 1);
  }
  EXPECT_EQ(Value(kOsc1ToEq), 1) << "the send stays beside the master switch";
  EXPECT_EQ(inputs.routes.ModRouteCount(), 0);
  EXPECT_EQ(history.UndoLabelAt(history.Cursor()), GetParamInfo(kXMorphOn).name);
  // Off first, because the switch is on already and the next edit has to be a change.
  Edit(kMasterToEq, 0);
  Edit(kMasterToEq, 1);
  EXPECT_EQ(Value(kOsc1ToEq), 0) << "and once it is over, edits imply again";
}

}  // namespace
