#include "editor/zones/pad_grid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/instruments/instrument_browser.h"
#include "editor/keys/mini_keys.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/page_kind.h"
#include "editor/shell/pages.h"
#include "editor/shell/shell_rig.h"
#include "editor/theme/palette.h"
#include "editor/zones/pad_settings.h"
#include "editor/zones/zone_selection.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "files/library/wavetable_library.h"
#include "model/note_names.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

using editor::PadGeometry;
using editor::PadSettings;

TEST(PadSettings, TextReadsAndWritesEveryField) {
  EXPECT_EQ(editor::FormatPadSettings({}), "");
  EXPECT_EQ(editor::ParsePadSettings(""), PadSettings{});
  const PadSettings shown = editor::ParsePadSettings("1");
  EXPECT_TRUE(shown.showPads);
  EXPECT_EQ(shown.padsPerBank, 16);
  EXPECT_EQ(shown.notes, PadSettings::DefaultNotes());
  EXPECT_TRUE(shown.velocityByHeight);
  EXPECT_EQ(editor::ParsePadSettings("0,24").padsPerBank, 16);
  EXPECT_EQ(editor::ParsePadSettings("0,32").padsPerBank, 32);
  // Notes are held to 0..127, and missing ones keep their default.
  const PadSettings notes = editor::ParsePadSettings("0,16,300,-5,0,x");
  EXPECT_EQ(notes.notes[0], 127);
  EXPECT_EQ(notes.notes[1], 0);
  EXPECT_EQ(notes.notes[2], 0);
  EXPECT_EQ(notes.notes[3], 0);
  EXPECT_EQ(notes.notes[4], 40);

  PadSettings changed;
  changed.padsPerBank = 32;
  changed.notes[91] = 5;
  changed.velocityByHeight = false;
  const std::string text = editor::FormatPadSettings(changed);
  EXPECT_TRUE(text.starts_with("0,32,36,37,"));
  EXPECT_TRUE(text.ends_with(",0"));
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 130);
  EXPECT_EQ(editor::ParsePadSettings(text), changed);
}

TEST(PadSettings, DefaultNotesRunFromC2AndWrap) {
  const auto notes = PadSettings::DefaultNotes();
  EXPECT_EQ(notes[0], 36);
  EXPECT_EQ(notes[91], 127);
  EXPECT_EQ(notes[92], 0);
  EXPECT_EQ(editor::PadName(0, 16), "A01");
  EXPECT_EQ(editor::PadName(31, 16), "B16");
  EXPECT_EQ(editor::PadName(33, 32), "B02");
}

TEST(PadGeometry, PadsFillTheStripInOneOrTwoRows) {
  // 16 pads of 60 x 94 in a strip 1041 x 100, 3 px apart after the bank column.
  const PadGeometry one{{0, 0, 1041, 100}, 16};
  EXPECT_EQ(one.Pad(0), ui::Rect(33, 3, 93, 97));
  EXPECT_EQ(one.Pad(15), ui::Rect(33 + 15 * 63, 3, 93 + 15 * 63, 97));
  EXPECT_EQ(one.PadAt({40, 50}), 0);
  EXPECT_EQ(one.PadAt({94, 50}), -1);  // in a gap
  EXPECT_EQ(one.PadAt({10, 50}), -1);  // on the bank column
  const PadGeometry two{{0, 0, 1041, 100}, 32};
  EXPECT_EQ(two.Pad(0).bottom, 97);  // pads 1..16 below
  EXPECT_EQ(two.Pad(16).bottom, 97 - 45.5f - 3);
  EXPECT_EQ(two.PadAt({40, 10}), 16);
}

TEST(PadGeometry, VelocityRisesWithTheHeightOfTheClick) {
  const ui::Rect pad{0, 100, 50, 200};
  const struct {
    float y;
    int velocity;
  } cases[] = {{200, 40}, {175, 70}, {150, 100}, {100, 127}, {90, 127}, {260, 40}};
  for (const auto& c : cases) EXPECT_EQ(editor::PadVelocityAt(pad, c.y, true), c.velocity) << c.y;
  EXPECT_EQ(editor::PadVelocityAt(pad, 100, false), 100);
  EXPECT_EQ(editor::PadVelocityAt({0, 0, 50, 1}, 0, true), 100);
}

class PadGridTest : public test::ShellRig {
 protected:
  void SetUp() override {
    pads = Controls().keyboard.pads;
    ASSERT_NE(pads, nullptr);
    pads->SetSettings({});
    editor::ShowPadsOrKeys(editor->GetScene().Root(), true);
    user->Frame();
  }
  void TearDown() override { (void)Synth().UserPreferences().Stored().Set(preference::kPads, ""); }
  ui::Point PadPoint(int pad, float heightShare) const {
    const ui::Rect r = pads->Geometry().Pad(pad);
    return {r.CentreX(), r.bottom - heightShare * r.Height()};
  }
  int AddZone(int low, int high, float velLow = 0, float velHigh = 1) {
    kvnode::Zone z;
    z.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(4410, 0.25f));
    z.lowKey = low, z.highKey = high, z.velLow = velLow, z.velHigh = velHigh, z.rootKey = low;
    const int index = Synth().Engine().Inputs().sampler.AddZone(z);
    host.Idle();
    return index;
  }
  /// A zone on `key` alone that plays a tone of about 440 Hz.
  void AddToneZone(int key) {
    std::vector<float> tone(4410);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.0627f);
    kvnode::Zone toned;
    toned.sample = std::make_shared<const kvnode::SampleBlock>(tone);
    toned.lowKey = toned.highKey = toned.rootKey = key;
    Synth().Engine().Inputs().sampler.AddZone(toned);
    host.Idle();
  }
  float LastVelocity() { return Synth().GetPerformance().LastNote().velocity.Get(); }

  editor::PadGrid* pads = nullptr;
};

class PadsOrKeys : public test::ShellRig {
 protected:
  // The header's DSP reading is the wall time that each block took: held still, so that only the button moves what
  // the window shows.
  void SetUp() override {
    editor->Context().Links().quality.loadPercent = [] { return 2.0f; };
  }
  void TearDown() override { (void)Synth().UserPreferences().Stored().Set(preference::kPads, ""); }
  // The sampler page's instrument browser lists its folder on a thread of its own, anew with each rebuild of the page:
  // on a loaded machine its rows come in many frames later, and they are the browser's own change, not the button's.
  void WaitForTheInstrumentsListed() {
    for (editor::InstrumentBrowser* browser : editor->GetScene().Root().All<editor::InstrumentBrowser>()) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!browser->List().Done() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        user->Frame();
      }
      ASSERT_TRUE(browser->List().Done()) << "the instrument browser never listed its folder";
    }
  }
};

// The sampler page's "Show Pads" button, pressed by the pointer, puts the pads in the keys' place and the keys back:
// only the keyboard's row and the button are drawn again, and the window then shows as drawn whole, in every theme and
// at both scales.
TEST_F(PadsOrKeys, TheButtonDrawsOnlyTheKeyboardsRowAndItself) {
  ui::Scene& scene = editor->GetScene();
  const KeyboardStrip& strip = Controls().keyboard;
  ASSERT_TRUE(strip.keys && strip.pads);
  Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
  for (int frame = 0; frame < 30; ++frame) user->Frame();
  const ui::Control* button = scene.Root().FindByTag(editor::TagOf(editor::ControlTag::ShowPadsButton));
  ASSERT_NE(button, nullptr);
  const ui::Rect row = strip.keys->DrawArea().Union(strip.pads->DrawArea());
  const float allowed = row.Width() * row.Height() + button->DrawArea().Width() * button->DrawArea().Height();
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    for (int theme = 0; theme < editor::kThemeCount; ++theme) {
      editor->Context().SetPalette(editor::Palette(editor::LookSettings{.theme = theme}));
      user->Wait(300);
      WaitForTheInstrumentsListed();
      for (const bool pads : {true, false}) {
        const std::string step = std::to_string(scale) + ", " + std::string(editor::ThemeName(theme)) +
                                 (pads ? ", pads shown" : ", keys shown");
        (void)user->Screenshot();
        user->Click(*button);
        EXPECT_EQ(strip.pads->IsVisible(), pads) << step;
        EXPECT_NE(strip.keys->IsVisible(), pads) << step;
        EXPECT_LE(user->MarkedArea(), allowed) << step;
        EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << step;
      }
    }
  }
}

TEST_F(PadGridTest, PadsTakeTheKeysPlaceAndTheChoiceIsStored) {
  EXPECT_TRUE(pads->IsVisible());
  EXPECT_FALSE(Controls().keyboard.keys->IsVisible());
  EXPECT_TRUE(Synth().UserPreferences().Stored().Get(preference::kPads).starts_with("1,16,36,37,"));
  user->Screenshot("pads-shown");
  user->RightClick(PadPoint(3, 0.5f));
  user->ChooseMenuItem({"Show Keyboard"});
  EXPECT_FALSE(pads->IsVisible());
  EXPECT_TRUE(Controls().keyboard.keys->IsVisible());
  EXPECT_EQ(Synth().UserPreferences().Stored().Get(preference::kPads), "");
}

TEST_F(PadGridTest, APadPlaysItsNoteWithTheVelocityOfTheClickHeightUntilReleased) {
  const struct {
    float share;
    int velocity;
  } cases[] = {{0.02f, 42}, {0.5f, 100}, {0.98f, 126}};
  for (const auto& c : cases) {
    user->Press(PadPoint(2, c.share));
    EXPECT_TRUE(HeldKeys().test(38)) << c.share;
    EXPECT_NEAR(LastVelocity() * 127, c.velocity, 1.5) << c.share;
    user->Release();
    EXPECT_TRUE(HeldKeys().none());
  }
  user->RightClick(PadPoint(0, 0.5f));
  user->ChooseMenuItem({"Velocity by Click Height"});
  user->Press(PadPoint(0, 0.05f));
  EXPECT_TRUE(HeldKeys().test(36));
  EXPECT_NEAR(LastVelocity() * 127, 100, 1);
  user->Release();
}

TEST_F(PadGridTest, BanksStepWithTheColumnAndTheWheelAndLetGoOfAHeldPad) {
  const ui::Rect column = pads->Geometry().BankColumn();
  user->Click({column.CentreX(), column.bottom - 3});
  EXPECT_EQ(pads->Bank(), 1);
  user->Press(PadPoint(0, 0.5f));
  EXPECT_TRUE(HeldKeys().test(52));
  user->Wheel(PadPoint(5, 0.5f), 1);  // a bank down lets go of the pad
  EXPECT_EQ(pads->Bank(), 0);
  EXPECT_TRUE(HeldKeys().none());
  user->Release();
  user->RightClick(column.Centre());
  user->ChooseMenuItem({"Bank E  (pads 65-80)"});
  EXPECT_EQ(pads->Bank(), 4);
  user->RightClick(PadPoint(0, 0.5f));
  user->ChooseMenuItem({"32 Pads"});
  EXPECT_EQ(pads->Bank(), 3);  // 32 pads make 4 banks
  user->RightClick(PadPoint(1, 0.5f));
  user->ChooseMenuItem({"Pad 98 Note", "Octave -1", "C-1"});
  EXPECT_EQ(pads->Settings().notes[97], 0);
  user->Press(PadPoint(1, 0.5f));
  EXPECT_TRUE(HeldKeys().test(0));
  user->Release();
  user->Screenshot("pads-32");
}

TEST_F(PadGridTest, APadSelectsItsZoneAndTheTopVelocityFindsTheZoneThatReachesIt) {
  AddZone(30, 50, 0, 0.5f);
  const int loud = AddZone(36, 36, 0.5f, 1);
  user->Press(PadPoint(0, 1.0f - 1e-3f));
  user->Release();
  EXPECT_EQ(editor->Context().State<editor::ZoneSelection>().Valid(&Synth().Editing()), loud);
}

// A pad chosen selects its zone as a click in the zone matrix does: what shows the choice is drawn again (the pads, the
// matrix, its line of the chosen zone's fields, the sample view), not the whole window, which then shows as drawn
// whole.
TEST_F(PadGridTest, ChoosingAPadsZoneDrawsOnlyWhatShowsTheChoice) {
  ui::Scene& scene = editor->GetScene();
  Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
  const int first = AddZone(36, 36), second = AddZone(37, 37);
  for (int frame = 0; frame < 30; ++frame) user->Frame();
  const auto area = [&](editor::ControlTag tag) {
    const ui::Rect r = scene.Root().FindByTag(editor::TagOf(tag))->DrawArea();
    return r.Width() * r.Height();
  };
  // The zone matrix's panel holds the matrix and the chosen zone's line above it.
  const ui::Control* matrix = scene.Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix));
  ASSERT_NE(matrix, nullptr);
  const float allowed = area(editor::ControlTag::PadGrid) + area(editor::ControlTag::SampleView) +
                        2 * area(editor::ControlTag::ZoneMatrix);
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    user->Wait(300);
    for (const auto& [pad, zone] : {std::pair{1, second}, std::pair{0, first}}) {
      const std::string step = std::to_string(scale) + ", pad " + std::to_string(pad);
      (void)user->Screenshot();
      user->Click(PadPoint(pad, 0.5f));
      for (int frame = 0; frame < 3; ++frame) user->Frame();
      EXPECT_EQ(editor->Context().State<editor::ZoneSelection>().Valid(&Synth().Editing()), zone) << step;
      EXPECT_LE(user->MarkedArea(), allowed) << step;
      EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << step;
    }
  }
}

TEST_F(PadGridTest, DraggingAPadOutTakesItsSoundAsAWavFile) {
  AddZone(36, 36);
  Synth().Editing().Exports().GetPadExportFolder();
  const ui::Point from = PadPoint(0, 0.5f);
  user->Drag(from, {from.x, pads->Geometry().Pad(0).top - 9});
  EXPECT_TRUE(HeldKeys().none());
  ASSERT_EQ(user->desktop.draggedFiles.size(), 1u);
  const std::filesystem::path first = platform::ToPath(user->desktop.draggedFiles[0]);
  EXPECT_EQ(first.filename().string().substr(first.filename().string().size() - 8), "_A01.wav");
  EXPECT_TRUE(std::filesystem::exists(first));
  user->Drag(from, {from.x, pads->Geometry().Pad(0).top - 9});
  ASSERT_EQ(user->desktop.draggedFiles.size(), 2u);
  EXPECT_TRUE(user->desktop.draggedFiles[1].ends_with("_A01_2.wav"));
  std::filesystem::remove(first);
  std::filesystem::remove(platform::ToPath(user->desktop.draggedFiles[1]));
}

// Each file action of a pad's menu says nothing failed when it is done, and why when it cannot be done: here because
// the folders it writes to lie under a file.
TEST_F(PadGridTest, APadsFileActionsSayWhyOnlyWhenTheyFail) {
  AddZone(36, 36);
  const test::TempFolder scratch;
  const std::string blocked = scratch.Write("blocked", "");
  Preferences& preferences = Synth().UserPreferences().Stored();
  const std::string library = platform::EnvironmentValue("KVX_LIBRARY_DIR").value_or("");
  const std::string wavetables = preferences.Get(preference::kWavetables);
  const kvnode::EngineInputs& inputs = Synth().Engine().Inputs();
  const std::string kNotCopied = "This pad could not be copied.";
  const struct {
    std::vector<std::string> item;
    std::string failure;
    std::function<bool()> done;
  } cases[] = {
      {{"Export Pad as WAV..."},
       "The pad could not be saved as a WAV file.",
       [&] { return std::filesystem::exists(platform::ToPath(scratch / "pad.wav")); }},
      {{"Copy Pad to", "OSC 1 (Sample)"}, kNotCopied, [&] { return inputs.oscSamples[0].Latest() != nullptr; }},
      {{"Copy Pad to", "OSC 2 (Wavetable)"},
       kNotCopied,
       [&] { return Synth().Params().GetInt(kOscIds.wave[1]) >= kFirstFileWave; }},
      {{"Copy Pad to", "Mini Sampler"}, kNotCopied, [&] { return inputs.noiseSample.Latest() != nullptr; }},
      {{"Save Pad to Wavetable Library"}, "The pad could not be saved to the wavetable library.", [] { return true; }},
  };
  for (const bool fails : {true, false}) {
    test::SetEnvironment("KVX_LIBRARY_DIR", fails ? blocked + "/Library" : library);
    ASSERT_TRUE(preferences.Set(preference::kWavetables, fails ? blocked + "/Wavetables" : wavetables));
    for (const auto& c : cases) {
      user->RightClick(PadPoint(0, 0.5f));
      user->ChooseMenuItem(c.item);
      if (user->OpenChooser()) user->ChoosePath(fails ? blocked + "/pad.wav" : scratch / "pad.wav");
      while (Synth().Sound().Jobs().AnyPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      host.Idle();
      const std::string said = user->MessageText();
      if (fails) {
        EXPECT_EQ(said, c.failure) << c.item.back();
      } else {
        EXPECT_TRUE(said.empty() || said.starts_with("Saved to the wavetable library"))
            << c.item.back() << ": " << said;
        EXPECT_TRUE(c.done()) << c.item.back();
      }
      if (!said.empty()) user->AnswerMessage(ui::Answer::Ok);
    }
  }
}

// At a full wavetable library the pad's menu writes no table that the library would leave out, and its message says
// why; the oscillator keeps its wave.
TEST_F(PadGridTest, AtAFullWavetableLibraryAPadBecomesNoTableAndTheMessageSaysWhy) {
  // Pad 6: a pad whose table no other test has written, as the list keeps the keys it knew for as long as it lives.
  AddZone(41, 41);
  const test::TempFolder full;
  Preferences& preferences = Synth().UserPreferences().Stored();
  const std::string wavetables = preferences.Get(preference::kWavetables);
  ASSERT_TRUE(preferences.Set(preference::kWavetables, full.Path()));
  // The files that the list knew keep their indices, lost or not.
  WavetableLibrary& library = Synth().Wavetables();
  library.RebuildEntries();
  for (int i = library.Count(); i < kMaxLibraryWaves; ++i)
    full.Write("Full/t" + std::to_string(10000 + i) + ".wav", "");
  library.RebuildEntries();
  ASSERT_FALSE(library.HasRoomFor("Pads/A06.wav"));
  const std::string why = "\n\nThe wavetable library is full: it holds at most 2048 waves, built-in ones included.";
  const struct {
    std::vector<std::string> item;
    std::string said;
  } cases[] = {
      {{"Copy Pad to", "OSC 2 (Wavetable)"}, "This pad could not be copied." + why},
      {{"Save Pad to Wavetable Library"}, "The pad could not be saved to the wavetable library." + why},
  };
  const int wave = Synth().Params().GetInt(kOscIds.wave[1]);
  for (const auto& c : cases) {
    user->RightClick(PadPoint(5, 0.5f));
    user->ChooseMenuItem(c.item);
    host.Idle();
    EXPECT_EQ(user->MessageText(), c.said) << c.item.back();
    user->AnswerMessage(ui::Answer::Ok);
    EXPECT_FALSE(std::filesystem::exists(platform::ToPath(full / "Pads"))) << c.item.back();
  }
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[1]), wave);
  EXPECT_EQ(library.LeftOut(), 0);
  EXPECT_EQ(library.Count(), kMaxLibraryWaves);
  ASSERT_TRUE(preferences.Set(preference::kWavetables, wavetables));
}

// A pad copied into an oscillator or the mini sampler is what that plays from then on, as a file dropped on it would
// be: Init's note falls silent once oscillator 1 plays a silent pad's sample, and sounds again once it plays a tone
// pad's table.
TEST_F(PadGridTest, APadCopiedToAnOscillatorOrTheMiniSamplerIsWhatItPlays) {
  kvnode::Zone silent;
  silent.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(4410, 0.0f));
  silent.lowKey = silent.highKey = silent.rootKey = 36;
  Synth().Engine().Inputs().sampler.AddZone(silent);
  AddToneZone(37);
  const auto copy = [&](int pad, const std::string& target) {
    user->RightClick(PadPoint(pad, 0.5f));
    user->ChooseMenuItem({"Copy Pad to", target});
    while (Synth().Sound().Jobs().AnyPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    host.Idle();
    EXPECT_EQ(user->MessageText(), "") << target;
  };
  const auto heard = [&] { return test::Rms(host.Play(60, 0.3, 0.2).left); };
  const ParamValues& params = Synth().Params();
  ASSERT_GT(heard(), 0.01);

  copy(0, "OSC 1 (Sample)");
  EXPECT_EQ(params.GetInt(kOscIds.source[0]), 1) << "Sample";
  EXPECT_LT(heard(), 1e-4);
  copy(1, "OSC 1 (Wavetable)");
  EXPECT_EQ(params.GetInt(kOscIds.source[0]), 0) << "Wavetable";
  EXPECT_GE(params.GetInt(kOscIds.wave[0]), kFirstFileWave);
  EXPECT_GT(heard(), 0.01);
  copy(1, "Mini Sampler");
  EXPECT_EQ(params.GetInt(kNoiseType), 11) << "Sample";
}

// A pad copied from the sampler page draws only the menu's place there, and the voice page then shows the copy as it
// shows when drawn whole: the oscillator's source and wave, the mini sampler's noise type.
TEST_F(PadGridTest, APadCopiedFromTheSamplerPageShowsOnTheVoicePageAsDrawnWhole) {
  ui::Scene& scene = editor->GetScene();
  AddToneZone(36);
  const float window = scene.Bounds().Width() * scene.Bounds().Height();
  for (const char* target : {"OSC 1 (Sample)", "OSC 2 (Wavetable)", "Mini Sampler"}) {
    Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
    for (int frame = 0; frame < 30; ++frame) user->Frame();
    user->RightClick(PadPoint(0, 0.5f));
    (void)user->Screenshot();
    user->ChooseMenuItem({"Copy Pad to", target});
    while (Synth().Sound().Jobs().AnyPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    host.Idle();
    for (int frame = 0; frame < 10; ++frame) user->Frame();
    EXPECT_EQ(user->MessageText(), "") << target;
    EXPECT_LT(user->MarkedArea(), window / 2) << target;
    EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << target << " on the sampler page";
    Controls().pages.Show(editor::PageIndex(editor::PageKind::Voice));
    for (int frame = 0; frame < 30; ++frame) user->Frame();
    EXPECT_EQ(user->PixelsOffDrawnWhole(scene.Bounds()), 0) << target << " on the voice page";
  }
}

TEST_F(PadGridTest, APadHitHigherSoundsLouder) {
  kvnode::Zone z;
  std::vector<float> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.0627f);
  z.sample = std::make_shared<const kvnode::SampleBlock>(tone);
  z.lowKey = 0, z.highKey = 127, z.rootKey = 36;
  Synth().Engine().Inputs().sampler.AddZone(z);
  host.Idle();
  const auto level = [&](float share) {
    user->Press(PadPoint(0, share));
    const double rms = test::Rms(host.Render(8192).left);
    user->Release();
    host.Render(44100);  // the release dies away
    return rms;
  };
  const double soft = level(0.02f), loud = level(0.98f);
  EXPECT_GT(soft, 1e-4);
  EXPECT_GT(loud, 1.5 * soft);
}

TEST_F(PadGridTest, AtTheSmallestAndLargestScaleEachPadTakesItsOwnClick) {
  ui::Scene& scene = editor->GetScene();
  for (const float scale : {scene.ClampDrawScale(0), scene.ClampDrawScale(100)}) {
    scene.SetDrawScale(scale);
    user->Frame();
    for (const int pad : {0, 7, 15}) {
      EXPECT_EQ(scene.ControlAt(PadPoint(pad, 0.5f)), pads) << scale;
      user->Press(PadPoint(pad, 0.5f));
      EXPECT_TRUE(HeldKeys().test(36 + pad)) << scale << " " << pad;
      user->Release();
    }
    user->Screenshot("pads-scale-" + std::to_string(static_cast<int>(scale * 100)));
  }
}

TEST_F(PadGridTest, ClosingTheEditorLetsGoOfAHeldPad) {
  user->Press(PadPoint(4, 0.5f));
  ASSERT_TRUE(HeldKeys().test(40));
  user.reset();
  editor.reset();
  EXPECT_TRUE(HeldKeys().none());
}

}  // namespace
