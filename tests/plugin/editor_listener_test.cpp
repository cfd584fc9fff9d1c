#include "plugin/editor_listener.h"

#include <gtest/gtest.h>

#include <thread>

#include "files/audio/wav_writer.h"
#include "model/params/param_info.h"
#include "plugin/params/oscillator_copy.h"
#include "plugin/session/tuning_import.h"
#include "plugin_rig.h"
#include "support/library_fixture.h"

namespace {

/// Writes down what the plug-in asked of it, one line a call.
struct RecordingEditor final : EditorListener {
  void ShowNotice(std::string_view text, double seconds) override {
    Note("notice " + std::string(text) + " " + std::to_string(static_cast<int>(seconds)));
  }
  void ShowFailedLoad(LoadTarget target, std::string_view) override {
    Note("failed " + std::to_string(static_cast<int>(target)));
  }
  void RefreshAllControls() override { Note("refresh"); }
  void ReloadDocuments() override { Note("documents"); }
  void ShowPresetName(std::string_view name) override { Note("name " + std::string(name)); }
  void ShowAudioInputMode(int mode, bool fromOutside) override {
    Note("input " + std::to_string(mode) + (fromOutside ? " outside" : ""));
  }
  void ShowSamplerMessage(std::string_view text) override { Note("sampler " + std::string(text)); }
  void SamplerZonesChanged() override { Note("zones"); }
  void ImpulseLoadedChanged(bool loaded) override { Note(loaded ? "impulse" : "no impulse"); }
  // Kept out of `calls`, so the texts compared below never mention parameter changes.
  void ParamChanged(ParamId id, ParamSource) override { changed.push_back(id); }

  void Note(std::string line) { calls += (calls.empty() ? "" : ", ") + line; }
  // Also empties the record, so each call shows only what came since the one before.
  std::string Take() { return std::exchange(calls, {}); }

  std::string calls;
  std::vector<ParamId> changed;
};

struct EditorListenerTest : test::LibraryFixture {
  EditorListenerTest() {
    rig.Flush();
    Open();
  }
  void Open() {
    plug.SetEditorListener(&editor);
    plug.OnEditorOpen(true);
  }
  // Waits for the jobs alone: their results reach the editor from the idle tick, so the tests
  // follow this with `rig.Idle()`.
  void AwaitLoads() {
    while (plug.Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  }

  test::PluginRig rig;
  // Bound to the plug-in inside `rig`, which must therefore be declared first.
  Ostralune& plug = rig.Plug();
  RecordingEditor editor;
};

TEST_F(EditorListenerTest, AReplacedSoundIsShownWhole) {
  const Bytes saved = rig.Save();
  plug.Sound().EditDetails([](SoundDetails& details) { details.presetName = "Bells"; });
  rig.Idle();
  editor.Take();
  editor.changed.clear();
  ASSERT_TRUE(rig.Restore(saved));
  EXPECT_EQ(editor.Take(), "input 0 outside, documents, refresh, name Init");
  EXPECT_EQ(editor.changed.size(), static_cast<std::size_t>(kNumParams));

  // The edit itself adds nothing to the text, as its change goes to `changed`; what is compared
  // below comes from the undo.
  plug.EditParam(kVolume, 0.2, ParamSource::Ui);
  plug.Undo();
  EXPECT_EQ(editor.Take(), "documents, refresh, name Init");
  ASSERT_TRUE(CopyOscillator(plug, 0, 1));
  EXPECT_EQ(editor.Take(), "refresh, name Init");
  plug.EditParam(kAudioInMode, 2, ParamSource::Ui);
  EXPECT_EQ(editor.Take().substr(0, 7), "input 2");

  plug.OnEditorOpen(false);
  EXPECT_FALSE(plug.HasEditor());
  plug.Undo();
  EXPECT_EQ(editor.Take(), "");
}

TEST_F(EditorListenerTest, TheOutputIsWatchedOnlyWhileTheEditorIsOpen) {
  const OutputMonitors& monitors = plug.Engine().Monitors();
  rig.NoteOn(60);
  rig.Render(1024);
  const int64_t written = monitors.capture.LastWritten();
  EXPECT_GE(written, 1024);
  plug.OnEditorOpen(false);
  rig.Render(1024);
  EXPECT_EQ(monitors.capture.LastWritten(), written);
  Open();
  rig.Render(1024);
  // Capture goes on from where it stopped: the 1024 frames rendered while the editor was closed
  // are not counted.
  EXPECT_EQ(monitors.capture.LastWritten(), written + 1024);
}

TEST_F(EditorListenerTest, FailedLoadsWaitForAnEditor) {
  plug.OnEditorOpen(false);
  // Both jobs fail and an idle tick passes with no editor open. The failures are held until one
  // opens, then told at the next tick, and only once.
  plug.Sound().Sampler().LoadInstrument(library / "missing.sfz");
  plug.Sound().Samples().LoadNoiseSample(library / "missing.wav");
  AwaitLoads();
  rig.Idle();
  EXPECT_EQ(editor.Take(), "");

  Open();
  rig.Idle();
  EXPECT_EQ(editor.Take(),
            "failed 4, notice Noise sample could not be read - unsupported or corrupt file; the noise type was left "
            "unchanged 6, zones");
  rig.Idle();
  EXPECT_EQ(editor.Take(), "");
}

TEST_F(EditorListenerTest, AnInstrumentNamesOnceOverTheSamplerWhatItLacks) {
  // A real file for one of the two regions, so that the instrument loads: what it lacks is then
  // told over the sampler, not as a failed load.
  ASSERT_TRUE(WriteWavFile(library / "tone.wav", {test::Sine(440, 4800), {}, 48000, {}}, WavDepth::Int16));
  ASSERT_TRUE(platform::WriteFileSafely(
      library / "lacking.sfz", AsBytes("<region> sample=tone.wav phase=invert <region> sample=gone.wav key=70")));
  rig.Idle();
  editor.Take();
  plug.Sound().Sampler().LoadInstrument(library / "lacking.sfz");
  AwaitLoads();
  rig.Idle();
  EXPECT_NE(
      editor.Take().find("sampler Missing samples: gone.wav. Ignored what the sampler cannot play: phase=invert."),
      std::string::npos);
  rig.Idle();
  EXPECT_EQ(editor.Take().find("sampler"), std::string::npos);
}

TEST_F(EditorListenerTest, AFinishedSlicingIsToldOverTheSampler) {
  rig.Idle();
  editor.Take();
  // The job is accepted although this test loaded no sample; the failure comes out only when it
  // runs, and is told at the idle tick.
  ASSERT_EQ(plug.Editing().Slices().StartSliceJob(0.5, 20), 1);
  AwaitLoads();
  rig.Idle();
  EXPECT_EQ(editor.Take(), "sampler Could not read the sample - nothing was changed");
  rig.Idle();
  EXPECT_EQ(editor.Take(), "");
}

TEST_F(EditorListenerTest, ARejectedScaleIsANotice) {
  EXPECT_TRUE(platform::WriteFileSafely(library / "bad.scl", AsBytes("junk")));
  // No idle tick is needed here: the notice comes from within the call. Its closing 6 is the
  // seconds it is shown.
  LoadScalaFile(plug, library / "bad.scl");
  EXPECT_EQ(editor.Take(), "notice Scala file rejected - no valid pitch lines; tuning reverted to 12-TET 6");
}

TEST_F(EditorListenerTest, ALoadedImpulseIsHeardAtOnceAsOneUndoStep) {
  ASSERT_EQ(GetParamInfo(kRevIrMix).name, "Rev IR Mix");
  rig.Idle();
  editor.Take();
  plug.Engine().LoadImpulseResponse(std::make_shared<const ImpulseResponse>(ImpulseResponse{{1, 0.5f}, {}, 44100}));
  plug.Idle().ImpulseLoaded();
  rig.Idle();
  EXPECT_EQ(rig.Get(kRevIrMix), 0.5);
  EXPECT_EQ(plug.History().UndoLabelAt(plug.History().Cursor()), "Load IR");
  EXPECT_EQ(editor.Take(), "impulse");

  // A mix the user has set stays as it is when an impulse is announced again; the 0.5 is not
  // forced on it.
  plug.EditParam(kRevIrMix, 0.3, ParamSource::Ui);
  plug.Idle().ImpulseLoaded();
  rig.Idle();
  EXPECT_EQ(rig.Get(kRevIrMix), 0.3);
}

}  // namespace
