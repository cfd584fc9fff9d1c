// The SAMPLER page in a whole editor, driven through the scene's own event path.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>

#include "editor/editor.h"
#include "editor/links/param_edits.h"
#include "editor/sampler/expression_sections.h"
#include "editor/sampler/sample_view.h"
#include "editor/sampler/sampler_section.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "files/audio/audio_file.h"
#include "files/audio/wav_writer.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/instrument_fixtures.h"
#include "support/library_fixture.h"
#include "support/measure.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;
using editor::SampleMarker;
using editor::SampleSection;

/// Four decaying tones, half a second apart after a short silence: a small drum loop of 2.2 s.
DecodedAudio Loop() {
  DecodedAudio audio;
  audio.sampleRate = 44100;
  audio.left.assign(97020, 0);
  const double hz[] = {440, 660, 880, 550};
  for (int hit = 0; hit < 4; ++hit) {
    const int first = 4410 + hit * 22050;
    for (int i = first; i < std::ssize(audio.left); ++i) {
      const double t = (i - first) / 44100.0;
      audio.left[i] += static_cast<float>(0.6 * std::exp(-t * 12) * std::sin(2 * std::numbers::pi * hz[hit] * t));
    }
  }
  return audio;
}

class SamplerPage : public test::LibraryFixture {
 protected:
  SamplerPage() {
    // Only the sampler is heard.
    host.Set({{kOsc1Level, 0}, {kSampLevel, 1}, {kSampFine, 0}});
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  SampleSection& Section() {
    for (const auto& section : editor->Controls().pages.Page(PageKind::Sampler).Sections())
      if (auto* sample = dynamic_cast<SampleSection*>(section.get())) return *sample;
    throw std::logic_error("no sample section");
  }
  editor::SampleView& View() { return *Section().View(); }
  /// Runs the idle ticks and frames until the loads have ended and the window has heard of them.
  void Settle() {
    for (int i = 0; i < 400; ++i) {
      host.Context().FireTimers();
      user.Frame();
      if (!Synth().Audio().Conditions().pendingLoadJobs.InUse() && i > 3) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    host.Context().FireTimers();
    user.Frame();
  }
  std::string WriteLoop() {
    const std::string path = folder / "loop.wav";
    EXPECT_TRUE(WriteWavFile(path, Loop(), WavDepth::Float32));
    return path;
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  test::TempFolder folder;
};

TEST_F(SamplerPage, NoTwoControlsOverlapAndEachTakesItsOwnClickInBothModes) {
  ui::Scene& scene = editor->GetScene();
  for (const int mode : {editor::SamplerTabs::kEdit, editor::SamplerTabs::kPerform}) {
    user.Click(Section().Tabs().TabCell(mode).Centre());
    ASSERT_EQ(editor->Context().State<editor::SamplerTabs>().mode, mode);
    std::vector<ui::Control*> shown;
    for (const auto& control : editor->Controls().pages.Page(PageKind::Sampler).Children())
      if (!control->IsHidden() && !control->Bounds().IsEmpty() && !dynamic_cast<editor::Panel*>(control.get()))
        shown.push_back(control.get());
    ASSERT_GT(shown.size(), mode == editor::SamplerTabs::kEdit ? 30u : 70u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(editor::kPageRect.Contains(shown[i]->Bounds())) << i;
      EXPECT_EQ(scene.ControlAt(shown[i]->Bounds().Centre()), shown[i]) << mode << ": " << i;
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->Bounds().Intersects(shown[j]->Bounds())) << mode << ": " << i << " / " << j;
    }
  }
}

TEST_F(SamplerPage, AnOscillatorIsEitherTheGranularOrTheUnisonTarget) {
  ui::Control& page = editor->Controls().pages.Page(PageKind::Sampler);
  const auto choose = [&](ParamId id, int row) {
    user.Click(*page.FindByParam(id));
    auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
    ASSERT_NE(list, nullptr);
    user.Click(list->RowRect(row).Centre());
  };
  choose(kSampUnisonOsc, 2);
  EXPECT_EQ(Synth().Params().GetInt(kSampUnisonOsc), 2);
  choose(kSampGranularOsc, 2);
  EXPECT_EQ(Synth().Params().GetInt(kSampGranularOsc), 2);
  EXPECT_EQ(Synth().Params().GetInt(kSampUnisonOsc), 0) << "oscillator 2 went to the granular engine";
  choose(kSampUnisonOsc, 0);
  EXPECT_EQ(Synth().Params().GetInt(kSampGranularOsc), 2) << "Off frees nothing";
}

TEST_F(SamplerPage, ADroppedSampleShowsAndItsMarkersAreDraggedOntoTheirParameters) {
  EXPECT_TRUE(View().Outline().Empty());
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_FALSE(View().Outline().Empty());
  EXPECT_EQ(View().Outline().frames, 97020);
  EXPECT_EQ(View().Name(), "loop.wav");
  EXPECT_TRUE(Synth().Params().GetBool(kSamplerOn)) << "a loaded sample is heard";

  // The start marker sits at the left edge; dragged to the middle it moves "Samp Start" there.
  const float startX = View().MarkerX(SampleMarker::Start);
  const float middle = View().Bounds().Centre().x;
  const float y = View().Bounds().Centre().y;
  user.Drag({startX + 1, y}, {middle, y});
  EXPECT_NEAR(Synth().Params().GetNormalized(kSampStart), 0.5, 0.02);
  // The end cannot be dragged before the start.
  user.Drag({View().MarkerX(SampleMarker::End) - 1, y}, {View().Bounds().left + 20, y});
  EXPECT_NEAR(Synth().Params().GetNormalized(kSampEnd), Synth().Params().GetNormalized(kSampStart), 1e-6);
  user.Click(*Section().Button("Undo"));
  EXPECT_EQ(View().Message(), "Nothing to undo");

  // The preview's playhead moves while it plays and goes when it stops.
  user.Click(*Section().Button("Play"));
  host.RenderSeconds(0.3);
  user.Frame();
  user.Frame();
  EXPECT_GT(View().Playhead(), 0);
  user.Click(*Section().Button("Stop"));
  host.RenderSeconds(0.05);
  user.Frame();
  user.Frame();
  EXPECT_EQ(View().Playhead(), -1);
}

TEST_F(SamplerPage, EditsAndSlicesRunFromTheButtonsAndClearEmptiesTheSampler) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_FALSE(View().Outline().Empty());
  const float before = View().Outline().high[0];
  user.Click(*Section().Button("Normalize"));
  Settle();
  EXPECT_GT(View().Outline().Range(0, 1).second, 0.95f) << before;
  user.Click(*Section().Button("Undo"));
  Settle();
  EXPECT_LT(View().Outline().Range(0, 1).second, 0.8f);

  user.Click(*Section().Button("Slice Hits"));
  Settle();
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  // The pieces play from the keys, from C2 up.
  const double heard[] = {440, 660, 880, 550};
  for (int piece = 0; piece < 4; ++piece) {
    EXPECT_NEAR(test::StrongestHz(host.Play(36 + piece, 0.2).left), heard[piece], 3) << piece;
    host.RenderSeconds(2);
  }
  // With "SLICE" on the view shows the pieces, and a click plays the one under it.
  EXPECT_FALSE(View().ShowsPieces());
  user.Click(*editor->Controls().pages.Page(PageKind::Sampler).FindByParam(kSampSliceMode));
  user.Frame();
  ASSERT_TRUE(View().ShowsPieces());
  ASSERT_EQ(View().Pieces().size(), 4u);
  const ui::Rect area = View().Bounds().Inset(4);
  const float third = area.left + area.Width() * (View().Pieces()[2].first + 2000.0f) / View().Outline().frames;
  user.Click({third, area.Centre().y});
  EXPECT_EQ(View().SelectedPiece(), 2);
  EXPECT_EQ(Synth().Editing().Previews().Playing(), SamplePreviews::Kind::Piece);
  EXPECT_EQ(View().MarkerAt(View().MarkerX(SampleMarker::Start)), SampleMarker::None);
  user.Click(*Section().Button("Slice 16"));
  Settle();
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), editor::kEqualPieces);

  user.Click(*Section().Button("CLEAR"));
  Settle();
  EXPECT_TRUE(View().Outline().Empty());
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  EXPECT_EQ(View().Name(), "(no sample)");
}

TEST_F(SamplerPage, AClearRefusedWhileALoadRunsChangesNothing) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Click(*Section().Button("Slice Hits"));
  Settle();
  ASSERT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  {
    const UseCount::Use load = Synth().Audio().Conditions().pendingLoadJobs.Begin();
    user.Click(*Section().Button("CLEAR"));
    EXPECT_EQ(View().Message(), "A load is under way: nothing was cleared");
  }
  Settle();
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  EXPECT_FALSE(View().Outline().Empty());
}

TEST_F(SamplerPage, PlaysEachKindOfInstrumentDroppedOnTheView) {
  const std::string wav = WriteLoop();
  const struct {
    std::string name, contents;
  } files[] = {
      {"kit.sfz", "<region> sample=loop.wav lokey=0 hikey=127 pitch_keycenter=60\n"},
      {"kit.dspreset",
       "<DecentSampler><groups><group><sample path=\"loop.wav\" rootNote=\"60\" loNote=\"0\" hiNote=\"127\"/>"
       "</group></groups></DecentSampler>"},
      {"kit.sf2", test::SoundFont()},
  };
  for (const auto& file : files) {
    user.Drop({folder.Write(file.name, file.contents)}, View().Bounds().Centre());
    Settle();
    EXPECT_FALSE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty()) << file.name;
    if (!file.name.ends_with(".sf2")) {
      EXPECT_NEAR(test::StrongestHz(host.Play(60, 0.2).left), 440, 3) << file.name;
      EXPECT_FALSE(View().Outline().Empty()) << file.name;
    }
    host.RenderSeconds(3);
  }
}

TEST_F(SamplerPage, TheStartMarkerIsHeardWhereItWasDraggedTo) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_FALSE(View().Outline().Empty());
  EXPECT_NEAR(test::StrongestHz(host.Play(60, 0.2).left), 440, 3);
  // The second hit begins 0.6 s into the 2.2 s loop.
  const ui::Rect area = View().Bounds().Inset(4);
  const float y = area.Centre().y;
  user.Drag({View().MarkerX(SampleMarker::Start) + 1, y}, {area.left + 0.3f * area.Width(), y});
  host.RenderSeconds(0.3);
  EXPECT_NEAR(test::StrongestHz(host.Play(60, 0.2).left), 660, 3);
}

TEST_F(SamplerPage, ChopsLiveFromTheComputerKeyboard) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Click(*Section().Button("Chop"));
  ASSERT_TRUE(Synth().Editing().Chop().IsLiveChopActive()) << View().Message();
  EXPECT_EQ(Section().Button("Chop Done"), Section().Button("Chop Done"));
  for (int tap = 0; tap < 3; ++tap) {
    host.RenderSeconds(0.5);
    EXPECT_TRUE(user.PressKey(ui::Key('a'))) << tap;
  }
  EXPECT_EQ(Synth().Editing().Chop().Taps().size(), 3u);
  ASSERT_NE(Section().Button("Chop Done"), nullptr);
  user.Click(*Section().Button("Chop Done"));
  Settle();
  EXPECT_FALSE(Synth().Editing().Chop().IsLiveChopActive());
  EXPECT_GE(Synth().Editing().Slices().SliceCount(), 3);
  EXPECT_FALSE(user.PressKey(ui::Key('a'))) << "the key plays again once live chop ended";
}

TEST_F(SamplerPage, SavesAPresetAndAnSfzKitAndLoadsThemBackAfterAClear) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  const test::StereoAudio before = host.Play(60, 0.3);
  ASSERT_GT(test::Peak(before.left), 0.1);
  for (const std::string name : {"kit.kvp", "kit.sfz"}) {
    user.Click(*Section().Button(name.ends_with(".kvp") ? "Save" : "Save SFZ"));
    user.ChoosePath(folder / name);
    ASSERT_FALSE(platform::IsMissing(folder / name)) << View().Message();
    user.Click(*Section().Button("CLEAR"));
    Settle();
    host.RenderSeconds(3);  // the effects' tails of the last note
    EXPECT_LT(test::Peak(host.Play(60, 0.3).left), 1e-3) << name;
    user.Click(*Section().Button("Load"));
    user.ChoosePath(folder / name);
    Settle();
    const test::StereoAudio after = host.Play(60, 0.3);
    EXPECT_NEAR(test::StrongestHz(after.left), 440, 3) << name;
    EXPECT_NEAR(test::Peak(after.left), test::Peak(before.left), 0.02) << name;
  }
}

TEST_F(SamplerPage, LoadsAnImpulseResponseForTheSamplerFromPerform) {
  user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kPerform).Centre());
  editor::ExpressionSections* sections = nullptr;
  for (const auto& section : editor->Controls().pages.Page(PageKind::Sampler).Sections())
    if (auto* found = dynamic_cast<editor::ExpressionSections*>(section.get())) sections = found;
  ASSERT_NE(sections, nullptr);
  ui::Control& loadIr = *sections->Controls(editor::ExpressionSections::kFilterAndFx).back();
  ASSERT_FALSE(loadIr.IsHidden());

  user.Click(loadIr);
  user.ChoosePath(folder.Write("junk.wav", "not a sound"));
  Settle();
  EXPECT_EQ(Synth().Engine().Inputs().samplerImpulse.Stored(), nullptr);

  DecodedAudio room;
  room.left.assign(300000, 0);
  room.left[0] = 1;
  ASSERT_TRUE(WriteWavFile(folder / "room.wav", room, WavDepth::Float32));
  user.Click(loadIr);
  user.ChoosePath(folder / "room.wav");
  Settle();
  const auto stored = Synth().Engine().Inputs().samplerImpulse.Stored();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->left.size(), std::size_t{ImpulseResponse::kMaxFrames});
  EXPECT_TRUE(Synth().Params().GetBool(kIr));
}

}  // namespace
