// The wavetable editor's documents without a window: layers, tools, undo, Load from OSC and the resets that a
// restored sound brings, heard on the oscillator through the installed table.

#include "plugin/wavetables/wt_edit_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ranges>

#include "../plugin_rig.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wt_compositor.h"
#include "model/wavetable/wt_harmonics.h"
#include "plugin/wavetables/wt_commands.h"

namespace test {
namespace {

/// Every frame one sine cycle of this peak, which sample 512 holds; the oscillator plays it as it is, since it has no
/// offset to take out.
std::vector<float> Filled(float value) {
  std::vector<float> table(kWtTableSamples);
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = value * BasicWaveSample(0, static_cast<int>(i % kWtFrameSize));
  return table;
}

float At(const std::vector<float>& table, int frame, int sample) {
  return table[std::size_t{kWtFrameSize} * frame + sample];
}

struct EditorRig : PluginRig {
  OscTables& Tables() { return Plug().Tables(); }
  /// What oscillator 1 plays, frame 0 sample 512, as installed.
  float Playing(int osc = 0, int frame = 0, int sample = 512) {
    return Plug().Engine().Inputs().oscTables.Active(osc)->CopyFrames()[std::size_t{kWtFrameSize} * frame + sample];
  }
};

/// An editor on oscillator 1 whose table holds the constant 0.25 and is installed.
struct OpenEditor : EditorRig {
  OpenEditor() {
    Tables().SetEditTable(0, Filled(0.25f));
    session.EnsureOscTable();
  }
  /// A layer of constant value; the oscillator plays it at once.
  void AddConstantLayer(float value, float gain = 1) {
    ASSERT_TRUE(session.AddLayer(Filled(value), LayerKind::Generate, kNoCarrier, false, {}, gain));
  }
  WtEditSession session{Tables()};
};

TEST(WtEditHistory, KeepsThirtyTwoStepsAndFortyEightMebibytes) {
  WtEditHistory history;
  for (int i = 0; i < 33; ++i) history.PushUndo(0, {.selectedLayer = i});
  ASSERT_EQ(history.Undo(0).size(), 32u);
  EXPECT_EQ(history.Undo(0).front().selectedLayer, 1);

  // 24 steps of 2 MiB are exactly 48 MiB; the 25th is over.
  for (int i = 0; i < 30; ++i) history.PushUndo(1, {.selectedLayer = i, .byteSize = 2 << 20});
  EXPECT_EQ(history.Undo(1).size(), 24u);
  EXPECT_EQ(history.Undo(1).back().selectedLayer, 29);
  // The newest step stays whatever its size.
  history.PushUndo(2, {.byteSize = std::uint64_t{100} << 20});
  EXPECT_EQ(history.Undo(2).size(), 1u);
}

TEST(WtEditHistory, SnapshotsShareTheFramesThatStayed) {
  std::vector<float> table = Filled(0.1f);
  std::uint64_t bytes = 0;
  const WtFrames first = EncodeSnapshotFrames(table, {}, bytes);
  EXPECT_EQ(bytes, 256u * 8192);
  table[5 * kWtFrameSize + 7] = 0.9f;
  bytes = 0;
  const WtFrames second = EncodeSnapshotFrames(table, first, bytes);
  EXPECT_EQ(bytes, 8192u);
  EXPECT_EQ(second[4], first[4]);
  EXPECT_NE(second[5], first[5]);
  EXPECT_EQ(UnsharedBytes({.tableFrames = second}, {.tableFrames = first}), 8192u);
  EXPECT_EQ(DecodeFrames(second), table);
  EXPECT_TRUE(EncodeSnapshotFrames(std::vector<float>(100), first, bytes).empty());
}

TEST(WtEditSession, EachEditIsOneUndoStepAndTheOscillatorFollows) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.session.RunTool(WtTool::Invert);
  EXPECT_NEAR(rig.Playing(), -0.25f, 1e-6);
  EXPECT_EQ(rig.Plug().Params().GetInt(kWaveform), kEditorLiveWave);
  rig.session.RunTool(WtTool::Normalize);
  EXPECT_NEAR(rig.Playing(), -0.95f, 1e-6);

  // Already at its peak: no step.
  rig.session.RunTool(WtTool::Normalize);
  session.Undo();
  EXPECT_NEAR(rig.Playing(), -0.25f, 1e-6);
  session.Undo();
  EXPECT_NEAR(rig.Playing(), 0.25f, 1e-6);
  EXPECT_FALSE(session.CanUndo());
  session.Redo();
  EXPECT_NEAR(rig.Playing(), -0.25f, 1e-6);
  EXPECT_TRUE(session.CanRedo());
  // A new edit forgets what could be redone.
  rig.session.RunTool(WtTool::Clear);
  EXPECT_FALSE(session.CanRedo());
}

TEST(WtEditSession, LayersAreNamedCompositedAndLimited) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  ASSERT_TRUE(session.AddLayer(Filled(0.5f), LayerKind::Shape, 1, false, {}, 1));
  EXPECT_EQ(LayerDisplayName(session.Layers()[0]), "Saw 1");
  EXPECT_TRUE(session.TakeLayersPageRequest());
  // Times a saw carrier, whose sample 1536 is 0.5: the sine there is -0.5 x 0.5 against 0 at sample 1024.
  EXPECT_NEAR(rig.Playing(0, 0, 1536) - rig.Playing(0, 0, 1024), -0.25f, 1e-5);
  session.DuplicateLayer();
  EXPECT_EQ(LayerDisplayName(session.Layers()[1]), "Saw 1 copy");
  EXPECT_EQ(session.SelectedLayer(), 1);

  while (session.Layers().size() < kMaxWtLayers) rig.AddConstantLayer(0.1f);
  EXPECT_FALSE(session.AddLayer(Filled(0), LayerKind::Generate, kNoCarrier, false, {}, 1));
  EXPECT_EQ(session.NoticeText(), "Layer limit reached (8). Merge, flatten or delete a layer to add another.");
  session.DuplicateLayer();
  EXPECT_EQ(session.Layers().size(), kMaxWtLayers);

  // All gone, the table under them returns.
  session.ClearLayers();
  EXPECT_TRUE(session.Layers().empty());
  EXPECT_NEAR(rig.Playing(), 0.25f, 1e-6);
  session.Undo();
  EXPECT_EQ(session.Layers().size(), kMaxWtLayers);
}

TEST(WtEditSession, MergesKeepTheSound) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.AddConstantLayer(0.5f, 0.5f);  // with its gain, 0.25
  EXPECT_NEAR(rig.Playing(), 0.25f, 1e-6);
  // Merge Down on the bottom layer bakes it into the base table.
  rig.AddConstantLayer(0.7f);
  session.ToggleLayerVisible(1);
  session.SelectLayer(0);
  session.MergeDown();
  EXPECT_EQ(session.Layers().size(), 1u);
  session.ToggleLayerVisible(0);
  EXPECT_NEAR(rig.Playing(), 0.7f, 1e-6);
  session.DeleteLayer();
  EXPECT_NEAR(rig.Playing(), 0.25f, 1e-6);

  // Visible 0 and 2 around hidden 1: [hidden 1, merged], the merged one selected.
  OpenEditor visible;
  std::vector<float> half = Filled(0);
  std::copy_n(Filled(0.6f).begin(), 10 * kWtFrameSize, half.begin());
  ASSERT_TRUE(visible.session.AddLayer(half, LayerKind::Generate, kNoCarrier, false, {}, 1));
  visible.AddConstantLayer(-0.3f);
  visible.AddConstantLayer(0.4f, 1);
  visible.session.SetLayerOpacity(0.5f);  // 0.5 x 0.6 + 0.5 x 0.4 on frames 0..9, 0.2 elsewhere
  visible.session.ToggleLayerVisible(1);
  const float before = visible.Playing(0, 3);
  visible.session.MergeLayers();
  ASSERT_EQ(visible.session.Layers().size(), 2u);
  EXPECT_FALSE(visible.session.Layers()[0].visible);
  EXPECT_EQ(visible.session.SelectedLayer(), 1);
  EXPECT_EQ(LayerDisplayName(visible.session.Layers()[1]), "Merged");
  EXPECT_NEAR(visible.Playing(0, 3), before, 1e-6);
  EXPECT_NEAR(before, 0.5f, 1e-6);
  // Every frame changed against the base, so the mask lets every frame through.
  EXPECT_TRUE(visible.session.Layers()[1].mask.empty());
}

TEST(WtEditSession, RefusalsExplainThemselves) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  session.PasteAsLayer();
  EXPECT_EQ(session.Notice(), WtNotice::NothingToPaste);
  rig.AddConstantLayer(0.5f);
  session.SetLayerMask(WtEditSession::MaskAction::FromRange);
  EXPECT_EQ(session.Notice(), WtNotice::MaskNeedsRange);
  session.ToggleLayerLock(0);
  session.RunTool(WtTool::Invert);
  EXPECT_EQ(session.NoticeText(), "'Generate 1' is locked. Unlock it (lock icon or right-click) to change it.");
  EXPECT_NEAR(rig.Playing(), 0.5f, 1e-6);
  session.MergeLayers();
  EXPECT_EQ(session.Notice(), WtNotice::MergeVisibleTooFew);

  // A blend set to what it is, and a rename to the same text, leave no step.
  session.ToggleLayerLock(0);
  const bool couldUndo = session.CanUndo();
  session.Undo();  // the unlock
  session.ToggleLayerLock(0);
  session.SetLayerBlend(LayerBlend::Normal);
  session.RenameLayer(0, "  Generate 1 ");
  session.Undo();
  EXPECT_TRUE(session.Layers()[0].locked);
  EXPECT_TRUE(couldUndo);
  // Spaces only: the row shows the kind name.
  session.ToggleLayerLock(0);
  session.RenameLayer(0, "   ");
  EXPECT_EQ(LayerDisplayName(session.Layers()[0]), "Generate");
}

TEST(WtEditSession, ToolsOnALayerWorkOnItsContribution) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.AddConstantLayer(0.2f, 0.5f);
  session.RunTool(WtTool::Normalize);
  EXPECT_NEAR(*std::ranges::max_element(session.Layers()[0].table), 1.9f, 1e-5);
  EXPECT_NEAR(rig.Playing(), 0.95f, 1e-5);

  // Masks from the range cover the layer frames that the range reads.
  session.Scope() = {.mode = FrameRangeMode::Inside, .rangeStart = 10, .rangeEnd = 20};
  session.SetLayerMask(WtEditSession::MaskAction::FromRange);
  const std::vector<std::uint8_t>& mask = session.Layers()[0].mask;
  ASSERT_EQ(mask.size(), 256u);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 11);
  EXPECT_EQ(mask[10], 1);
  session.SetLayerMask(WtEditSession::MaskAction::Clear);
  session.SetLayerMask(WtEditSession::MaskAction::Invert);
  EXPECT_EQ(std::count(session.Layers()[0].mask.begin(), session.Layers()[0].mask.end(), 0), 256);
  EXPECT_NEAR(rig.Playing(), 0.25f, 1e-6);
}

TEST(WtEditSession, PasteFillsWhatFitsBelowTheTop) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  session.Scope().rangeStart = 0;
  session.Scope().rangeEnd = 39;
  session.CopyRange();
  EXPECT_EQ(session.CopyFrameCount(), 40);
  session.Scope().selFrame = 230;
  session.PasteAsLayer();
  ASSERT_EQ(session.Layers().size(), 1u);
  const std::vector<std::uint8_t>& mask = session.Layers()[0].mask;
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 26);
  EXPECT_EQ(mask[229], 0);
  EXPECT_EQ(LayerDisplayName(session.Layers()[0]), "Paste 1");
}

TEST(WtEditSession, AHeldStrokeInstallsLiveAndIsOneStep) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.AddConstantLayer(0.5f);
  const bool hadSteps = session.CanUndo();
  {
    const WtEditSession::InstallHold stroke(session);
    session.SetLayerOpacity(0.9f);
    session.SetLayerOpacity(0.5f);
    // The views follow at once, the oscillator when the stroke ends.
    EXPECT_NEAR(At(session.Table(), 0, 512), 0.375f, 1e-6);
    EXPECT_NEAR(rig.Playing(), 0.5f, 1e-6);
  }
  EXPECT_NEAR(rig.Playing(), 0.375f, 1e-6);
  EXPECT_TRUE(hadSteps);
  session.Undo();
  EXPECT_NEAR(session.Selected()->opacity, 1, 1e-6);
  EXPECT_NEAR(rig.Playing(), 0.5f, 1e-6);
}

TEST(WtEditSession, LoadFromOscTakesThePlayingTableAndDropsTheLayers) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.AddConstantLayer(0.5f);
  {
    // A layer change that is still held back: the oscillator plays 0.5, the views show 0.
    const WtEditSession::InstallHold held(session);
    session.SetLayerOpacity(0.0f);
    session.LoadFromOsc(true);
  }
  EXPECT_TRUE(session.Layers().empty());
  EXPECT_NEAR(At(session.Table(), 0, 512), 0.5f, 1e-6);
  EXPECT_NEAR(rig.Playing(), 0.5f, 1e-6);
  session.Undo();
  EXPECT_EQ(session.Layers().size(), 1u);
}

TEST(WtEditSession, ARestoredSoundBringsItsTableAndNoOldLayers) {
  EditorRig rig;
  rig.Tables().SetEditTable(0, Filled(-0.4f));
  rig.Tables().SetEditorLive(0, true);
  const Bytes other = rig.Save();
  {
    WtEditSession session(rig.Tables());
    session.EnsureOscTable();
    ASSERT_TRUE(session.AddLayer(Filled(0.6f), LayerKind::Generate, kNoCarrier, false, {}, 1));
  }
  // The window is closed: the layers stay with the plug-in until a sound replaces them.
  EXPECT_EQ(rig.Tables().Doc(0).layers.size(), 1u);
  ASSERT_TRUE(rig.Restore(other));
  EXPECT_TRUE(rig.Tables().Doc(0).layers.empty());
  EXPECT_TRUE(rig.Tables().Doc(0).baseTable.empty());

  WtEditSession reopened(rig.Tables());
  reopened.EnsureOscTable();
  EXPECT_NEAR(At(reopened.Table(), 7, 512), -0.4f, 1e-6);
  reopened.RunTool(WtTool::Invert);
  EXPECT_NEAR(At(reopened.Table(), 7, 512), 0.4f, 1e-6);

  // With the editor open, a restore also drops its history.
  ASSERT_TRUE(rig.Restore(other));
  reopened.FollowPluginResets();
  EXPECT_FALSE(reopened.CanUndo());
  EXPECT_NEAR(At(reopened.Table(), 7, 512), -0.4f, 1e-6);
}

TEST(WtEditSession, OnlyATableThatTheOscillatorPlaysIsSaved) {
  EditorRig rig;
  // Opening the editor reads what oscillator 1 plays, but the oscillator goes on playing its library wave.
  WtEditSession session(rig.Tables());
  session.EnsureOscTable();
  ASSERT_EQ(session.Table().size(), kWtTableSamples);
  const Bytes opened = rig.Save();
  session.RunTool(WtTool::Invert);
  const Bytes edited = rig.Save();
  EXPECT_GT(edited.size(), opened.size() + kWtTableSamples * sizeof(float) - 1);

  ASSERT_TRUE(rig.Restore(opened));
  EXPECT_FALSE(rig.Tables().IsEditorLive(0));
  EXPECT_TRUE(rig.Tables().EditTable(0).empty());
  ASSERT_TRUE(rig.Restore(edited));
  EXPECT_TRUE(rig.Tables().IsEditorLive(0));
  EXPECT_EQ(rig.Tables().EditTable(0).size(), kWtTableSamples);
}

TEST(WtEditSession, AnImportedTableIsOneStepBack) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.AddConstantLayer(0.5f);
  EXPECT_FALSE(session.ApplyImportedTable([] { return false; }));
  EXPECT_EQ(session.Layers().size(), 1u);

  const auto loadSine = [&] {
    rig.Set(kWaveform, 0);
    rig.Flush();
    rig.Tables().ResetOscDocs(0, false);
    return true;
  };
  ASSERT_TRUE(session.ApplyImportedTable(loadSine));
  EXPECT_TRUE(session.Layers().empty());
  EXPECT_NEAR(At(session.Table(), 0, 512), 1.0f, 0.01f);  // a quarter of a sine cycle
  EXPECT_FALSE(session.CanRedo());
  session.Undo();
  EXPECT_EQ(session.Layers().size(), 1u);
  EXPECT_NEAR(At(session.Table(), 0, 512), 0.5f, 1e-6);
}

TEST(WtEditSession, ABrushStrokeIsHeardWhenItEndsAndIsOneStep) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  ASSERT_TRUE(rig.Tables().InstallOscEditTable(0));
  const float before = rig.Playing(0, 100, 512);
  {
    WtEditSession::Stroke stroke(session);
    ASSERT_TRUE(stroke.Active());
    for (int frame = 90; frame <= 110; frame += 5) stroke.Dab(frame, 512, {.mode = BrushMode::Raise, .strength = 1});
    EXPECT_GT(At(session.Table(), 100, 512), 0.25f + 0.1f);
    EXPECT_NEAR(rig.Playing(0, 100, 512), before, 1e-6);
  }
  EXPECT_GT(rig.Playing(0, 100, 512), before);
  session.Undo();
  EXPECT_NEAR(rig.Playing(0, 100, 512), before, 1e-6);
  EXPECT_FALSE(session.CanUndo());

  // On a locked layer the stroke is refused.
  rig.AddConstantLayer(0.5f);
  session.ToggleLayerLock(0);
  WtEditSession::Stroke refused(session);
  EXPECT_FALSE(refused.Active());
  EXPECT_EQ(session.Notice(), WtNotice::LayerLocked);
}

TEST(WtEditSession, AStraightLineOnALayerIsDrawnAgainFromItsStartAndIsOneStep) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.AddConstantLayer(0.5f);
  const float peak = At(session.Layers()[0].table, 0, 512), early = At(session.Layers()[0].table, 0, 100);
  const auto setSample = [](int sample, float value) {
    return [=](std::span<float> table) { table[static_cast<std::size_t>(sample)] = value; };
  };
  {
    WtEditSession::Stroke stroke(session);
    ASSERT_TRUE(stroke.OnLayer());
    stroke.Checkpoint();
    stroke.EditFrames(0, 0, setSample(512, 0.9f));
    EXPECT_NEAR(At(session.Layers()[0].table, 0, 512), 0.9f, 1e-6);
    // The next move starts from where the line began: the first try is gone.
    stroke.Rewind();
    stroke.EditFrames(0, 0, setSample(100, 0.3f));
  }
  EXPECT_NEAR(At(session.Layers()[0].table, 0, 512), peak, 1e-6);
  EXPECT_NEAR(At(session.Layers()[0].table, 0, 100), 0.3f, 1e-6);
  // The oscillator plays it, less the small offset that installing takes out.
  EXPECT_NEAR(rig.Playing(0, 0, 100), 0.3f, 1e-3);
  session.Undo();
  EXPECT_NEAR(At(session.Layers()[0].table, 0, 100), early, 1e-6);
  session.Undo();
  EXPECT_TRUE(session.Layers().empty());
}

TEST(WtEditSession, HarmonicsDrawnOnALayerLandWhereTheLayerIsShown) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  rig.AddConstantLayer(0.5f);
  // Shifted half a table along the frames, table frame 200 shows layer frame 73: (200 / 255 - 0.5) of 255, rounded.
  session.SetLayerTransform({.offsetY = 0.5f});
  session.Scope() = {.mode = FrameRangeMode::Selected, .selFrame = 200};
  const std::vector<float> before = session.Layers()[0].table;
  {
    WtEditSession::Stroke stroke(session);
    ASSERT_TRUE(stroke.OnLayer());
    stroke.Harmonics(StrokeLevels(3, -12, 3, -12, false), 0);
  }
  const std::vector<float>& after = session.Layers()[0].table;
  const auto frameChanged = [&](int frame) {
    return !std::equal(after.begin() + std::ptrdiff_t{kWtFrameSize} * frame,
                       after.begin() + std::ptrdiff_t{kWtFrameSize} * (frame + 1),
                       before.begin() + std::ptrdiff_t{kWtFrameSize} * frame);
  };
  EXPECT_EQ(std::ranges::count_if(std::views::iota(0, kWtFrames), frameChanged), 1);
  EXPECT_TRUE(frameChanged(73));
  // The table shows harmonic 3 at -12 dB on the selected frame.
  EXPECT_NEAR(FrameHarmonicMagnitudes(session.Table().data() + std::size_t{kWtFrameSize} * 200)[3],
              std::pow(10.0f, -12.0f / 20), 0.005);
}

TEST(WtEditSession, ResetLayerTableFillsTheTableOrUndoesTheLayerTransform) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  // Without layers, the frames in range become 0.55 of a saw.
  session.Scope() = {.mode = FrameRangeMode::Inside, .rangeStart = 10, .rangeEnd = 20};
  session.ResetLayerTable(1);
  EXPECT_NEAR(At(session.Table(), 15, 0), -0.55f, 1e-6);
  EXPECT_NEAR(At(session.Table(), 15, 1536), 0.275f, 1e-6);
  EXPECT_NEAR(At(session.Table(), 30, 512), 0.25f, 1e-6);
  EXPECT_NEAR(rig.Playing(0, 15, 1536), 0.275f, 1e-3);
  session.Undo();
  EXPECT_NEAR(At(session.Table(), 15, 1536), -0.25f, 1e-6);
  EXPECT_FALSE(session.CanUndo());

  // With a layer selected, its transform goes; a locked one refuses.
  session.Scope() = {};
  rig.AddConstantLayer(0.5f);
  session.SetLayerTransform({.offsetX = 0.5f, .rotate = 30});
  session.ToggleLayerVisible(0);
  session.ToggleLayerLock(0);
  session.ResetLayerTable(0);
  EXPECT_EQ(session.Notice(), WtNotice::LayerLocked);
  session.ToggleLayerLock(0);
  session.ResetLayerTable(0);
  EXPECT_EQ(session.Layers()[0].transform, LayerTransform{});
  EXPECT_TRUE(session.Layers()[0].visible);

  // With layers but none selected, the table under them takes the shape and they lie over it again.
  session.SetLayerOpacity(0.5f);
  session.SelectLayer(-1);
  session.ResetLayerTable(0);
  EXPECT_NEAR(At(session.Table(), 40, 512), 0.5f * 0.55f + 0.5f * 0.5f, 1e-6);
}

TEST(WtEditSession, EachStepIsHeardOnAHeldNoteAndUndoneOneAtATime) {
  EditorRig rig;
  rig.Set({{kOsc2Level, 0}, {kOsc3Level, 0}, {kOsc1Level, 1}});
  WtEditSession session(rig.Tables());
  // A square in every frame: odd harmonics at 1 / n.
  std::vector<float> square(kWtTableSamples);
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = BasicWaveSample(3, static_cast<int>(i % kWtFrameSize));
  rig.Tables().SetEditTable(0, square);
  session.EnsureOscTable();
  const auto note = [&] {
    rig.NoteOn(57);
    const Signal sound = rig.RenderSeconds(0.3).left;
    rig.NoteOff(57);
    rig.RingOut();
    return Signal(sound.begin() + 4800, sound.end());
  };
  session.RunTool(WtTool::Normalize);
  const Signal squareNote = note();
  EXPECT_NEAR(Amplitude(squareNote, 660) / Amplitude(squareNote, 220), 1.0 / 3, 0.08);
  // Replacing the square with a sine leaves the fundamental alone.
  std::vector<float> sine(kWtTableSamples);
  for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = BasicWaveSample(0, static_cast<int>(i % kWtFrameSize));
  ASSERT_TRUE(session.AddLayer(std::move(sine), LayerKind::Generate, kNoCarrier, false, {}, 1));
  const Signal sineNote = note();
  EXPECT_LT(Amplitude(sineNote, 660) / Amplitude(sineNote, 220), 0.05);
  session.Undo();
  const Signal back = note();
  EXPECT_NEAR(Amplitude(back, 660) / Amplitude(back, 220), 1.0 / 3, 0.08);
}

TEST(WtEditSession, ABracketMakesSeveralEditsOneStep) {
  OpenEditor rig;
  WtEditSession& session = rig.session;
  {
    const WtEditSession::EditBracket bracket(session);
    session.RunTool(WtTool::Invert);
    session.RunTool(WtTool::Normalize);
  }
  EXPECT_NEAR(rig.Playing(), -0.95f, 1e-6);
  session.Undo();
  EXPECT_NEAR(rig.Playing(), 0.25f, 1e-6);
  EXPECT_FALSE(session.CanUndo());
}

TEST(WtCommands, OneRowEachRunAndRefusedFromTheTable) {
  for (int i = 0; i <= static_cast<int>(WtCommand::LoadFromOsc); ++i)
    EXPECT_EQ(WtCommandRowOf(static_cast<WtCommand>(i)).command, static_cast<WtCommand>(i)) << i;
  EXPECT_EQ(WtCommandTable().size(), static_cast<std::size_t>(WtCommand::LoadFromOsc) + 1);

  OpenEditor rig;
  WtEditSession& session = rig.session;
  EXPECT_FALSE(RunWtCommand(WtCommand::Paste, session));
  EXPECT_EQ(session.Notice(), WtNotice::NothingToPaste);
  EXPECT_FALSE(WtCommandAvailable(WtCommand::Undo, session));
  EXPECT_TRUE(RunWtCommand(WtCommand::Invert, session));
  EXPECT_NEAR(rig.Playing(), -0.25f, 1e-6);
  EXPECT_TRUE(WtCommandAvailable(WtCommand::Undo, session));
  session.Scope().rangeStart = 250;
  EXPECT_TRUE(RunWtCommand(WtCommand::CopyRange, session));
  EXPECT_EQ(WtCommandText(WtCommand::Paste, session), "Paste (6)");

  rig.AddConstantLayer(0.5f);
  EXPECT_EQ(WtCommandText(WtCommand::ToggleLock, session), "Lock Layer");
  RunWtCommand(WtCommand::ToggleLock, session);
  EXPECT_EQ(WtCommandText(WtCommand::ToggleLock, session), "Unlock Layer");
  EXPECT_FALSE(WtCommandAvailable(WtCommand::MaskFromRange, session));
  while (session.Layers().size() < kMaxWtLayers) rig.AddConstantLayer(0.1f);
  session.ClearNotice();
  EXPECT_FALSE(RunWtCommand(WtCommand::DuplicateLayer, session));
  EXPECT_EQ(session.Notice(), WtNotice::LayerLimit);
  EXPECT_TRUE(RunWtCommand(WtCommand::Flatten, session));
  EXPECT_TRUE(session.Layers().empty());
  EXPECT_NEAR(rig.Playing(), 0.1f, 1e-6);
}

}  // namespace
}  // namespace test
