#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "editor/browser/preset_browser.h"
#include "editor/editor.h"
#include "editor/editor_size.h"
#include "editor/header/preset_selector.h"
#include "editor/instruments/instrument_browser.h"
#include "editor/oscillator/noise_sample_slot.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/sampler/sample_view.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/widgets/knob_geometry.h"
#include "files/audio/audio_file.h"
#include "files/audio/wav_writer.h"
#include "files/state/matrix_state.h"
#include "files/wavetables/wavetable_file.h"
#include "model/effects/fx_sends.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_sources.h"
#include "model/tuning.h"
#include "platform/files.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"
#include "ui/canvas.h"

namespace {

using editor::PageKind;

constexpr int kLastDest = 788, kLastSource = 30, kLastFx = 40;

/// The id of a table whose name draws widest.
template <typename Id>
Id Widest(int last, const char* (*name)(Id)) {
  Id widest = static_cast<Id>(1);
  for (int id = 1; id <= last; ++id)
    if (ui::TextWidth(name(static_cast<Id>(id)), 10) > ui::TextWidth(name(widest), 10)) widest = static_cast<Id>(id);
  return widest;
}

class NameFit : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  ModRouteList& Routes() { return Synth().Engine().Inputs().routes; }
  /// Routes between the sources and destinations whose names and short names draw widest, and to the destination
  /// whose chip was first seen overrunning.
  void AddWidestRoutes() {
    Routes().AddMatrixSlot(Widest(kLastSource, ModSourceName), Widest(kLastDest, ModDestName), 0.5f);
    Routes().AddMatrixSlot(Widest(kLastSource, ModSourceShortName), Widest(kLastDest, ModDestShortName), -0.5f);
    for (int id = 1; id <= kLastDest; ++id)
      if (std::string(ModDestName(static_cast<ModDestId>(id))) == "Noise Sample Tune")
        Routes().AddMatrixSlot(ModSourceId::Lfo1, static_cast<ModDestId>(id), 0.5f);
    for (int i = 0; i < Routes().ModRouteCount(); ++i) {
      const ModRoute route = Routes().GetModRoute(i);
      for (const char* name : {ModSourceName(route.source), ModSourceShortName(route.source),
                               ModDestName(route.destination), ModDestShortName(route.destination)})
        names.insert(name);
    }
  }
  /// An instrument and its sample, both with long file names, dropped on the sample view.
  void LoadLongNamedInstrument() {
    DecodedAudio audio;
    audio.sampleRate = 44100;
    audio.left.assign(20000, 0.1f);
    const std::string sample = "Warm Analogue Pad With A Very Long Descriptive Name Recorded At Night Take 12.wav",
                      instrument = "Orchestral Strings Ensemble Sustain Long Legato Divisi Patch.sfz";
    ASSERT_TRUE(WriteWavFile(folder / sample, audio, WavDepth::Int16));
    folder.Write(instrument, "<region> sample=" + sample + " lokey=0 hikey=60\n<region> sample=" + sample +
                                 " lokey=61 hikey=127\n");
    names.insert(instrument);
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
    user.Frame();
    const ui::Control* view = nullptr;
    for (const ui::Control* control : editor->GetScene().Root().All())
      if (dynamic_cast<const editor::SampleView*>(control)) view = control;
    ASSERT_NE(view, nullptr);
    user.Drop({folder / instrument}, view->Bounds().Centre());
    FinishLoads();
    // The sampler's library lists the folder: the instrument, and a folder of a long name.
    const std::string subfolder = "Cinematic Percussion Hits And Risers Collection";
    folder.Write(subfolder + "/Impact.sfz", "<region> sample=../" + sample + "\n");
    names.insert(subfolder);
    editor::InstrumentBrowser* library = nullptr;
    for (ui::Control* control : editor->GetScene().Root().All())
      if (auto* found = dynamic_cast<editor::InstrumentBrowser*>(control)) library = found;
    ASSERT_NE(library, nullptr);
    library->List().OpenFolder(folder.Path());
    for (int i = 0; i < 400 && !library->List().Done(); ++i) {
      user.Frame(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    user.Frame();
  }
  /// A wavetable and a noise sample of long file names, dropped on the first oscillator's wave and on the noise slot.
  void LoadLongNamedVoiceFiles() {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
    user.Frame();
    editor::OscWaveDisplay* wave = nullptr;
    editor::NoiseSampleSlot* noise = nullptr;
    for (ui::Control* control : editor->GetScene().Root().All()) {
      if (auto* found = dynamic_cast<editor::OscWaveDisplay*>(control); found && !wave) wave = found;
      if (auto* found = dynamic_cast<editor::NoiseSampleSlot*>(control)) noise = found;
    }
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(noise, nullptr);
    const std::string table = "Glassy Formant Sweep Through Vowels Resynthesised From Choir Take 7";
    std::vector<float> frames(std::size_t{4} * 2048);
    for (std::size_t i = 0; i < frames.size(); ++i)
      frames[i] = static_cast<float>(i % 2048) / 1024.0f - 1 + static_cast<float>(i / 2048) * 0.01f;
    ASSERT_TRUE(WriteWavetableWav(folder / (table + ".wav"), frames));
    user.Drop({folder / (table + ".wav")}, wave->Body().Centre());
    names.insert(table);
    DecodedAudio audio;
    audio.sampleRate = 44100;
    audio.left.assign(20000, 0.1f);
    const std::string rain = "Heavy Rain On A Tin Roof Recorded Close With Distant Thunder Rolling In.wav";
    ASSERT_TRUE(WriteWavFile(folder / rain, audio, WavDepth::Int16));
    user.Drop({folder / rain}, noise->Bounds().Centre());
    names.insert(rain);
    FinishLoads();
  }
  /// Runs the idle ticks and frames until the loads have ended and the window has heard of them.
  void FinishLoads() {
    for (int i = 0; i < 400 && (i < 4 || Synth().Audio().Conditions().pendingLoadJobs.InUse()); ++i) {
      host.Context().FireTimers();
      user.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    host.Context().FireTimers();
    user.Frame();
  }
  template <typename Found>
  Found* FindFirst() {
    for (ui::Control* control : editor->GetScene().Root().All())
      if (auto* found = dynamic_cast<Found*>(control)) return found;
    return nullptr;
  }
  void SwitchEveryEffectOn() {
    for (int id = 0; id < kLastFx; ++id)
      if (const auto* sends = FindFxSends(static_cast<FxId>(id))) {
        Synth().EditParam(sends->masterSwitch, 1, ParamSource::Host);
        Synth().OnParamChangeUI(sends->masterSwitch, ParamSource::Host);
      }
  }
  /// Notes a name that is drawn whole, or cut to an ellipsis.
  void NoteName(const std::string& text) {
    constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    const std::string shown = text.ends_with(kEllipsis) ? text.substr(0, text.size() - kEllipsis.size()) : text;
    for (const std::string& name : names)
      if (name == text || (shown.size() >= 4 && shown != text && name.starts_with(shown))) drawnNames.insert(name);
  }
  /// Draws the shown page and lists every line of text drawn wider than its box; a box of no width aligns at a point.
  void Draw(const std::string& state, std::map<std::string, std::string>& overruns) {
    const ui::TextWatch watch([&](const ui::DrawnText& drawn) {
      const std::string text(drawn.text);
      NoteName(text);
      drawnTexts.insert(text);
      if (drawn.box.Width() <= 2) return;
      const float width = ui::TextWidth(text, drawn.size, drawn.font);
      char where[160];
      std::snprintf(where, sizeof where, "%s: %.1f wide in %.1f at %.0f, %.0f", state.c_str(), width, drawn.box.Width(),
                    drawn.box.left, drawn.box.top);
      if (width > drawn.box.Width() + 0.25f) overruns.emplace(text, where);
    });
    editor->GetScene().Root().SetDirty();
    (void)user.Screenshot();
  }

  /// Draws what `show` shows at each scale, with the standard and the larger labels.
  void DrawAtEveryScale(const std::function<std::string()>& show, std::map<std::string, std::string>& overruns) {
    for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale})
      for (const bool large : {false, true}) {
        editor->GetScene().SetDrawScale(scale);
        editor->GetScene().SetLargeLabels(large);
        const std::string what = show();
        user.Frame();
        Draw(what + " at " + std::to_string(scale) + (large ? " large" : ""), overruns);
      }
  }
  void ExpectNoOverrunAndEveryNameDrawn(const std::map<std::string, std::string>& overruns) {
    for (const auto& [text, where] : overruns) ADD_FAILURE() << "\"" << text << "\" " << where;
    for (const std::string& name : names) EXPECT_TRUE(drawnNames.contains(name)) << name << " is drawn nowhere";
  }

  std::set<std::string> names, drawnNames, drawnTexts;
  test::TempFolder folder;
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

// Routes between the widest source and destination names, an instrument, a sample, a wavetable and a noise sample of
// long file names, and every effect on: on every page, at the smallest, standard and largest scale, with the standard
// and the larger labels, no line of text is drawn wider than its chip, cell, row or box (a long name ends in an
// ellipsis), and every one of those names is drawn somewhere, whole or cut.
TEST_F(NameFit, NoNameRunsPastItsBoxOnAnyPageAtAnyScale) {
  AddWidestRoutes();
  LoadLongNamedVoiceFiles();
  LoadLongNamedInstrument();
  SwitchEveryEffectOn();
  std::map<std::string, std::string> overruns;
  for (PageKind kind : {PageKind::Voice, PageKind::Sampler, PageKind::Fx, PageKind::Matrix})
    DrawAtEveryScale(
        [&] {
          editor->Controls().pages.Show(editor::PageIndex(kind));
          return std::string(editor::kPageNames[static_cast<int>(kind)]);
        },
        overruns);
  ExpectNoOverrunAndEveryNameDrawn(overruns);
}

// The macros renamed to the widest names they take, a tuning's description and a tuning file's name in the notices
// their loads give, and an impulse response's file name in the notice of the reverb's and the sampler's load that
// found no sound in it: each where it is drawn, at every scale.
TEST_F(NameFit, NoMacroTuningOrImpulseNameRunsPastItsBox) {
  std::string widestMacro;
  for (const char* wide : {"W", "M", "@", "\xD0\xA9", "\xE5\x86\x8A"}) {
    std::string name;
    while (name.size() + std::string_view(wide).size() <= editor::kMaxMacroNameBytes) name += wide;
    if (ui::TextWidth(name, 10) > ui::TextWidth(widestMacro, 10)) widestMacro = name;
  }
  names.insert(widestMacro);
  for (int slot = 0; slot < kSavedMacros; ++slot)
    editor->Context().Macros().SetName(slot, widestMacro.substr(0, widestMacro.size() - std::size_t(slot)));
  std::map<std::string, std::string> overruns;
  for (PageKind kind : {PageKind::Voice, PageKind::Matrix})
    DrawAtEveryScale(
        [&] {
          editor->Controls().pages.Show(editor::PageIndex(kind));
          return std::string("macros on ") + editor::kPageNames[static_cast<int>(kind)];
        },
        overruns);

  const std::string description(kMaxScaleDescriptionBytes, 'W');
  const std::string scala = folder.Write("long.scl", "! long\n" + description + "\n 2\n 3/2\n 2/1\n");
  const std::string tun =
      folder.Write("Werckmeister III Well Tempered After Andreas Werckmeister 1691.tun", "[Tuning]\nnote 69=6900\n");
  // A WAV file of no frames: 16-bit mono at 44.1 kHz, with an empty data chunk.
  const std::string impulse =
      folder.Write("Wide Cathedral Hall Impulse Response Recorded From The Organ Loft.wav",
                   std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0data"
                               "\0\0\0\0",
                               44));
  const struct {
    PageKind page;
    std::function<void()> load;
    std::string told;  ///< how the notice begins
  } notices[] = {
      {PageKind::Sampler, [&] { user.Drop({scala}, FindFirst<editor::SampleView>()->Bounds().Centre()); },
       "Scala loaded: WWWWWWWWWW"},
      {PageKind::Sampler, [&] { user.Drop({tun}, FindFirst<editor::SampleView>()->Bounds().Centre()); },
       "TUN loaded: Werckmeister III"},
      {PageKind::Fx, [&] { Synth().Instruments().StartReverbImpulseLoad(impulse, {}); }, folder.Path()},
      {PageKind::Sampler, [&] { Synth().Instruments().StartImpulseLoad(impulse, {}); }, folder.Path()},
  };
  for (const auto& notice : notices) {
    drawnTexts.clear();
    editor->GetScene().SetDrawScale(1);
    editor->Controls().pages.Show(editor::PageIndex(notice.page));
    user.Frame();
    notice.load();
    FinishLoads();
    DrawAtEveryScale([&] { return std::string("a notice on ") + editor::kPageNames[static_cast<int>(notice.page)]; },
                     overruns);
    EXPECT_TRUE(std::ranges::any_of(drawnTexts, [&](const std::string& text) { return text.starts_with(notice.told); }))
        << notice.told << " is drawn nowhere";
  }
  ExpectNoOverrunAndEveryNameDrawn(overruns);
}

// The wave browser's cards, with the widest name of the built-in waves and a wavetable file of a long name.
TEST_F(NameFit, NoWaveNameRunsPastItsCardInTheWaveBrowser) {
  const std::string table = "Evolving Metallic Bell Spectrum Resynthesised From A Tibetan Bowl";
  std::vector<float> frames(std::size_t{2} * 2048);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(i % 2048) / 1024.0f - 1;
  const std::string wavetables = library / "Wavetables";
  std::filesystem::create_directories(platform::ToPath(wavetables));
  ASSERT_TRUE(WriteWavetableWav(wavetables + "/" + table + ".wav", frames));
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
  user.Frame();
  auto* wave = FindFirst<editor::OscWaveDisplay>();
  ASSERT_NE(wave, nullptr);
  // Opened as the user opens it, from the wave's name, with its previews made.
  const auto open = [&]() -> editor::WaveBrowser& {
    auto* browser = FindFirst<editor::WaveBrowser>();
    if (!browser || !browser->IsOpen()) user.Click(wave->TitleBox().Centre());
    browser = FindFirst<editor::WaveBrowser>();
    for (int i = 0; i < 1000 && browser->Loading(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      user.Frame(33);
    }
    return *browser;
  };
  ASSERT_NE(&open(), nullptr);
  const std::vector<editor::WaveBrowser::Entry>& entries = open().Entries();
  std::size_t widest = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name != table && ui::TextWidth(entries[i].name, 10) > ui::TextWidth(entries[widest].name, 10))
      widest = i;
  std::map<std::string, std::string> overruns;
  for (const std::string& name : {entries[widest].name, table}) {
    names.insert(name);
    DrawAtEveryScale(
        [&] {
          editor::WaveBrowser& browser = open();
          user.Click(browser.CategoryRow(0).Centre());  // every wave
          const auto& visible = browser.Visible();
          const auto found = std::ranges::find_if(
              visible, [&](int entry) { return browser.Entries()[static_cast<std::size_t>(entry)].name == name; });
          EXPECT_NE(found, visible.end()) << name;
          const int slot = static_cast<int>(found - visible.begin());
          const ui::Rect content = browser.Panel().content;
          for (int i = 0; i < 400 && browser.CardRect(slot).bottom > content.bottom; ++i)
            user.Wheel(content.Centre(), -1);
          return "the card of " + name;
        },
        overruns);
  }
  ExpectNoOverrunAndEveryNameDrawn(overruns);
}

// A preset of a long name, author and category: its row in the browser and the header's selector hold it.
TEST_F(NameFit, NoPresetNameRunsPastItsRowOrTheSelector) {
  PresetMeta meta;
  meta.category = "Atmospheric Evolving Textures";
  meta.author = "Maximilian Wolfgang Oberdorfer-Hernandez";
  const std::string name = "Shimmering Cathedral Strings With Slow Evolving Pad Layers";
  const Result<std::string> saved = Synth().Presets().Save("Pads", name, meta);
  ASSERT_TRUE(saved);
  names.insert(name);
  std::map<std::string, std::string> overruns;
  user.Click(editor->Controls().header.presets->IconRect().Centre());
  ASSERT_TRUE(editor->Controls().overlays.browser->IsOpen());
  while (Synth().Presets().Index().Scanning()) user.Wait(20);
  DrawAtEveryScale([] { return std::string("preset browser"); }, overruns);
  user.PressKey(ui::Key::Escape);
  ASSERT_TRUE(Synth().Presets().Load(*saved)) << "the selector shows the loaded preset";
  DrawAtEveryScale([] { return std::string("header"); }, overruns);
  ExpectNoOverrunAndEveryNameDrawn(overruns);
}

}  // namespace
