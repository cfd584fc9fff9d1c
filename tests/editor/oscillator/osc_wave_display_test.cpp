#include "editor/oscillator/osc_wave_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <numbers>
#include <thread>
#include <vector>

#include "dsp/phase_warp.h"
#include "editor/fxdisplays/editor_rig.h"
#include "editor/pages/control_tags.h"
#include "editor/wavebrowser/wave_browser.h"
#include "files/audio/wav_writer.h"
#include "files/wavetables/wavetable_file.h"
#include "model/params/param_families.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_sources.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/spectral_warp.h"
#include "plugin/session/job_runner.h"
#include "support/measure.h"

namespace {

using editor::DisplayKind;
using editor::OscWaveDisplay;

TEST(OscFrames, APositionFallsOnTheFrameUnderIt) {
  EXPECT_EQ(editor::FrameNumberAt(256, 0), 1);
  EXPECT_EQ(editor::FrameNumberAt(256, 1), 256);
  EXPECT_EQ(editor::FrameNumberAt(32, 0.5), 17);
  EXPECT_EQ(editor::FrameNumberAt(32, std::nan("")), 1);
}

class WaveDisplay : public test::EditorRig {
 protected:
  OscWaveDisplay& Wave(int osc) {
    ui::Control* control = Display(DisplayKind::OscWave, osc);
    EXPECT_NE(control, nullptr);
    user.Frame(33);
    return dynamic_cast<OscWaveDisplay&>(*control);
  }
  /// Of that many frames of 33 ms, played on, those that asked to draw the display again.
  int FramesRedrawing(const ui::Control& display, int frames) {
    int redrawn = 0;
    for (int frame = 0; frame < frames; ++frame) {
      host.Render(1600);
      user.Frame(33);
      const ui::DirtyRegion region = editor->GetScene().TakeDirty();
      redrawn += std::ranges::any_of(region.Rects(), [&](const ui::Rect& r) { return r.Intersects(display.Bounds()); });
    }
    return redrawn;
  }
  /// The middle of a row of the import choice.
  static ui::Point RowOf(const OscWaveDisplay& wave, int row) {
    const ui::Rect b = wave.Bounds();
    return {b.Centre().x, b.top + b.Height() * (static_cast<float>(row) + 0.5f) / 4};
  }
  /// Drops a sound, takes it as it is and waits until it is in.
  void TakeAsSample(OscWaveDisplay& wave, const std::filesystem::path& file) {
    user.Drop({file.string()}, wave.Body().Centre());
    user.Frame(33);
    user.Click(RowOf(wave, 3));  // NORMAL
    for (int i = 0; i < 400 && Synth().Sound().Jobs().AnyPending(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    user.Frame(33);
  }
  std::filesystem::path Temp(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / ("osc_wave_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
  }
};

TEST_F(WaveDisplay, FollowsTheTablePositionPhaseAndShaperAsTheHostMovesThem) {
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], kGenesisWave);
  Set(kOscIds.wtPos[0], 0);
  user.Frame(33);
  ASSERT_GT(wave.FrameCount(), 1);
  const auto first = wave.Curve();
  Set(kOscIds.wtPos[0], 1);
  user.Frame(33);
  EXPECT_EQ(editor::FrameNumberAt(wave.FrameCount(), wave.Position()), wave.FrameCount());
  double moved = 0;
  for (int i = 0; i < OscWaveDisplay::kPoints; ++i) moved += std::abs(wave.Curve()[i] - first[i]);
  EXPECT_GT(moved, 1.0) << "the last frame of a multi-frame table looks different from the first";
  EXPECT_EQ(wave.RangeText(), "");
  Set(kOscIds.wtEnd[0], 0.5);
  user.Frame(33);
  EXPECT_EQ(wave.RangeText(), "Frm 1-" + std::to_string(editor::FrameNumberAt(wave.FrameCount(), 0.5)));
  EXPECT_NEAR(wave.Position(), 0.5, 1e-6) << "the position sweeps the range";
  Set(kOscIds.wtEnd[0], 1);

  // A sine shifted by a quarter cycle starts at its top, and one shifted by a whole cycle where it started.
  Set(kOscIds.wave[0], 0);
  Set(kOscIds.phase[0], 90);
  user.Frame(33);
  EXPECT_EQ(wave.Title(), "Sine");
  EXPECT_NEAR(wave.Curve()[0], 1.0f, 0.03f);
  Set(kOscIds.phase[0], 360);
  user.Frame(33);
  EXPECT_NEAR(wave.Curve()[0], 0.0f, 0.03f);
  Set(kOscIds.phase[0], 0);
  user.Frame(33);
  const auto plain = wave.Curve();
  // A sync warp reads the cycle faster: the sine turns over sooner.
  Set(kOscIds.warp2Type[0], static_cast<int>(kvnode::WarpType::Sync));
  Set(kOscIds.warp2Amount[0], 1);
  user.Frame(33);
  const auto peakAt = [](const auto& curve) {
    return std::adjacent_find(curve.begin(), curve.end(), std::greater<>()) - curve.begin();
  };
  EXPECT_LT(peakAt(wave.Curve()), peakAt(plain));
  Set(kOscIds.warp2Type[0], 0);
  user.Frame(33);
  EXPECT_EQ(wave.Curve(), plain);
  Set(kOscIds.shape[0], 3);
  Set(kOscIds.shapeAmount[0], 1);
  user.Frame(33);
  EXPECT_NEAR(wave.Curve()[10], std::round(4 * wave.Curve()[10]) / 4, 1e-5f) << "crushed to two bits";
}

// With larger labels the hint along the display's foot keeps its descenders, which reach below the wave's area.
TEST_F(WaveDisplay, TheHintAtTheFootIsWholeWithLargerLabels) {
  OscWaveDisplay& wave = Wave(0);
  editor->GetScene().SetLargeLabels(true);
  user.Frame(33);
  const ui::Image shot = user.Screenshot("wave-hint-large-labels");
  const ui::Rect b = wave.Bounds();
  // Below the wave's area and above the frame, across the middle of the hint.
  int lit = 0;
  for (int y = static_cast<int>(b.bottom) - 6; y < static_cast<int>(b.bottom) - 3; ++y)
    for (int x = static_cast<int>(b.CentreX()) - 70; x < static_cast<int>(b.CentreX()) + 70; ++x)
      lit += shot.At(x, y).b > 50;
  EXPECT_GT(lit, 3) << "the descenders of \"Drop\" and \"library\"";
}

// The drawn cycle is the one that plays: for every shaper, a cycle of a low sine note as the instrument renders it
// lies on the curve, once set in step with it and scaled to its level.
TEST_F(WaveDisplay, TheDrawnCycleIsTheOneThatPlaysForEveryShaper) {
  constexpr int kNote = 42;
  const double period = test::kRate / (440 * std::exp2((kNote - 69) / 12.0));
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], 0);
  for (int osc : {1, 2}) Set(kOscIds.on[static_cast<std::size_t>(osc)], 0);
  const struct {
    int type;
    float amount;
  } cases[] = {{0, 0}, {1, 0.6f}, {2, 0.5f}, {3, 0.4f}, {4, 0.4f}, {4, 0.8f}};
  for (const auto& c : cases) {
    Set(kOscIds.shape[0], c.type);
    Set(kOscIds.shapeAmount[0], c.amount);
    user.Frame(33);
    const auto drawn = wave.Curve();
    host.NoteOn(kNote);
    host.RenderSeconds(0.3);
    const test::Signal played = host.Render(static_cast<int>(3 * period)).left;
    host.NoteOff(kNote);
    host.RenderSeconds(1);

    // The rendered cycle from each of many starts, read at the drawn points, with the gain that fits it best.
    constexpr int kStarts = 1024;
    const int n = OscWaveDisplay::kPoints;
    double best = 1e9;
    for (int start = 0; start < kStarts; ++start) {
      test::Signal cycle(n);
      for (int i = 0; i < n; ++i) {
        const double t = period * (static_cast<double>(start) / kStarts + static_cast<double>(i) / (n - 1));
        const auto k = static_cast<std::size_t>(t);
        cycle[static_cast<std::size_t>(i)] =
            played[k] + (played[k + 1] - played[k]) * static_cast<float>(t - static_cast<double>(k));
      }
      double cross = 0, power = 0, drawnPower = 0;
      for (int i = 0; i < n; ++i) {
        cross += drawn[static_cast<std::size_t>(i)] * cycle[static_cast<std::size_t>(i)];
        power += cycle[static_cast<std::size_t>(i)] * cycle[static_cast<std::size_t>(i)];
        drawnPower += drawn[static_cast<std::size_t>(i)] * drawn[static_cast<std::size_t>(i)];
      }
      if (cross <= 0) continue;
      // What is left of the drawn curve once the best-scaled rendered cycle is taken from it, as a share of it.
      best = std::min(best, std::sqrt(std::max(0.0, 1 - cross * cross / (power * drawnPower))));
    }
    // Under 6% for each; the FM shaper drawn without its feedback leaves 14% and 44%, or 25% and 92% as it was.
    EXPECT_LT(best, 0.07) << "shaper " << c.type << " at " << c.amount;
  }
}

// The flat view is the waveform pass's: the area between the wave and the middle is filled in the wave's colour.
TEST_F(WaveDisplay, TheFlatViewFillsBetweenTheWaveAndTheMiddle) {
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], 0);
  Set(kOscIds.phase[0], 0);
  user.Frame(33);
  ASSERT_FALSE(wave.Shows3D());
  ASSERT_NEAR(wave.Curve()[64], 1, 0.05) << "a sine at its top a quarter cycle in";
  const ui::Image image = user.Screenshot("osc_wave_flat");
  const ui::Rect body = wave.Body();
  const ui::Color fill = image.At(static_cast<int>(body.left + body.Width() * (0.02f + 0.96f * 0.25f)),
                                  static_cast<int>(body.top + body.Height() * 0.35f));
  const ui::Color colour = editor->Context().GetPalette()[editor::Col::Osc1];
  EXPECT_NEAR(fill.r, 0.75 * colour.r, 30);
  EXPECT_NEAR(fill.g, 0.75 * colour.g, 30);
  EXPECT_NEAR(fill.b, 0.75 * colour.b, 30);
}

TEST_F(WaveDisplay, TheSpectralMorphShowsInTheCurve) {
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], kSawWave);
  Set(kOscIds.specMorph[0], 0);
  user.Frame(33);
  const auto plain = wave.Curve();
  // A low pass takes the edge off the saw's jump; off again, the curve is as it was.
  Set(kOscIds.specMorph[0], static_cast<int>(SpectralWarpKind::LowPass));
  Set(kOscIds.specMorphAmount[0], 0.1);
  user.Frame(33);
  const auto jump = [](const auto& curve) {
    float largest = 0;
    for (std::size_t i = 1; i < curve.size(); ++i) largest = std::max(largest, std::abs(curve[i] - curve[i - 1]));
    return largest;
  };
  EXPECT_LT(jump(wave.Curve()), 0.5f * jump(plain));
  Set(kOscIds.specMorph[0], 0);
  user.Frame(33);
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_FLOAT_EQ(wave.Curve()[i], plain[i]) << i;
}

TEST_F(WaveDisplay, The3DViewShowsEveryFrameThroughTheSpectralMorphAndTheShaper) {
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], kGenesisWave);
  Set(kOscIds.view3D[0], 1);
  Set(kOscIds.specMorph[0], 0);
  user.Frame(33);
  ASSERT_TRUE(wave.Shows3D());
  const std::vector<float> plain(wave.Surface().Values().begin(), wave.Surface().Values().end());
  ASSERT_EQ(plain.size(), std::size_t{editor::WaveSurface::kRows} * editor::WaveSurface::kColumns);
  const auto surface = [&] {
    user.Frame(33);
    return std::vector<float>(wave.Surface().Values().begin(), wave.Surface().Values().end());
  };
  // The largest step between neighbouring points of any row: a low pass takes the edges off.
  const auto steepest = [](const std::vector<float>& values) {
    float largest = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
      if (i % editor::WaveSurface::kColumns) largest = std::max(largest, std::abs(values[i] - values[i - 1]));
    return largest;
  };
  Set(kOscIds.specMorph[0], static_cast<int>(SpectralWarpKind::LowPass));
  Set(kOscIds.specMorphAmount[0], 0.1);
  EXPECT_LT(steepest(surface()), 0.5f * steepest(plain)) << "every frame goes through the morph";
  Set(kOscIds.specMorph[0], 0);
  Set(kOscIds.shape[0], 3);
  Set(kOscIds.shapeAmount[0], 1);
  for (const float v : surface()) EXPECT_NEAR(v, std::round(4 * v) / 4, 1e-5f) << "crushed to two bits";
  Set(kOscIds.shape[0], 0);
  EXPECT_EQ(surface(), plain) << "without either, the frames as they are";
}

TEST_F(WaveDisplay, ATableOfOneCycleCopiedHasNoPositionToChoose) {
  OscWaveDisplay& wave = Wave(2);
  bool posDisabled = false;
  wave.setPosDisabled = [&](bool disabled) { posDisabled = disabled; };
  Set(kOscIds.view3D[2], 1);
  constexpr int kFrames = 8, kSize = 2048;
  std::vector<float> copies(std::size_t{kFrames} * kSize);
  for (std::size_t i = 0; i < copies.size(); ++i)
    copies[i] = std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(i % kSize) / kSize);
  const auto file = Temp("copies.wav");
  ASSERT_TRUE(WriteWavetableWav(file.string(), copies));
  user.Drop({file.string()}, wave.Body().Centre());
  user.Frame(33);
  ASSERT_EQ(wave.FrameCount(), kFrames);
  EXPECT_FALSE(wave.HasDistinctFrames());
  EXPECT_FALSE(wave.Shows3D()) << "nothing stands behind the first frame";
  EXPECT_TRUE(posDisabled);
  Set(kOscIds.wave[2], kGenesisWave);
  user.Frame(33);
  EXPECT_TRUE(wave.Shows3D());
  EXPECT_FALSE(posDisabled);
  std::filesystem::remove_all(file.parent_path());
}

// A sample source that has no sample plays nothing, and the display shows none of the table it does not play: no name
// from the library, no curve, no frames to count, no arrows that step the library.
TEST_F(WaveDisplay, ASampleSourceWithoutASampleShowsNoTable) {
  OscWaveDisplay& wave = Wave(0);
  bool posDisabled = false;
  wave.setPosDisabled = [&](bool disabled) { posDisabled = disabled; };
  Set(kOscIds.wave[0], kGenesisWave);
  user.Frame(33);
  ASSERT_TRUE(wave.HasDistinctFrames());
  const std::string tableName = wave.Title();
  Set(kOscIds.source[0], 1);
  user.Frame(33);
  EXPECT_NE(wave.Title(), tableName);
  EXPECT_EQ(wave.Title(), "");
  EXPECT_TRUE(std::ranges::all_of(wave.Curve(), [](float v) { return v == 0; }));
  EXPECT_FALSE(wave.HasDistinctFrames()) << "no frame counter";
  EXPECT_TRUE(posDisabled) << "no table position to choose";
  EXPECT_TRUE(wave.InSampleView());
  const ui::Image image = user.Screenshot("osc_sample_source_empty");
  const ui::Rect counter{wave.Bounds().right - 50, wave.Bounds().bottom - 18, wave.Bounds().right - 4,
                         wave.Bounds().bottom - 4};
  int lit = 0;
  for (int y = static_cast<int>(counter.top) + 2; y < static_cast<int>(counter.bottom) - 2; ++y)
    for (int x = static_cast<int>(counter.left) + 2; x < static_cast<int>(counter.right) - 2; ++x)
      if (image.At(x, y).r > 150) ++lit;
  EXPECT_EQ(lit, 0) << "no \"1 / 32\"";
  user.Click(wave.NextArrow().Centre());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), kGenesisWave) << "no arrows";

  Set(kOscIds.source[0], 0);
  user.Frame(33);
  EXPECT_EQ(wave.Title(), tableName) << "the table is back with its source";
}

TEST_F(WaveDisplay, ItsButtonsStepTheWaveAndSwitchTheOscillator) {
  OscWaveDisplay& wave = Wave(1);
  const std::vector<ui::Rect> buttons = {wave.PowerButton(), wave.PreviousArrow(), wave.NextArrow(), wave.EditButton()};
  for (std::size_t a = 0; a < buttons.size(); ++a)
    for (std::size_t b = a + 1; b < buttons.size(); ++b)
      EXPECT_FALSE(buttons[a].Intersects(buttons[b])) << a << " " << b;

  Set(kOscIds.wave[1], 0);
  user.Click(wave.NextArrow().Centre());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[1]), 1);
  user.Click(wave.PreviousArrow().Centre());
  user.Click(wave.PreviousArrow().Centre());
  const int last = Synth().Params().GetInt(kOscIds.wave[1]);
  EXPECT_GT(last, 1) << "steps back round to the end of the library";
  EXPECT_NE(last, kEditorLiveWave);

  // The 3D view shows a table of several frames, and the button turns it over.
  Set(kOscIds.wave[1], kGenesisWave);
  user.Frame(33);
  EXPECT_FALSE(wave.Shows3D());
  EXPECT_FALSE(wave.ViewButton().Intersects(wave.PowerButton()));
  user.Click(wave.ViewButton().Centre());
  user.Frame(33);
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.view3D[1]), 1);
  EXPECT_TRUE(wave.Shows3D());
  Set(kOscIds.wave[1], 0);
  user.Frame(33);
  EXPECT_FALSE(wave.Shows3D()) << "one frame has nothing to stand behind it";

  const bool on = Synth().Params().GetInt(kOscIds.on[1]) != 0;
  user.Click(wave.PowerButton().Centre());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.on[1]) != 0, !on);
}

TEST_F(WaveDisplay, AClickOnTheWaveOpensTheLibraryAndThe3DViewTurnsZoomsAndComesBack) {
  OscWaveDisplay& wave = Wave(1);
  auto* browser = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  ASSERT_NE(browser, nullptr);
  Set(kOscIds.wave[1], 0);
  user.Frame(33);
  // On one frame the view button only redraws, and the wheel is left to others.
  user.Click(wave.ViewButton().Centre());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.view3D[1]), 0);
  user.Click(wave.Body().Centre());
  user.Frame(33);
  EXPECT_TRUE(browser->IsOpen()) << "a click on the curve opens the library";
  browser->Close();
  user.Frame(33);

  Set(kOscIds.wave[1], kGenesisWave);
  Set(kOscIds.view3D[1], 1);
  user.Frame(33);
  ASSERT_TRUE(wave.Shows3D());
  const ui::Point middle = wave.Body().Centre();
  user.Drag(middle, {middle.x + 50, middle.y - 25});
  user.Frame(33);
  EXPECT_NEAR(wave.ViewOf3D().yaw, 0.4f, 1e-4f);
  EXPECT_NEAR(wave.ViewOf3D().pitch, 0.2f, 1e-4f);
  EXPECT_FALSE(browser->IsOpen()) << "in the 3D view a drag turns the frames";
  user.Wheel(middle, 100);
  EXPECT_FLOAT_EQ(wave.ViewOf3D().zoom, 4);
  user.Wheel(middle, -100);
  EXPECT_FLOAT_EQ(wave.ViewOf3D().zoom, 0.4f);
  user.Frame(400);
  user.DoubleClick(middle);
  EXPECT_EQ(wave.ViewOf3D().yaw, 0);
  EXPECT_EQ(wave.ViewOf3D().pitch, 0);
  EXPECT_EQ(wave.ViewOf3D().zoom, 1);
  user.Click(wave.TitleBox().Centre());
  user.Frame(33);
  EXPECT_TRUE(browser->IsOpen()) << "the name opens the library in the 3D view too";
  browser->Close();
  user.Frame(400);
  user.Click({wave.Bounds().Centre().x, wave.Bounds().bottom - 8});
  user.Frame(33);
  EXPECT_TRUE(browser->IsOpen()) << "and so does its hint";
}

// A large file is read in the background and the oscillator plays as before until it is in; one past 64 MiB is refused
// by its size.
TEST_F(WaveDisplay, ALargeDroppedTableArrivesFromTheBackgroundAndOnePastTheLimitIsRefused) {
  OscWaveDisplay& wave = Wave(1);
  editor->Context().Links().params->SetPlain(kOscIds.wave[1], kSawWave);
  user.Frame(33);
  const auto huge = Temp("huge.wt");
  std::ofstream(huge) << "vawt";
  std::filesystem::resize_file(huge, 70 << 20);
  user.Drop({huge.string()}, wave.Body().Centre());
  for (int i = 0; i < 400 && Synth().Sound().Jobs().AnyPending(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  user.Frame(33);
  EXPECT_NE(wave.Notice().find(kTableFileTooLarge), std::string::npos) << wave.Notice();
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[1]), kSawWave);

  // 1,024 frames of a square wave: 8 MiB.
  std::vector<float> table(std::size_t{1024} * 2048);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = i % 2048 < 1024 ? 0.8f : -0.8f;
  const auto large = Temp("square.wav");
  ASSERT_TRUE(WriteWavetableWav(large.string(), table));
  user.Drop({large.string()}, wave.Body().Centre());
  for (int i = 0; i < 400 && Synth().Sound().Jobs().AnyPending(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  user.Frame(33);
  EXPECT_TRUE(wave.Notice().empty()) << wave.Notice();
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[1]), kEditorLiveWave);
  EXPECT_EQ(wave.Title(), "square");
  EXPECT_GT(wave.Curve()[20], 0.5f);
  EXPECT_LT(wave.Curve()[230], -0.5f);
}

// Large tables read for two oscillators at once both arrive, each on its own oscillator; one oscillator's newer read
// still takes the place of its earlier one.
TEST_F(WaveDisplay, LargeTablesDroppedOnTwoOscillatorsAtOnceBothArrive) {
  const auto writeTable = [&](const std::string& name, float level) {
    // 1,024 frames, 8 MiB: read in the background.
    std::vector<float> table(std::size_t{1024} * 2048);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = i % 2048 < 1024 ? level : -level;
    const auto path = Temp(name);
    EXPECT_TRUE(WriteWavetableWav(path.string(), table));
    return path.string();
  };
  const std::string high = writeTable("high.wav", 0.8f), low = writeTable("low.wav", 0.3f),
                    lower = writeTable("lower.wav", 0.5f);
  std::promise<void> go;
  Synth().Sound().Jobs().Start(LoadTarget::Export, [held = go.get_future().share()](const JobRunner::Ticket&) {
    held.wait();
    return Outcome();
  });
  // Each display in its turn, as the user moves from one oscillator to the next while the first still reads.
  user.Drop({lower}, Wave(1).Body().Centre());
  user.Drop({high}, Wave(1).Body().Centre());
  user.Drop({low}, Wave(2).Body().Centre());
  go.set_value();
  for (int i = 0; i < 400 && Synth().Sound().Jobs().AnyPending(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const struct {
    int osc;
    const char* title;
  } cases[] = {{1, "high"}, {2, "low"}};
  for (const auto& c : cases) {
    OscWaveDisplay& wave = Wave(c.osc);
    user.Frame(33);
    EXPECT_TRUE(wave.Notice().empty()) << c.title << ": " << wave.Notice();
    EXPECT_EQ(wave.Title(), c.title);
    EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[static_cast<std::size_t>(c.osc)]), kEditorLiveWave) << c.title;
  }
}

TEST_F(WaveDisplay, ADroppedWavetablePlaysABadFileChangesNothingAndOneUndoTakesItBack) {
  OscWaveDisplay& wave = Wave(2);
  // As the user chooses it, so that it is a step of the history.
  editor->Context().Links().params->SetPlain(kOscIds.wave[2], kSawWave);
  editor->Context().Links().params->SetPlain(kOscIds.wtPos[2], 0.5);
  user.Frame(33);

  const auto bad = Temp("broken.wav");
  std::ofstream(bad) << "not audio";
  user.Drop({bad.string()}, wave.Body().Centre());
  user.Frame(33);
  ASSERT_TRUE(wave.ChoosingImport()) << "a sound on its own asks how it is to be taken";
  user.Click(RowOf(wave, 0));  // WAVETABLE
  user.Frame(33);
  EXPECT_FALSE(wave.ChoosingImport());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[2]), kSawWave);
  EXPECT_NE(wave.Notice().find("could not be made into a wavetable"), std::string::npos) << wave.Notice();
  // A wavetable file cut short is named as such, and changes nothing either.
  const auto torn = Temp("torn.wt");
  std::ofstream(torn) << "vawt";
  user.Drop({torn.string()}, wave.Body().Centre());
  user.Frame(33);
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[2]), kSawWave);
  EXPECT_NE(wave.Notice().find("The wavetable could not be loaded"), std::string::npos) << wave.Notice();
  EXPECT_NE(wave.Notice().find("plays as before"), std::string::npos) << wave.Notice();

  // Four frames of a pulse that narrows.
  constexpr int kFrames = 4, kSize = 2048;
  std::vector<float> table(std::size_t{kFrames} * kSize);
  for (int f = 0; f < kFrames; ++f)
    for (int i = 0; i < kSize; ++i) table[static_cast<std::size_t>(f * kSize + i)] = i < kSize / (2 + f) ? 0.8f : -0.8f;
  const auto good = Temp("pulse.wav");
  ASSERT_TRUE(WriteWavetableWav(good.string(), table));
  user.Drop({good.string()}, wave.Body().Centre());
  user.Frame(33);
  EXPECT_TRUE(wave.Notice().empty()) << wave.Notice();
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[2]), kEditorLiveWave);
  EXPECT_EQ(wave.FrameCount(), kFrames);
  EXPECT_EQ(wave.Title(), "pulse") << "named after its file";
  EXPECT_GT(wave.Curve()[20], 0.5f);
  EXPECT_LT(wave.Curve()[230], -0.5f);

  EXPECT_EQ(Synth().Params().Get(kOscIds.wtPos[2]), 0) << "a new table plays from its first frame";

  Synth().History().Undo();
  user.Frame(33);
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[2]), kSawWave);
  EXPECT_EQ(Synth().Params().Get(kOscIds.wtPos[2]), 0.5);
  // The step holds the whole load: done again, the table plays from its first frame once more.
  Synth().History().Redo();
  user.Frame(33);
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[2]), kEditorLiveWave);
  EXPECT_EQ(Synth().Params().Get(kOscIds.wtPos[2]), 0);
  std::filesystem::remove_all(bad.parent_path());
}

TEST_F(WaveDisplay, ASoundMadeIntoATablePlaysTheTableWhateverTheSourceWas) {
  OscWaveDisplay& wave = Wave(0);
  DecodedAudio audio;
  audio.sampleRate = 44100;
  for (int i = 0; i < 44100; ++i) audio.left.push_back(0.7f * std::sin(2 * 3.14159265f * 220 * i / 44100.0f));
  const auto file = Temp("tone.wav");
  ASSERT_TRUE(WriteWavFile(file.string(), audio, WavDepth::Int16));
  // The source before, and the one that plays the converted table: a following grain source follows the table.
  const struct { int before, after; } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 4}, {5, 4}};
  for (const auto& c : cases) {
    Set(kOscIds.source[0], c.before);
    user.Frame(33);
    user.Drop({file.string()}, wave.Body().Centre());
    user.Frame(33);
    ASSERT_TRUE(wave.ChoosingImport());
    user.Click(RowOf(wave, 0));  // WAVETABLE
    user.Frame(33);
    EXPECT_TRUE(wave.Notice().empty()) << wave.Notice();
    EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), kEditorLiveWave) << c.before;
    EXPECT_EQ(Synth().Params().GetInt(kOscIds.source[0]), c.after) << c.before;
  }
  std::filesystem::remove_all(file.parent_path());
}

TEST_F(WaveDisplay, ADroppedWavetablePlaysInPlaceOfTheSampleThatPlayed) {
  OscWaveDisplay& wave = Wave(0);
  // A sample so quiet that the note is all but silent while it plays.
  DecodedAudio hum;
  hum.sampleRate = 44100;
  for (int i = 0; i < 44100; ++i) hum.left.push_back(0.002f * std::sin(i * 0.06f));
  const auto sample = Temp("hum.wav");
  ASSERT_TRUE(WriteWavFile(sample.string(), hum, WavDepth::Int16));
  // Two loud frames, once named as a table and once tagged as one.
  DecodedAudio cycles;
  for (int i = 0; i < 2 * 2048; ++i) cycles.left.push_back(i % 2048 < 1024 ? 0.8f : -0.8f);
  const auto named = Temp("Pad_WT.WAV"), tagged = Temp("tagged.wav");
  ASSERT_TRUE(WriteWavFile(named.string(), cycles, WavDepth::Float32));
  ASSERT_TRUE(WriteWavetableWav(tagged.string(), cycles.left));
  const auto loudness = [&] { return test::Rms(host.Play(60, 0.3).left); };
  // The source before, and the one that plays the table: only a following grain source stays granular.
  const struct { int before, after; } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 4}, {5, 4}};
  for (const auto& table : {named, tagged}) {
    Set(kOscIds.source[0], 0);
    TakeAsSample(wave, sample);
    ASSERT_EQ(Synth().Params().GetInt(kOscIds.source[0]), 1) << "the sample plays";
    const double quiet = loudness();
    for (const auto& c : cases) {
      Set(kOscIds.source[0], c.before);
      Set(kOscIds.wave[0], kSawWave);
      user.Frame(33);
      user.Drop({table.string()}, wave.Body().Centre());
      user.Frame(33);
      EXPECT_FALSE(wave.ChoosingImport()) << table << " " << c.before;
      EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), kEditorLiveWave) << table << " " << c.before;
      EXPECT_EQ(Synth().Params().GetInt(kOscIds.source[0]), c.after) << table << " " << c.before;
      EXPECT_EQ(wave.FrameCount(), 2) << table << " " << c.before;
      if (c.before == 1) {
        EXPECT_GT(loudness(), 20 * quiet) << table << ": the table is heard, not the sample";
      }
    }
  }
  std::filesystem::remove_all(sample.parent_path());
}

TEST_F(WaveDisplay, DroppedSamplesPlayOnceLoadedAndATuningFileIsApplied) {
  OscWaveDisplay& wave = Wave(1);
  Set(kOscIds.source[1], 4);  // Gran WT Follow
  DecodedAudio audio;
  audio.sampleRate = 44100;
  for (int i = 0; i < 22050; ++i) audio.left.push_back(0.5f * std::sin(i * 0.06f));
  const auto one = Temp("one.wav"), two = Temp("two.flac.wav");
  ASSERT_TRUE(WriteWavFile(one.string(), audio, WavDepth::Int16));
  ASSERT_TRUE(WriteWavFile(two.string(), audio, WavDepth::Int16));
  const auto finish = [&] {
    for (int i = 0; i < 400 && Synth().Sound().Jobs().AnyPending(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    user.Frame(33);
  };
  user.Drop({one.string(), two.string(), Temp("skipped.wt").string()}, wave.Body().Centre());
  finish();
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.source[1]), 5) << "a following source keeps following, on the samples";
  ASSERT_NE(Synth().Engine().Inputs().oscSamples[1].Latest(), nullptr);
  EXPECT_EQ(Synth().Engine().Inputs().oscSamples[1].Latest()->Count(), 2) << "the .wt file takes no part";

  // One sound: the right button lets it go, the first row makes a table of it.
  Set(kOscIds.source[1], 0);
  user.Drop({one.string()}, wave.Body().Centre());
  user.Frame(33);
  ASSERT_TRUE(wave.ChoosingImport());
  EXPECT_EQ(wave.ChoiceRowAt(wave.Bounds().bottom + 1), -1);
  user.RightClick(RowOf(wave, 0));
  finish();
  EXPECT_FALSE(wave.ChoosingImport());
  EXPECT_NE(Synth().Params().GetInt(kOscIds.wave[1]), kEditorLiveWave);
  user.Drop({one.string()}, wave.Body().Centre());
  user.Frame(33);
  user.Click(RowOf(wave, 0));
  finish();
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[1]), kEditorLiveWave);
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.source[1]), 0);
  EXPECT_GT(wave.FrameCount(), 1);

  // A file that is no audio, taken as it is, leaves the source as it was and says so.
  const auto junk = Temp("junk.wav");
  std::ofstream(junk) << "not audio";
  user.Drop({junk.string()}, wave.Body().Centre());
  user.Frame(33);
  user.Click(RowOf(wave, 3));  // NORMAL
  finish();
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.source[1]), 0);
  EXPECT_NE(wave.Notice().find("could not be read"), std::string::npos) << wave.Notice();
  for (int i = 0; i < 300; ++i) user.Frame(33);
  EXPECT_FALSE(wave.Notice().empty()) << "the reason stays until the next action, however long it is looked at";
  user.Click(wave.ViewButton().Centre());
  EXPECT_TRUE(wave.Notice().empty());

  const auto scale = Temp("fifths.scl");
  std::ofstream(scale) << "! fifths\nFifths\n 2\n 3/2\n 2/1\n";
  Set(kRefFreq, 1);  // A = 432 Hz
  user.Drop({scale.string()}, wave.Body().Centre());
  EXPECT_EQ(Synth().Params().GetInt(kKeySet), kKeySetCustom);
  EXPECT_EQ(Synth().Params().GetInt(kRefFreq), 0) << "as the menu's import: the scale brings its own reference";
  std::filesystem::remove_all(one.parent_path());
}

TEST_F(WaveDisplay, ASampleShowsWholeWithMarkersThatDoNotCrossAndZoomsAroundThePointer) {
  OscWaveDisplay& wave = Wave(0);
  DecodedAudio audio;
  audio.sampleRate = 44100;
  for (int i = 0; i < 44100; ++i) audio.left.push_back(0.8f * std::sin(i * 0.01f) * static_cast<float>(i) / 44100);
  const auto file = Temp("swell.wav");
  ASSERT_TRUE(WriteWavFile(file.string(), audio, WavDepth::Int16));
  TakeAsSample(wave, file);
  user.Frame(33);
  ASSERT_EQ(Synth().Params().GetInt(kOscIds.source[0]), 1);
  ASSERT_TRUE(wave.InSampleView());
  EXPECT_LT(std::abs(wave.Curve()[2]), 0.05f) << "the swell starts quiet";
  EXPECT_EQ(wave.Title(), "swell");

  Set(kOscIds.sampleStart[0], 0.2);
  Set(kOscIds.sampleEnd[0], 0.3);
  user.Frame(33);
  const float y = wave.Body().Centre().y;
  user.Drag({wave.XOfSample(0.2), y}, {wave.XOfSample(0.6), y});
  EXPECT_NEAR(Synth().Params().Get(kOscIds.sampleStart[0]), 0.295, 1e-3) << "stops short of the end";
  const int steps = Synth().History().Cursor();
  user.Drag({wave.XOfSample(0.3), y}, {wave.XOfSample(0.8), y});
  EXPECT_NEAR(Synth().Params().Get(kOscIds.sampleEnd[0]), 0.8, 0.01);
  EXPECT_EQ(Synth().History().Cursor(), steps + 1) << "a drag is one step";

  // The wheel zooms around the pointer, up to 16 times, and a double click shows the whole again.
  const float x = wave.XOfSample(0.5);
  user.Wheel({x, y}, 3);
  EXPECT_NEAR(wave.SampleViewZoom().zoom, std::pow(1.2f, 3), 1e-3);
  EXPECT_NEAR(wave.SampleAtX(x), 0.5f, 1e-3);
  user.Wheel({x, y}, 100);
  EXPECT_FLOAT_EQ(wave.SampleViewZoom().zoom, 16);
  user.Frame(400);
  user.DoubleClick({x, y});
  EXPECT_FLOAT_EQ(wave.SampleViewZoom().zoom, 1);
  EXPECT_FLOAT_EQ(wave.SampleViewZoom().scroll, 0);
  std::filesystem::remove_all(file.parent_path());
}

TEST_F(WaveDisplay, TheCurveBendsWithTheFrequencyAndRingModulationOfTheOthers) {
  OscWaveDisplay& wave = Wave(1);
  Set(kOscIds.wave[1], 0);
  Set(kOscIds.wave[0], kSawWave);
  Set(kFmDepth, 0);
  Set(kRingMod, 0);
  user.Frame(33);
  const auto plain = wave.Curve();
  Set(kFmDepth, 0.5);  // oscillator 1 modulates oscillator 2's frequency
  // The saw's table is made on a helper thread, which a loaded machine may take a while to run.
  // How far the curve has moved from one drawn before.
  const auto movedFrom = [&](const auto& before) {
    float moved = 0;
    for (int i = 0; i < OscWaveDisplay::kPoints; ++i) moved = std::max(moved, std::abs(wave.Curve()[i] - before[i]));
    return moved;
  };
  const auto movedFromPlain = [&] { return movedFrom(plain); };
  for (int i = 0; i < 400 && movedFromPlain() <= 0.1f; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    user.Frame(33);
  }
  EXPECT_GT(movedFromPlain(), 0.1f);
  // The modulator is heard through its own shaper: folding the saw bends the curve otherwise.
  const auto bySaw = wave.Curve();
  Set(kOscIds.shape[0], 2);
  Set(kOscIds.shapeAmount[0], 1);
  user.Frame(33);
  EXPECT_GT(movedFrom(bySaw), 0.1f);
  // Its warps bend it where it plays its wave; a sample source has none, even while its sample is not there yet.
  Set(kOscIds.shapeAmount[0], 0);
  user.Frame(33);
  const auto unwarped = wave.Curve();
  Set(kOscIds.warp2Type[0], static_cast<int>(kvnode::WarpType::Sync));
  Set(kOscIds.warp2Amount[0], 1);
  user.Frame(33);
  EXPECT_GT(movedFrom(unwarped), 0.1f);
  Set(kOscIds.source[0], 1);  // Sample, with no sample loaded: its wave stands in
  user.Frame(33);
  EXPECT_EQ(wave.Curve(), unwarped);
  Set(kOscIds.source[0], 0);
  Set(kOscIds.on[0], 0);
  user.Frame(33);
  EXPECT_EQ(wave.Curve(), plain) << "an oscillator that is off bends nothing";
}

TEST_F(WaveDisplay, AHeldNoteChangesItsSpectrumAndTheDisplayMovesWithTheTablePosition) {
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], kGenesisWave);
  Set(kOscIds.on[1], 0);
  Set(kOscIds.on[2], 0);
  Set(kOscIds.wtPos[0], 0);
  host.NoteOn(57);
  const auto harmonics = [&] {
    const auto audio = host.RenderSeconds(0.4);
    user.Frame(33);
    std::vector<double> levels;
    for (int h = 1; h <= 8; ++h)
      levels.push_back(test::Db(test::Amplitude(test::Between(audio.left, 0.2, 0.4), 220.0 * h)));
    return levels;
  };
  const std::vector<double> before = harmonics();
  const double shownBefore = wave.Position();
  // As the knob moves it.
  editor->Context().Links().params->SetPlain(kOscIds.wtPos[0], 1);
  const std::vector<double> after = harmonics();
  double change = 0;
  for (std::size_t h = 0; h < before.size(); ++h) change += std::abs(after[h] - before[h]);
  EXPECT_GT(change, 6) << "the harmonics of the last frame differ from the first's";
  EXPECT_NEAR(shownBefore, 0, 1e-6);
  EXPECT_NEAR(wave.Position(), 1, 1e-6);
}

TEST_F(WaveDisplay, ItTracesTheStrongestModulationOfTheOscillatorAndNamesItsSource) {
  OscWaveDisplay& wave = Wave(0);
  PlayFrames(6);
  EXPECT_EQ(wave.Trace().Destination(), -1) << "nothing moves a new sound's oscillator";

  auto& routes = Synth().Engine().Inputs().routes;
  routes.AddMatrixSlot(ModSourceId::Env2, ModDestId::Osc1Level, 0.05f);
  routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc1WtPosition, 0.3f);
  routes.AddMatrixSlot(ModSourceId::Lfo2, ModDestId::Osc1WtPosition, -0.8f);
  Set(kOscIds.wave[0], kGenesisWave);
  host.NoteOn(60);
  PlayFrames(60);
  const editor::ModTrace& trace = wave.Trace();
  EXPECT_EQ(trace.Destination(), static_cast<int>(ModDestId::Osc1WtPosition)) << "the deepest destination wins";
  EXPECT_EQ(trace.Source(), static_cast<int>(ModSourceId::Lfo2)) << "named after its largest route";
  ASSERT_GE(trace.Count(), 32);
  float low = 1, high = -1;
  for (int i = 0; i < trace.Count(); ++i) {
    low = std::min(low, trace.At(i));
    high = std::max(high, trace.At(i));
  }
  EXPECT_GE(low, -1);
  EXPECT_LE(high, 1);
  EXPECT_GT(high - low, 0.2f) << "the trace follows the LFO";
  host.NoteOff(60);
  PlayFrames(60);
  EXPECT_LE(FramesRedrawing(wave, 30), 1) << "the trace stands still while nothing sounds";
  EXPECT_EQ(wave.Trace().Destination(), static_cast<int>(ModDestId::Osc1WtPosition));

  routes.ClearMatrix();
  PlayFrames(6);
  EXPECT_EQ(wave.Trace().Destination(), -1);
}

// A note's velocity moves the table's position and stands still while the note is held: once the trace is full its
// flat curve scrolls as it stands, and the display asks for no frame.
TEST_F(WaveDisplay, ATraceOfModulationThatStandsStillDrawsNothingNew) {
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], kGenesisWave);
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Velocity, ModDestId::Osc1WtPosition, 0.5f);
  host.NoteOn(60, 100);
  PlayFrames(editor::ModTrace::kLength + 30);
  ASSERT_EQ(wave.Trace().Destination(), static_cast<int>(ModDestId::Osc1WtPosition));
  ASSERT_EQ(wave.Trace().Count(), editor::ModTrace::kLength);
  (void)editor->GetScene().TakeDirty();
  EXPECT_EQ(FramesRedrawing(wave, 30), 0) << "frames of a still trace";
  host.NoteOff(60);
}

TEST_F(WaveDisplay, GrainsMixedIntoATableShowItAsASoundWithItsLiveGrains) {
  OscWaveDisplay& wave = Wave(0);
  Set(kOscIds.wave[0], kGenesisWave);
  user.Frame(33);
  EXPECT_FALSE(wave.InSampleView());
  Set(kOscIds.granularMix[0], 0.5);
  user.Frame(33);
  ASSERT_TRUE(wave.InSampleView()) << "a granular mix shows the table as a sound with markers";
  EXPECT_TRUE(wave.Grains().dots.empty()) << "nothing plays yet";
  const std::string before = wave.Title();
  user.Click(wave.NextArrow().Centre());
  EXPECT_NE(wave.Title(), before) << "a table is still stepped through the library";
  Set(kOscIds.wave[0], kGenesisWave);

  host.NoteOn(60);
  PlayFrames(20);
  ASSERT_FALSE(wave.Grains().dots.empty()) << "the sounding grains are drawn";
  for (const GrainDot& grain : wave.Grains().dots) {
    EXPECT_GE(grain.position, 0);
    EXPECT_LE(grain.position, 1);
  }
  Set(kOscIds.level[0], 0);
  PlayFrames(2);
  EXPECT_TRUE(wave.Grains().dots.empty()) << "an oscillator nobody hears shows no grains";
}

}  // namespace
