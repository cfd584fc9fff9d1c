/*
 * Drives the oscillator panel's small controls with clicks, wheel steps, drags and file drops,
 * then reads the synthesizer's parameters to see what they did. `Make` places one display and runs
 * a frame before handing it over. Samples load in background jobs, so a test that drops an audio
 * file calls `FinishLoads` before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "editor/fxdisplays/editor_rig.h"
#include "editor/oscillator/noise_sample_slot.h"
#include "editor/oscillator/osc_panel_switches.h"
#include "files/audio/wav_writer.h"
#include "model/params/param_families.h"
#include "plugin/session/job_runner.h"

namespace {

using editor::DisplayKind;

class PanelControls : public test::EditorRig {
 protected:
  // The cast is to a reference, so a display of another type than `T` throws instead of giving a
  // null pointer.
  template <class T>
  T& Make(DisplayKind kind, int osc, const ui::Rect& bounds) {
    ui::Control* control = Display(kind, osc, bounds);
    EXPECT_NE(control, nullptr);
    user.Frame(33);
    return dynamic_cast<T&>(*control);
  }
  /// A tone of that many frames at 48 kHz, written into the library folder as `name`; its path.
  std::string WriteTone(const std::string& name, int frames) {
    DecodedAudio audio;
    audio.sampleRate = 48000;
    for (int i = 0; i < frames; ++i) audio.left.push_back(0.5f * std::sin(i * 0.05f));
    const std::string path = library / name;
    EXPECT_TRUE(WriteWavFile(path, audio, WavDepth::Float32));
    return path;
  }
  // Polls for at most 400 × 5 ms, about two seconds, and then goes on even if a job is still
  // pending; the expectations after it show whether the load arrived. The idle call and the frame
  // come after the wait, so that they run with the job finished.
  void FinishLoads() {
    for (int i = 0; i < 400 && Synth().Sound().Jobs().AnyPending(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host.Idle();
    user.Frame(33);
  }
};

TEST_F(PanelControls, TheSubWaveStepsByClickAndWheel) {
  auto& box = Make<editor::SubWaveBox>(DisplayKind::SubWaveBox, 1, {100, 100, 160, 160});
  Set(kOscIds.subWave[1], 0);
  user.Frame(33);
  // The two gestures step in opposite directions and both wrap round: the wheel goes down from 0
  // to 3, the click up from 3 to 0.
  user.Wheel(box.Bounds().Centre(), +1);
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.subWave[1]), 3) << "wheel up on Sine gives Square";
  user.Click(box.Bounds().Centre());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.subWave[1]), 0) << "a click on Square gives Sine";
  EXPECT_FLOAT_EQ(editor::SubWaveShape(1, 0.25f), 1);
  EXPECT_FLOAT_EQ(editor::SubWaveShape(2, 0.75f), -0.5f);
}

TEST_F(PanelControls, TheSourceSwitchesKeepGranularAndFollowingSources) {
  auto& lamp = Make<editor::OscSourceSwitch>(DisplayKind::OscSourceLamp, 0, {100, 100, 180, 124});
  auto& split = Make<editor::OscSourceSwitch>(DisplayKind::OscSourceSwitch, 0, {200, 100, 320, 124});
  // The lamp steps to the source below it: 2 to 1, 5 to 4, 1 to 0. The split switch goes by the
  // half that is clicked: the left takes 3 to 0, the right takes 0 to 1. From 4 the right half
  // gives 5, not 1, so a following source goes on following.
  const struct {
    editor::OscSourceSwitch* control;
    int from;
    float x;  ///< of the control, 0..1
    int to;
  } cases[] = {{&lamp, 2, 0.5f, 1},  {&lamp, 5, 0.5f, 4},  {&lamp, 1, 0.5f, 0},
               {&split, 3, 0.2f, 0}, {&split, 0, 0.8f, 1}, {&split, 4, 0.8f, 5}};
  for (const auto& c : cases) {
    Set(kOscIds.source[0], c.from);
    user.Frame(33);
    const ui::Rect b = c.control->Bounds();
    user.Click({b.left + c.x * b.Width(), b.Centre().y});
    EXPECT_EQ(Synth().Params().GetInt(kOscIds.source[0]), c.to) << c.from << " " << c.x;
  }
}

TEST_F(PanelControls, TheEqFrameLightsOnlyForABandThatChangesTheSound) {
  auto& frame = Make<editor::OscEqFrame>(DisplayKind::OscEqFrame, 2, {100, 100, 200, 160});
  // Not zero, yet too small to count as a change: the frame has to compare with a tolerance, not
  // with exactly 0.
  Set(kOscIds.eqMid[2], 0.0000005);
  user.Frame(33);
  EXPECT_FALSE(frame.IsActive());
  Set(kOscIds.eqMid[2], 0.01);
  EXPECT_TRUE(frame.IsActive());
}

TEST_F(PanelControls, ADroppedFileBecomesTheNoiseSampleAndItsHandlesNeverCross) {
  auto& slot = Make<editor::NoiseSampleSlot>(DisplayKind::NoiseSampleSlot, 0, {100, 100, 309, 140});
  // The extension is matched whatever its case, and a bare "wav" without a dot is not an
  // extension.
  EXPECT_TRUE(editor::IsNoiseSampleFile("a/B.FLAC"));
  EXPECT_FALSE(editor::IsNoiseSampleFile("a.txt"));
  EXPECT_FALSE(editor::IsNoiseSampleFile("wav"));
  user.Drop({library / "notes.txt"}, slot.Bounds().Centre());
  EXPECT_NE(Synth().Params().GetInt(kNoiseType), editor::NoiseSampleSlot::kSampleNoise);
  EXPECT_TRUE(slot.Refused()) << "it says which files it takes";

  // A file that is no audio gives the noise its type back.
  Set(kNoiseType, 2);
  // The name passes the extension check, so the failure comes only when the content is read. Type
  // 2 was set beforehand, which makes a restored type distinguishable from the sample type.
  user.Drop({library.Write("broken.wav", "not audio")}, slot.Bounds().Centre());
  FinishLoads();
  EXPECT_EQ(Synth().Params().GetInt(kNoiseType), 2);

  user.Drop({WriteTone("rain.wav", 48000)}, slot.Bounds().Centre());
  FinishLoads();
  EXPECT_FALSE(slot.Refused());
  EXPECT_EQ(Synth().Params().GetInt(kNoiseType), editor::NoiseSampleSlot::kSampleNoise);
  EXPECT_EQ(slot.SampleName(), "rain.wav");
  ASSERT_EQ(slot.Peaks().size(), 2u * 207);
  // The tone repeats about every 126 frames (2π / 0.05), while 48,000 frames over 207 pairs of
  // peaks give about 232 frames to each. Every pair thus spans a whole cycle, and its second value
  // reaches the amplitude of 0.5.
  EXPECT_NEAR(slot.Peaks()[1], 0.5f, 0.01f);

  // The start handle dragged past the end stops short of it.
  Set(kNoiseSampleEnd, 0.5);
  user.Frame(33);
  // The drag aims near the right edge, well past the end at 0.5. The start stops 0.01 short of it,
  // at 0.49, and the end stays where it was.
  user.Drag({slot.HandleX(0), slot.Bounds().Centre().y}, {slot.Bounds().right - 2, slot.Bounds().Centre().y});
  EXPECT_NEAR(Synth().Params().GetNormalized(kNoiseSampleStart), 0.49, 1e-3);
  EXPECT_NEAR(Synth().Params().GetNormalized(kNoiseSampleEnd), 0.5, 1e-3);
  EXPECT_EQ(Synth().OpenGestures(), 0) << "the drag's gestures end with the release";
}

// The handles stand where the region's parameters put them, whoever moves them: undo of a drag, or the host.
TEST_F(PanelControls, TheNoiseSamplesHandlesFollowUndoAndTheHost) {
  auto& slot = Make<editor::NoiseSampleSlot>(DisplayKind::NoiseSampleSlot, 0, {100, 100, 309, 140});
  user.Drop({WriteTone("rain.wav", 4800)}, slot.Bounds().Centre());
  FinishLoads();
  ASSERT_FALSE(slot.Peaks().empty());
  (void)user.Screenshot();

  const float y = slot.Bounds().Centre().y;
  user.Drag({slot.HandleX(1), y}, {slot.Bounds().Centre().x, y});
  ASSERT_NEAR(Synth().Params().GetNormalized(kNoiseSampleEnd), 0.5, 0.02);
  (void)user.Screenshot();
  // The handle was last drawn in the middle, so a redraw that missed its old or its new place
  // would leave pixels that differ from a complete drawing.
  Synth().History().Undo();
  user.Frame(33);
  ASSERT_NEAR(Synth().Params().GetNormalized(kNoiseSampleEnd), 1, 1e-6);
  EXPECT_EQ(user.PixelsOffDrawnWhole(slot.Bounds(), 1), 0) << "the drag undone";
  // This change comes without any gesture on the slot, so the display has to notice the
  // parameter's new value by itself.
  Set(kNoiseSampleStart, 0.3);
  user.Frame(33);
  EXPECT_EQ(user.PixelsOffDrawnWhole(slot.Bounds(), 1), 0) << "the host moved the start";
}

}  // namespace
