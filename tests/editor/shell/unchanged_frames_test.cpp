#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "editor/browser/preset_browser.h"
#include "editor/fxdisplays/drive_displays.h"
#include "editor/fxdisplays/editor_rig.h"
#include "editor/fxdisplays/eq_display.h"
#include "editor/fxdisplays/gr_meter.h"
#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "editor/keys/key_layout.h"
#include "editor/keys/keyboard_strip.h"
#include "editor/keys/mini_keys.h"
#include "editor/keys/octave_button.h"
#include "editor/keys/wheel.h"
#include "editor/modsources/env_editor.h"
#include "editor/modsources/random_panel.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/oscillator/unison_editor.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/handles.h"
#include "editor/routing/route_view.h"
#include "editor/sampler/sample_play_control.h"
#include "editor/sampler/sample_toolbar.h"
#include "editor/sampler/sample_view.h"
#include "editor/sampler/sampler_mode.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/shell/tooltip_overlay.h"
#include "editor/simple/mode_button.h"
#include "editor/simple/simple_overlay.h"
#include "editor/simple/simple_strip.h"
#include "editor/skins/skin_store.h"
#include "editor/theme/palette.h"
#include "editor/theme/skin_roles.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/wavetable/wt_editor.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/pad_grid.h"
#include "editor/zones/zone_matrix.h"
#include "engine/effects/fx_meters.h"
#include "files/audio/wav_writer.h"
#include "files/library/preferences.h"
#include "files/library/user_data_folder.h"
#include "files/library/wavetable_library.h"
#include "files/wavetables/wavetable_file.h"
#include "model/effects/fx_order.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/audio/level_meters.h"
#include "plugin/sampler_edit/live_chop.h"
#include "plugin/sampler_edit/sample_editor.h"
#include "plugin/session/job_runner.h"
#include "support/temp_folder.h"
#include "ui/canvas.h"
#include "ui/dialogs/message.h"
#include "ui/dialogs/message_popup.h"

/// Keeps the wavetable library from reading any file, as a long read or a scan of a large folder does.
class WavetableLibraryProbe {
 public:
  static std::unique_lock<std::mutex> HoldLoads(WavetableLibrary& library) {
    return std::unique_lock(library.loadMutex_);
  }
};

namespace {

/// The editor in a real window, pumped as the program pumps it: each picture that the window puts on the screen is
/// read back and compared with the one it put there before. A frame that shows nothing new is a control that marked
/// itself though what it draws did not change, or a picture put out with nothing drawn into it.
class UnchangedFrames : public test::EditorRig {
 protected:
  struct Shown {
    int pictures = 0, unchanged = 0;
  };

  void SetUp() override {
    window_ = test::OpenShownWindow(editor->GetScene());
    ASSERT_TRUE(window_);
    // The window's first pictures, as the system asks for them, until it has rested for half a second.
    for (int frames = 0; frames < 600 && Over(30).pictures > 0; frames += 30) {
    }
    // The window may open under the system's pointer, whose rest there shows a tooltip: the tests' own pointer
    // starts outside, as a user's hand coming to the window does.
    editor->GetScene().Input().MouseLeft();
    for (int frames = 0; frames < 600 && Over(30).pictures > 0; frames += 30) {
    }
  }

  /// The pictures put on the screen over that many frames of 16 ms, the host playing on between them.
  Shown Over(int frames) {
    Shown shown;
    for (int i = 0; i < frames; ++i) {
      host.Render(768);
      user.MoveClock(test::UiDriver::kFrameMs);
      window_->Pump();
      if (window_->PicturesShown() == picturesSeen_) continue;
      picturesSeen_ = window_->PicturesShown();
      ui::Image picture = window_->Screenshot();
      // The first picture after a change of size goes out twice, as the system may show it cut to the old size.
      const bool resized = picture.width != last_.width || picture.height != last_.height;
      const bool again = std::exchange(resizedBefore_, resized);
      ++shown.pictures;
      shown.unchanged += picture.pixels == last_.pixels && !again;
      last_ = std::move(picture);
    }
    return shown;
  }

  /// Pumps until `page`, hidden, is kept as drawn ahead. Each part of a picture drawn ahead waits for the renderer's
  /// threads to finish the part before, which on a loaded machine takes longer than many of the frames pumped here: the
  /// picture is waited for by the clock.
  void WaitUntilDrawnAhead(const ui::Control& page) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!editor->GetScene().KeepsAhead(&page) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      (void)Over(1);
    }
    ASSERT_TRUE(editor->GetScene().KeepsAhead(&page)) << "the page was not drawn ahead";
  }

  /// Does what a user does, then watches the window long enough for what it starts to end and the window to rest.
  void ExpectNoUnchangedFrame(const std::string& step, const std::function<void()>& action) {
    action();
    const Shown shown = Over(90);
    EXPECT_EQ(shown.unchanged, 0) << step << ": " << shown.unchanged << " of " << shown.pictures
                                  << " pictures showed what the one before showed";
  }

  /// A note played and let go beneath what is open: what moves with it, and comes to rest after it, puts out no picture
  /// that shows nothing new.
  void ExpectNoUnchangedFrameAsANoteSounds(const std::string& where) {
    ExpectNoUnchangedFrame(where + ", a note played", [&] { host.NoteOn(60, 110); });
    host.NoteOff(60);
    const Shown release = Over(300);
    EXPECT_EQ(release.unchanged, 0) << where << ", the note let go: " << release.unchanged << " of " << release.pictures
                                    << " pictures showed what the one before showed";
  }

  /// What the window shows now is what it shows once drawn whole.
  void ExpectAsDrawnWhole(const std::string& step) {
    const ui::Image shown = window_->Screenshot();
    editor->GetScene().InvalidateAll();
    (void)Over(2);
    EXPECT_TRUE(window_->Screenshot().pixels == shown.pixels) << step;
  }

  /// What the window shows now is what it shows once drawn whole, but for rounding where a picture is put together from
  /// parts (a level) and, inside the knobs in sight, `knobLevels`: a knob's cap glows by the time it is drawn at.
  void ExpectLikeDrawnWhole(const std::string& step, int knobLevels = 1) {
    const ui::Image shown = window_->Screenshot();
    editor->GetScene().InvalidateAll();
    (void)Over(2);
    const ui::Image whole = window_->Screenshot();
    ASSERT_EQ(shown.pixels.size(), whole.pixels.size()) << step;
    const float scale = editor->GetScene().DrawScale();
    std::vector<ui::Rect> knobs;
    for (const ui::Control* knob : editor->GetScene().Root().All<editor::Knob>())
      if (knob->IsVisible() && !knob->Bounds().IsEmpty()) knobs.push_back(knob->Bounds().Scaled(scale));
    int unlike = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) {
        const ui::Color a = shown.At(x, y), b = whole.At(x, y);
        const int levels = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        if (levels <= 1) continue;
        const ui::Point at{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        unlike += levels > knobLevels || std::ranges::none_of(knobs, [&](const ui::Rect& r) { return r.Contains(at); });
      }
    EXPECT_EQ(unlike, 0) << step << ": " << Differences(shown, whole, editor->GetScene().Bounds());
  }

  /// Closes what covers the window and, in the first picture after, finds it as drawn whole: what moved beneath the
  /// cover has come to rest there as it would have in sight, and comes back as it now stands.
  void CloseAndExpectAsDrawnWholeAtOnce(const std::string& where, const std::function<void()>& close) {
    ExpectNoUnchangedFrame(where, [&] {
      close();
      (void)Over(1);
      ExpectLikeDrawnWhole(where + ", at once");
    });
  }

  /// Where two pictures of one size differ inside an area of the editor: the box round the pixels that do, their
  /// count, and what is drawn there; empty where none does.
  std::string Differences(const ui::Image& before, const ui::Image& after, const ui::Rect& area) {
    if (before.width != after.width || before.height != after.height) return "pictures of different sizes";
    const float scale = editor->GetScene().DrawScale();
    const ui::Rect pixels = area.Scaled(scale).RoundedOut();
    int left = after.width, top = after.height, right = 0, bottom = 0, count = 0;
    for (int y = std::max(0, static_cast<int>(pixels.top)); y < std::min(after.height, static_cast<int>(pixels.bottom));
         ++y)
      for (int x = std::max(0, static_cast<int>(pixels.left));
           x < std::min(after.width, static_cast<int>(pixels.right)); ++x)
        if (!(before.At(x, y) == after.At(x, y))) {
          ++count;
          left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1);
          bottom = std::max(bottom, y + 1);
        }
    if (count == 0) return {};
    std::string where = std::to_string(count) + " pixels differ in " + std::to_string(left) + "," +
                        std::to_string(top) + " - " + std::to_string(right) + "," + std::to_string(bottom);
    const ui::Point centre{static_cast<float>(left + right) / 2 / scale, static_cast<float>(top + bottom) / 2 / scale};
    for (const ui::Control* control = editor->GetScene().ControlAt(centre); control; control = control->Parent())
      where += std::string(" in ") + typeid(*control).name();
    return where;
  }

  /// The two overlays that cover most of the window and may have another over them, each opened and closed as its
  /// owner does.
  struct Lower {
    std::string name;
    std::function<void()> open, close;
  };
  std::vector<Lower> Lowers() {
    auto& wavetables = *editor->Controls().overlays.wavetables;
    auto& browser = *editor->Controls().overlays.browser;
    return {{"the wavetable editor", [&wavetables] { wavetables.Open(0); }, [&wavetables] { wavetables.Close(); }},
            {"the preset browser", [&browser] { browser.Open(); }, [&browser] { browser.Close(); }}};
  }

  /// The tab strips in sight but the pages' own.
  std::vector<ui::ControlRef> StripsShown() {
    std::vector<ui::ControlRef> strips;
    const editor::TabStrip* pageTabs = &editor->Controls().pages.Tabs();
    const std::function<void(ui::Control&)> visit = [&](ui::Control& control) {
      if (!control.IsVisible() || control.Bounds().IsEmpty()) return;
      if (auto* strip = dynamic_cast<editor::TabStrip*>(&control); strip && strip != pageTabs) strips.push_back(strip);
      for (const auto& child : control.Children()) visit(*child);
    };
    visit(editor->GetScene().Root());
    return strips;
  }

  static constexpr int kSounds = 7;
  /// A knob's cap glows by the time it is drawn at, which a knob left as it was does not follow.
  static constexpr int kKnobLevels = 48;

  static std::string Name(int sound) { return "Sound " + std::to_string(sound); }

  /// Sounds as unlike as a user's, saved as presets "Sound 0" to "Sound 6": each from Init with half of all parameters
  /// set at random, routes of its own and the effects in an order of their own, and the odd ones with a sample. "Sound
  /// 7" differs from "Sound 6" in the cutoff alone, and "Sound 8" from that in the switches and key ranges that some
  /// controls show beside other values.
  void SaveSounds() {
    DecodedAudio tone;
    tone.sampleRate = 44100;
    for (int i = 0; i < 11025; ++i) tone.left.push_back(0.4f * std::sin(static_cast<float>(i) * 0.04f));
    const std::string sample = samples_ / "tone.wav";
    ASSERT_TRUE(WriteWavFile(sample, tone, WavDepth::Float32));
    std::mt19937 random(20270102);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int sound = 0; sound < kSounds; ++sound) {
      ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::Init, "", "Init"));
      for (int id = 0; id < kNumParams; ++id) {
        const auto param = static_cast<ParamId>(id);
        // The audio input would open the system's device.
        if (unit(random) < 0.5 || param == kAudioInMode) continue;
        Synth().EditParam(param, GetParamInfo(param).FromNormalized(unit(random)), ParamSource::Host);
      }
      ModRouteList& routes = Synth().Engine().Inputs().routes;
      for (int route = static_cast<int>(unit(random) * 6); route > 0; --route)
        routes.AddMatrixSlot(ModSourceFromIndex(1 + static_cast<int>(unit(random) * (kNumModSources - 1))),
                             ModDestFromIndex(1 + static_cast<int>(unit(random) * (kNumModDests - 1))),
                             static_cast<float>(2 * unit(random) - 1));
      std::array<int, kNumFx> order;
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), random);
      Synth().Sound().Matrix().SetEffectOrder(FxOrder::FromIds(order));
      if (sound % 2 == 1) Synth().Sound().Sampler().LoadInstrument(sample);
      Settle(false);
      ASSERT_TRUE(Synth().Presets().Save("Keys", Name(sound), {}));
    }
    Synth().EditParam(kFilterCutoff, GetParamInfo(kFilterCutoff).FromNormalized(0.3), ParamSource::Host);
    ASSERT_TRUE(Synth().Presets().Save("Keys", Name(kSounds), {}));
    const auto turn = [&](int param) {
      const auto id = static_cast<ParamId>(param);
      Synth().EditParam(id, Synth().Params().GetBool(id) ? 0 : 1, ParamSource::Host);
    };
    for (const int polarity : kRandomIds.polarity) turn(polarity);
    for (int macro = 0; macro < editor::kMacroCount; ++macro) turn(kMacro1Bipolar + macro);
    for (const editor::MultiCheck* check : editor->GetScene().Root().All<editor::MultiCheck>())
      for (const editor::CheckItem& item : check->Items()) turn(item.param);
    for (int osc = 0; osc < 3; ++osc) {
      Synth().EditParam(static_cast<ParamId>(kOsc1KeyLo + osc), 24 + 12 * osc, ParamSource::Host);
      Synth().EditParam(static_cast<ParamId>(kOsc1KeyHi + osc), 100 - osc, ParamSource::Host);
    }
    ASSERT_TRUE(Synth().Presets().Save("Keys", Name(kSounds + 1), {}));
    ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::Init, "", "Init"));
    Settle();
  }

  /// Loads `Name(sound)` from the open preset browser's list.
  void ChooseInBrowser(const editor::KVPresetBrowser& browser, int sound) {
    const auto row = std::ranges::find(browser.Rows(), Name(sound), &PresetEntry::name) - browser.Rows().begin();
    ASSERT_LT(row, browser.Layout().VisibleRows()) << Name(sound);
    const PresetPreview& preview = Synth().Presets().Preview();
    const int sent = preview.MessagesSent();
    user.Click(browser.Layout().Row(static_cast<int>(row)).Centre());
    // Its preview note starts once the sound is ready and ends 0.7 s later by the system's clock, not the scene's: the
    // window is compared after both, however long the machine takes over the frames between.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((preview.MessagesSent() < sent + 2 || preview.IsSounding()) && std::chrono::steady_clock::now() < until) {
      host.Idle();
      (void)Over(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(preview.IsSounding()) << Name(sound) << ": the preview note never ended";
    Settle();
  }

  /// Until what the sound loads in the background is in and, with `rest`, the window has rested for a second: the live
  /// displays follow the browser's preview note and the tail of its sound for some seconds.
  void Settle(bool rest = true) {
    for (int i = 0; i < 400; ++i) {
      host.Idle();
      host.Context().FireTimers();
      (void)Over(1);
      if (!Synth().Audio().Conditions().pendingLoadJobs.InUse() &&
          Synth().Presets().PendingAction() == FileAction::None && i >= 4)
        break;
    }
    if (!rest) return;
    for (int watched = 0; watched < 900 && Over(60).pictures > 0; watched += 60) {
    }
  }

  /// Ctrl+Z twice and Ctrl+Y once, as a user goes back over their edits.
  void UndoTwiceAndRedo() {
    for (const char key : {'z', 'z', 'y'}) {
      (void)user.PressKey(ui::Key(key), ui::kCtrl);
      (void)Over(30);
    }
  }

  /// What builds the editor's controls anew or changes its size: the theme there and back, the keyboard strip hidden
  /// and shown from the main menu, the scale there and back.
  std::vector<std::pair<std::string, std::function<void()>>> Rebuilds() {
    const auto theme = [this](int index) {
      editor::ChooseTheme(*editor->Context().Links().preferences, index);
      (void)Over(60);
    };
    const auto keyboard = [this] {
      user.Click(*editor->Controls().header.menu);
      user.ChooseMenuItem({"Hide Keyboard"});
      (void)Over(60);
    };
    const auto scale = [this] {
      ui::Scene& scene = editor->GetScene();
      const float was = scene.DrawScale();
      scene.SetDrawScale(was == 1 ? 1.2f : 1);
      (void)Over(30);
      scene.SetDrawScale(was);
      (void)Over(30);
    };
    return {{"the theme changed", [theme] { theme(1); }},
            {"the theme changed back", [theme] { theme(0); }},
            {"the keyboard hidden", keyboard},
            {"the keyboard shown", keyboard},
            {"the scale changed and back", scale}};
  }

  /// On and heard, so that its display shows its curve uncovered.
  void TurnOn(int osc) {
    host.Set(kOscIds.on[static_cast<size_t>(osc)], 1);
    host.Set(kOscIds.level[static_cast<size_t>(osc)],
             GetParamInfo(kOscIds.level[static_cast<size_t>(osc)]).FromNormalized(0.8));
  }

  /// The oscillators' wave displays in sight.
  std::vector<const editor::OscWaveDisplay*> OscDisplaysShown() {
    std::vector<const editor::OscWaveDisplay*> shown;
    for (const editor::OscWaveDisplay* display : editor->GetScene().Root().All<editor::OscWaveDisplay>())
      if (display->IsVisible() && !display->Bounds().IsEmpty()) shown.push_back(display);
    return shown;
  }

  /// New single-cycle tables in the library's folder, each a sine of a harmonic of its own, that nothing has read yet:
  /// their indices in the library.
  std::vector<int> NewTables(int count) {
    WavetableLibrary& tables = Synth().Wavetables();
    const std::string folder = Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables);
    EXPECT_TRUE(EnsureFolder(folder));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i, ++tablesMade_) {
      std::vector<float> cycle(2048);
      for (std::size_t k = 0; k < cycle.size(); ++k)
        cycle[k] = 0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * (tablesMade_ + 1) * k / cycle.size()));
      names.push_back("harmonic " + std::to_string(tablesMade_ + 1) + ".wav");
      EXPECT_TRUE(WriteWavetableWav(folder + "/" + names.back(), cycle));
    }
    (void)tables.RebuildEntries();
    std::vector<int> indices;
    for (const std::string& name : names) indices.push_back(tables.FindByKey(name));
    for (const int index : indices) EXPECT_GE(index, kFirstFileWave);
    return indices;
  }

  /// The middle of the display's body, which every curve crosses, holds nothing as bright as a curve: the display
  /// shows its empty ground there.
  bool ShowsNoCurve(const ui::Image& picture, const editor::OscWaveDisplay& display) {
    constexpr int kDimmest = 110;  // of a curve's line and its fill, far brighter than the ground
    const ui::Rect body = display.Body();
    const ui::Rect middle = ui::Rect{body.left + 0.3f * body.Width(), body.top + 0.3f * body.Height(),
                                     body.right - 0.3f * body.Width(), body.bottom - 0.3f * body.Height()}
                                .Scaled(editor->GetScene().DrawScale())
                                .RoundedOut();
    for (int y = static_cast<int>(middle.top); y < static_cast<int>(middle.bottom); ++y)
      for (int x = static_cast<int>(middle.left); x < static_cast<int>(middle.right); ++x)
        if (const ui::Color c = picture.At(x, y); std::max({c.r, c.g, c.b}) >= kDimmest) return false;
    return true;
  }

  /// The pictures put out from now on, until every display in sight shows a curve and the window rests, with no input:
  /// each of them, and those given, shows each display as it then stays or as its empty ground, never another wave nor
  /// a flat line.
  void ExpectEachPictureShowsTheWaveOrNone(const std::string& at, std::vector<ui::Image> pictures = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto curvesShown = [&] {
      if (pictures.empty()) return false;
      for (const editor::OscWaveDisplay* display : OscDisplaysShown())
        if (ShowsNoCurve(pictures.back(), *display)) return false;
      return true;
    };
    while (!curvesShown() && std::chrono::steady_clock::now() < until) {
      const int64_t before = window_->PicturesShown();
      (void)Over(1);
      if (window_->PicturesShown() != before) pictures.push_back(window_->Screenshot());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    (void)Over(60);
    const ui::Image settled = window_->Screenshot();
    ASSERT_FALSE(pictures.empty()) << at << ": no picture showed the displays";
    for (const editor::OscWaveDisplay* display : OscDisplaysShown()) {
      const std::string which = at + ", oscillator " + std::to_string(display->Oscillator() + 1);
      EXPECT_FALSE(ShowsNoCurve(settled, *display)) << which << ": its wave never came";
      for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (ShowsNoCurve(pictures[i], *display)) continue;
        EXPECT_EQ(Differences(pictures[i], settled, display->Bounds()), "") << which << ", picture " << i + 1;
      }
    }
  }

  /// The themes, then the skin presets.
  static int LookCount() { return editor::kThemeCount + static_cast<int>(editor::SkinPresets().size()); }
  void ChooseLook(int look) {
    auto& preferences = *editor->Context().Links().preferences;
    if (look < editor::kThemeCount)
      editor::ChooseTheme(preferences, look);
    else
      editor::ApplySkinPreset(preferences, editor::SkinPresets()[static_cast<size_t>(look - editor::kThemeCount)]);
    (void)Over(60);
  }

  void ClickPage(int page) {
    user.Click(editor->Controls().pages.Tabs().TabCell(page).Centre());
    (void)Over(60);
  }

  void ShowEveryPage(const std::string& after) {
    for (const int page : {0, 1, 2, 3}) {
      ClickPage(page);
      ExpectLikeDrawnWhole("page " + std::to_string(page) + " after " + after, kKnobLevels);
    }
  }

  /// The header's arrows beside the preset's name.
  ui::Point Arrow(int direction) const {
    const ui::Rect& name = editor->Controls().header.presets->Bounds();
    return {direction > 0 ? name.right + 16 : name.left - 16, name.CentreY()};
  }

  /// The share of the window that the controls marked to be drawn again.
  float MarkedShare() {
    ui::Scene& scene = editor->GetScene();
    float area = 0;
    const ui::DirtyRegion marked = scene.DirtyBeside(&scene.Root());
    for (const ui::Rect& rect : marked.Rects()) area += rect.Width() * rect.Height();
    return area / (scene.Bounds().Width() * scene.Bounds().Height());
  }

  std::unique_ptr<ui::Window> window_;
  test::TempFolder samples_;
  int64_t picturesSeen_ = 0;
  ui::Image last_;
  int tablesMade_ = 0;
  bool resizedBefore_ = false;
};

// Each page by its tab, the underline gliding there, at the smallest scale, at 1 and at a large one (the largest does
// not fit the tests' screen); and at 1 every tab of the strips on each page. The window at rest after each.
TEST_F(UnchangedFrames, NoPageOrTabPutsAPictureOnTheScreenThatShowsNothingNew) {
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  for (const float scale : {0.7f, 1.5f, 1.0f}) {
    editor->GetScene().SetDrawScale(scale);
    (void)Over(40);
    for (const int page : {3, 2, 1, 0, 3, 0}) {
      const std::string where = "page " + std::to_string(page) + " at " + std::to_string(scale);
      ExpectNoUnchangedFrame(where, [&] { user.Click(pages.TabCell(page).Centre()); });
      if (scale != 1.0f) continue;
      for (const ui::ControlRef& ref : StripsShown())
        for (int tab = static_cast<editor::TabStrip*>(ref.Get())->TabCount() - 1; tab >= 0; --tab) {
          // A tab may change what the page shows, its other strips with it.
          const auto* strip = static_cast<editor::TabStrip*>(ref.Get());
          if (!strip || !strip->IsVisible() || strip->Bounds().IsEmpty()) break;
          ExpectNoUnchangedFrame(where + ", tab " + std::to_string(tab) + " of " + std::to_string(strip->TabCount()),
                                 [&] { user.Click(strip->TabCell(tab).Centre()); });
        }
    }
  }
}

// A note played and let go on each page: the live displays move while it sounds and come to rest after its release,
// and each picture on the way shows something new.
TEST_F(UnchangedFrames, ANotesLiveDisplaysPutNoPictureOnTheScreenThatShowsNothingNew) {
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  for (const int page : {0, 1, 2, 3}) {
    user.Click(pages.TabCell(page).Centre());
    (void)Over(60);
    const std::string where = "page " + std::to_string(page);
    ExpectNoUnchangedFrame(where + ", a note played", [&] { host.NoteOn(60, 110); });
    host.NoteOff(60);
    // Until the window has rested for a second: the scope's peaks fall for some seconds after the sound.
    Shown release, part{.pictures = 1};
    for (int watched = 0; part.pictures > 0; watched += 60) {
      ASSERT_LT(watched, 1200) << where << ": the window never rests after the note";
      part = Over(60);
      release.pictures += part.pictures;
      release.unchanged += part.unchanged;
    }
    EXPECT_EQ(release.unchanged, 0) << where << ", the note let go: " << release.unchanged << " of " << release.pictures
                                    << " pictures showed what the one before showed";
  }
}

// The pointer over an oscillator's wave display lights only its title: coming onto the wave or leaving the display from
// it, the display puts no picture on the screen (what the pointer leaves elsewhere may); the title lights and darkens
// as the pointer reaches it and leaves it.
TEST_F(UnchangedFrames, ThePointerOverAWaveDisplayPutsOutOnlyTheTitleLightingAndDarkening) {
  const auto* wave = editor->GetScene().Root().All<editor::OscWaveDisplay>().front();
  const ui::Rect title = wave->TitleBox();
  const ui::Point onWave{title.Centre().x, wave->Bounds().Centre().y + 20};
  ASSERT_FALSE(title.Contains(onWave));
  // Above it, over a strip that does not light under the pointer.
  const ui::Point away{title.Centre().x, wave->Bounds().top - 8};
  user.MoveTo(away);
  (void)Over(30);
  const struct {
    const char* step;
    ui::Point to;
    bool lights;  ///< whether the title lights or darkens
  } steps[] = {{"onto the wave", onWave, false},
               {"onto the title", title.Centre(), true},
               {"back onto the wave", onWave, true},
               {"off the display", away, false},
               {"onto the title from outside", title.Centre(), true},
               {"off it", away, true}};
  for (const auto& s : steps) {
    user.MoveTo(s.to);
    const Shown shown = Over(60);
    EXPECT_EQ(shown.unchanged, 0) << s.step << ": " << shown.unchanged << " of " << shown.pictures
                                  << " pictures showed what the one before showed";
    if (s.lights) {
      EXPECT_GT(shown.pictures, 0) << s.step << ": the title did not change";
    }
  }
}

// The overlays, opened and closed as a user does; a search typed, cleared and ended in the preset browser's, once
// while its caret shows and once after it has hidden; a tooltip, a menu and the simple view.
TEST_F(UnchangedFrames, NoOverlayPutsAPictureOnTheScreenThatShowsNothingNew) {
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(Synth().Presets().Save("Keys", "Sound " + std::to_string(i), {}));
  auto& browser = *editor->Controls().overlays.browser;
  const auto presets = [&] { user.Click(editor->Controls().header.presets->IconRect().Centre()); };
  ExpectNoUnchangedFrame("the preset browser opened", presets);
  ASSERT_TRUE(browser.IsOpen());
  while (Synth().Presets().Index().Scanning()) (void)Over(5);
  // The steps are watched for 1.44 s each: the caret then shows, and 0.3 s later it has hidden (it blinks every 0.53
  // s).
  for (const int restMs : {0, 300}) {
    const std::string after = restMs ? ", the caret hidden" : "";
    ExpectNoUnchangedFrame("its search clicked" + after, [&] { user.Click(browser.Layout().search.Centre()); });
    std::string typed;
    for (const std::string letters : {"S", "ound", " 1", "2"})
      ExpectNoUnchangedFrame("\"" + (typed += letters) + "\" typed" + after, [&] { user.Type(letters); });
    ExpectNoUnchangedFrame("a letter taken back" + after, [&] { user.PressKey(ui::Key::Backspace); });
    ExpectNoUnchangedFrame("the search ended" + after, [&] {
      user.MoveClock(restMs);
      user.PressKey(ui::Key::Enter);
    });
  }
  ExpectNoUnchangedFrame("the preset browser closed", presets);
  ASSERT_FALSE(browser.IsOpen());

  auto* wave = editor->GetScene().Root().All<editor::OscWaveDisplay>().front();
  ExpectNoUnchangedFrame("the wave browser opened", [&] { user.Click(wave->TitleBox().Centre()); });
  ASSERT_TRUE(editor->Overlays().IsOpen());
  // The chosen category looks the same under the pointer.
  const auto* waves = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  ASSERT_NE(waves, nullptr);
  const ui::Point chosen = waves->CategoryRow(waves->Category()).Centre();
  const ui::Point outside{waves->Panel().panel.right + 300, waves->Panel().panel.Centre().y};
  ExpectNoUnchangedFrame("the pointer onto its chosen category", [&] { user.MoveTo(chosen); });
  ExpectNoUnchangedFrame("the pointer off it, outside the browser", [&] { user.MoveTo(outside); });
  ExpectNoUnchangedFrame("the wave browser closed", [&] { user.PressKey(ui::Key::Escape); });

  ExpectNoUnchangedFrame("the wavetable editor opened", [&] { editor->Controls().overlays.wavetables->Open(0); });
  ExpectNoUnchangedFrame("the wavetable editor closed", [&] { editor->Controls().overlays.wavetables->Close(); });
  ExpectNoUnchangedFrame("the preferences opened", [&] { editor->Controls().overlays.preferences->Show(); });
  ExpectNoUnchangedFrame("the preferences closed", [&] { editor->Controls().overlays.preferences->Close(); });
  ExpectNoUnchangedFrame("the about view opened", [&] { editor->OnHostRequestingAboutBox(); });
  ExpectNoUnchangedFrame("the about view closed", [&] { editor->OnHostRequestingAboutBox(); });

  const ui::Control& knob = *editor->GetScene().Root().All<editor::Knob>().front();
  ExpectNoUnchangedFrame("the pointer rests on a knob", [&] { user.MoveTo(knob.Bounds().Centre()); });
  ExpectNoUnchangedFrame("its menu opened", [&] { user.RightClick(knob.Bounds().Centre()); });
  ASSERT_TRUE(user.OpenMenu());
  ExpectNoUnchangedFrame("its menu closed", [&] { user.PressKey(ui::Key::Escape); });
  // The unison tab's bars: the pointer comes to them, and their menu opens by the right button there.
  for (const ui::ControlRef& ref : StripsShown())
    if (auto* strip = static_cast<editor::TabStrip*>(ref.Get()); strip && strip->TabCount() == 4)
      ExpectNoUnchangedFrame("the unison tab", [&] { user.Click(strip->TabCell(2).Centre()); });
  const ui::Control* bars = nullptr;
  for (const ui::Control* shown : editor->GetScene().Root().All<editor::UnisonEditor>())
    if (shown->IsVisible()) bars = shown;
  ASSERT_TRUE(bars);
  ExpectNoUnchangedFrame("the pointer onto the unison bars", [&] { user.MoveTo(bars->Bounds().Centre()); });
  ExpectNoUnchangedFrame("their menu opened", [&] { user.RightClick(bars->Bounds().Centre()); });
  ASSERT_TRUE(user.OpenMenu());
  ExpectNoUnchangedFrame("their menu closed", [&] { user.PressKey(ui::Key::Escape); });
  // Turned past the end of its range, where the wheel and the drag change nothing.
  ExpectNoUnchangedFrame("the knob wheeled up", [&] { user.Wheel(knob.Bounds().Centre(), 60); });
  ExpectNoUnchangedFrame("the knob wheeled past its top", [&] { user.Wheel(knob.Bounds().Centre(), 5); });
  ExpectNoUnchangedFrame("the knob dragged past its top", [&] {
    user.Drag(knob.Bounds().Centre(), knob.Bounds().Centre() - ui::Point{0, 200});
  });
  // Held there and moved on a frame apart, as a hand drags: no move changes the knob.
  const ui::Point top = knob.Bounds().Centre() - ui::Point{0, 200};
  user.Press(knob.Bounds().Centre());
  user.MoveTo(top);
  (void)Over(60);
  Shown held;
  for (int step = 1; step <= 8; ++step) {
    user.MoveTo(top - ui::Point{0, 4.0f * static_cast<float>(step)});
    const Shown part = Over(3);
    held.pictures += part.pictures;
    held.unchanged += part.unchanged;
  }
  user.Release();
  EXPECT_EQ(held.unchanged, 0) << "the knob held past its top and moved on: " << held.unchanged << " of "
                               << held.pictures << " pictures showed what the one before showed";
  ExpectNoUnchangedFrame("the pointer gone from it", [&] { user.MoveTo({800, 890}); });

  ExpectNoUnchangedFrame("the simple view", [&] {
    user.Click(*editor->GetScene().Find<editor::KVModeBtn>(editor::KVModeBtn::kSimpleTag));
  });
  ExpectNoUnchangedFrame("the full view again",
                         [&] { user.Click(*editor->GetScene().Find<editor::KVModeBtn>(editor::KVModeBtn::kFullTag)); });
}

// What the open preset browser lights already puts out no picture as the pointer comes to it: the list icon, lit by
// the browser's being open; the row of the sound loaded, which shows the selection rather than the pointer; the empty
// rows below the list. A row not chosen lights under the pointer, and so does its star.
TEST_F(UnchangedFrames, ThePointerOverWhatTheOpenPresetBrowserLightsAlreadyPutsOutNoPicture) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Synth().Presets().Save("Keys", Name(i), {}));
  ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::Init, "", "Init"));
  Settle();
  auto& browser = *editor->Controls().overlays.browser;
  const ui::Point icon = editor->Controls().header.presets->IconRect().Centre();
  ExpectNoUnchangedFrame("the preset browser opened", [&] { user.Click(icon); });
  ASSERT_TRUE(browser.IsOpen());
  while (Synth().Presets().Index().Scanning()) (void)Over(5);
  (void)Over(30);
  ASSERT_EQ(browser.Rows().size(), 4u);
  ASSERT_EQ(browser.Rows().front().name, "Init");
  ASSERT_GT(browser.Layout().VisibleRows(), 5);
  const ui::Rect loaded = browser.Layout().Row(0), other = browser.Layout().Row(1);
  const struct {
    const char* step;
    ui::Point to;
    bool shows;
  } moves[] = {{"the pointer onto an empty row below the list", browser.Layout().Row(5).Centre(), false},
               {"onto the loaded sound's row", loaded.Centre(), false},
               {"onto the list icon", icon, false},
               {"onto a row not chosen", other.Centre(), true},
               {"onto its star", browser.Layout().CellsOf(other).star.Centre(), true}};
  for (const auto& move : moves) {
    const ui::Image before = window_->Screenshot();
    ExpectNoUnchangedFrame(move.step, [&] { user.MoveTo(move.to); });
    // The list icon's tooltip comes and goes with the pointer.
    if (move.shows) {
      EXPECT_FALSE(window_->Screenshot().pixels == before.pixels) << move.step;
    }
    ExpectAsDrawnWhole(move.step);
  }
}

// The wavetable editor hides the pages: their meters and scopes, moving beneath it with a note played and let go, put
// no picture on the screen that shows nothing new, and show as they now stand once it has closed.
TEST_F(UnchangedFrames, ANoteBeneathTheWavetableEditorPutsOutNoPictureThatShowsNothingNew) {
  auto& wavetables = *editor->Controls().overlays.wavetables;
  for (const int page : {0, 2}) {
    ClickPage(page);
    Settle();
    const std::string where = "page " + std::to_string(page);
    ExpectNoUnchangedFrame(where + ", the wavetable editor opened", [&] { wavetables.Open(0); });
    ASSERT_TRUE(wavetables.IsOpen());
    ExpectNoUnchangedFrameAsANoteSounds(where);
    ExpectNoUnchangedFrame(where + ", the wavetable editor closed", [&] { wavetables.Close(); });
    ExpectLikeDrawnWhole(where + ", the wavetable editor closed");
  }
}

// The about view and the preferences shade the window and hide what lies beneath their panels: a note played and let
// go beneath them on each page, its playheads and meters moving there, puts out no picture that shows nothing new.
TEST_F(UnchangedFrames, ANoteBeneathTheAboutViewOrThePreferencesPutsOutNoPictureThatShowsNothingNew) {
  ModalOverlay* const overlays[] = {editor->Controls().overlays.about, editor->Controls().overlays.preferences};
  const struct {
    int page;
    float scale;
  } places[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 0.7f}, {0, 1.56f}};
  for (const auto& place : places) {
    editor->GetScene().SetDrawScale(place.scale);
    (void)Over(40);
    ClickPage(place.page);
    for (ModalOverlay* overlay : overlays) {
      Settle();
      const std::string where = "page " + std::to_string(place.page) + " at " + std::to_string(place.scale) +
                                (overlay == overlays[0] ? ", the about view" : ", the preferences");
      ExpectNoUnchangedFrame(where + " opened", [&] { overlay->Show(); });
      ExpectNoUnchangedFrameAsANoteSounds(where);
      CloseAndExpectAsDrawnWholeAtOnce(where + " closed", [&] { overlay->Close(); });
      // What changed beneath the panel while it showed comes back with the window kept beneath it.
      Settle();
      ExpectLikeDrawnWhole(where + " closed");
    }
  }
  editor->GetScene().SetDrawScale(1.0f);
}

// A message box shades the whole window, which stays beneath it as it was drawn: its opening draws only the shade and
// the box over that picture (no text of the window's own controls), and its closing, by a key or by a button, shows the
// picture again, drawing nothing of the window where nothing changed beneath; what moved beneath it meanwhile, a note's
// meters and playheads, comes back as it now stands. Every picture is the window as drawn whole, but for a level over
// the preset browser, whose card shows so apart from the box too.
TEST_F(UnchangedFrames, AMessageBoxDrawsOverTheWindowKeptBeneathItAndGivesItBackAsItStands) {
  ui::Scene& scene = editor->GetScene();
  static constexpr std::string_view kText = "This pad could not be copied.";
  const auto open = [&](ui::Buttons buttons) {
    ui::ShowMessage(scene.Root(), "Pads", std::string(kText), buttons);
    return dynamic_cast<ui::MessagePopup*>(scene.TopPopup());
  };
  // The lines of text that the window's own controls draw over that many frames: all but the box's. A page drawn ahead
  // is drawn into a picture of its own, not the window, with the page shown hidden meanwhile: its texts are not the
  // window's. It may be drawn at any frame once the box has gone, as the renderer's threads finish each part of it.
  const auto windowTexts = [&](int frames) {
    const ui::Control& shown = editor->Controls().pages.Page(editor->Controls().pages.Shown());
    int drawn = 0;
    const ui::TextWatch watch([&](const ui::DrawnText& text) {
      if (shown.IsHidden()) return;
      const std::string_view ownTexts[] = {"Pads", kText, "OK", "Cancel", "Yes", "No"};
      drawn += std::ranges::find(ownTexts, text.text) == std::end(ownTexts);
    });
    (void)Over(frames);
    return drawn;
  };
  const struct {
    const char* name;
    ui::Buttons buttons;
    std::optional<ui::Key> key;  // else the pointer presses No
  } closings[] = {{"Enter", ui::Buttons::Ok, ui::Key::Enter},
                  {"Escape", ui::Buttons::OkCancel, ui::Key::Escape},
                  {"a click on No", ui::Buttons::YesNoCancel, std::nullopt}};
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    Settle();
    for (const auto& closing : closings) {
      const std::string where = "at " + std::to_string(scale) + ", closed by " + closing.name;
      ui::MessagePopup* box = open(closing.buttons);
      ASSERT_TRUE(box);
      EXPECT_EQ(windowTexts(30), 0) << where << ": the window beneath was drawn again as the box opened";
      ExpectAsDrawnWhole(where + ", the box open");
      if (closing.key) {
        (void)user.PressKey(*closing.key);
      } else {
        const ui::Point button = box->ButtonFor(ui::Answer::No)->Bounds().Centre();
        user.MoveTo(button);
        (void)Over(10);
        user.Press(button);
        (void)Over(10);
        ExpectAsDrawnWhole(where + ", its button held");
        user.Release();
      }
      ASSERT_EQ(scene.TopPopup(), nullptr) << where;
      ExpectLikeDrawnWhole(where + ", the box closed");
      user.MoveTo({-10, -10});
      scene.Input().MouseLeft();
      Settle();
    }
    // Drawn whole above for the comparison, the window beneath is drawn once more as the box opens; closed at rest, it
    // comes back as kept.
    for (const auto& closing : closings) {
      if (!closing.key) continue;
      const std::string where = "at " + std::to_string(scale) + ", closed by " + closing.name + " at rest";
      // The pages hidden are drawn ahead at rest, not beneath the box, and draw their own texts then.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (scene.HasHiddenToPrepare() && std::chrono::steady_clock::now() < until) (void)Over(1);
      ASSERT_FALSE(scene.HasHiddenToPrepare()) << where << ": the pages were not drawn ahead";
      ASSERT_TRUE(open(closing.buttons));
      (void)Over(30);
      (void)user.PressKey(*closing.key);
      // The page whose picture the box took is drawn ahead again meanwhile.
      EXPECT_EQ(windowTexts(30), 0) << where << ": the window was drawn again as it closed";
      ExpectLikeDrawnWhole(where);
    }
  }
  ASSERT_TRUE(open(ui::Buttons::Ok));
  (void)Over(30);
  ExpectNoUnchangedFrameAsANoteSounds("the message box open at 1.56");
  CloseAndExpectAsDrawnWholeAtOnce("the message box closed", [&] { (void)user.PressKey(ui::Key::Enter); });
  // Over what covers the window itself, as the preset browser's and the wavetable editor's questions come.
  const std::vector<Lower> lowers = Lowers();
  for (const auto& lower : lowers) {
    const std::string where = "over " + lower.name;
    lower.open();
    Settle();
    ExpectNoUnchangedFrame(where + ", the message box opened", [&] { ASSERT_TRUE(open(ui::Buttons::OkCancel)); });
    ExpectLikeDrawnWhole(where + ", the message box open");
    ExpectNoUnchangedFrameAsANoteSounds(where);
    CloseAndExpectAsDrawnWholeAtOnce(where + ", the message box closed", [&] { (void)user.PressKey(ui::Key::Escape); });
    ExpectNoUnchangedFrameAsANoteSounds(where + ", the message box closed");
    CloseAndExpectAsDrawnWholeAtOnce(where + ", closed", lower.close);
  }
  scene.SetDrawScale(1.0f);
}

// The compressor's meters fall and scroll their trace by the draw. Beneath the about view, which paces them more
// slowly, they fall as far as they would in sight: once it closes, the window shows them at rest, as drawn whole.
TEST_F(UnchangedFrames, ReductionMetersBeneathTheAboutViewComeBackAsTheyNowStand) {
  // The card in the rack, its effect switched off: the reduction stays as set here, as the audio thread leaves it when
  // the compressor falls silent after reducing.
  Synth().EditParam(kMasterToComp, 1, ParamSource::Host);
  ClickPage(editor::PageIndex(editor::PageKind::Fx));
  const auto bands = editor->GetScene().Root().All<editor::GrMeter3Band>();
  const auto traces = editor->GetScene().Root().All<editor::GrMeter>();
  ASSERT_TRUE(std::ranges::any_of(bands, [](const ui::Control* meter) { return meter->IsVisible(); }));
  ASSERT_TRUE(std::ranges::any_of(traces, [](const ui::Control* meter) { return meter->IsVisible(); }));
  editor->Context().Links().rackMeters[0]->compressorReductionDb[0] = 12.0f;
  host.NoteOn(60, 110);
  (void)Over(30);
  for (const editor::GrMeter* trace : traces)
    ASSERT_TRUE(!trace->IsVisible() || trace->Band().Level() > 0.3f) << "the compressor reduces";
  editor->Controls().overlays.about->Show();
  host.NoteOff(60);
  (void)Over(375);
  CloseAndExpectAsDrawnWholeAtOnce("the about view closed", [&] { editor->Controls().overlays.about->Close(); });
}

// The about view or the preferences over the open wavetable editor or preset browser hide what both lie over: a note
// played and let go beneath the two puts out no picture that shows nothing new, and the window shows as drawn whole
// after each closes, in either order, with a note played and let go between the two closings.
TEST_F(UnchangedFrames, ANoteBeneathTwoCoversPutsOutNoPictureThatShowsNothingNew) {
  const std::vector<Lower> lowers = Lowers();
  ModalOverlay* const uppers[] = {editor->Controls().overlays.about, editor->Controls().overlays.preferences};
  for (const float scale : {1.0f, 1.56f}) {
    editor->GetScene().SetDrawScale(scale);
    (void)Over(40);
    for (const int page : {0, 2}) {
      ClickPage(page);
      for (const auto& lower : lowers)
        for (ModalOverlay* upper : uppers)
          for (const bool upperFirst : {true, false}) {
            Settle();
            const std::string where = "page " + std::to_string(page) + " at " + std::to_string(scale) +
                                      (upperFirst ? ", closed from the top, " : ", closed from beneath, ") +
                                      (upper == uppers[0] ? "the about view" : "the preferences") + " over " +
                                      lower.name;
            lower.open();
            Settle();
            ExpectNoUnchangedFrame(where + " opened", [&] { upper->Show(); });
            ExpectNoUnchangedFrameAsANoteSounds(where);
            const auto closeFirst = upperFirst ? std::function<void()>([&] { upper->Close(); }) : lower.close;
            const auto closeLast = upperFirst ? lower.close : std::function<void()>([&] { upper->Close(); });
            CloseAndExpectAsDrawnWholeAtOnce(where + ", the first closed", closeFirst);
            Settle();
            ExpectLikeDrawnWhole(where + ", the first closed");
            ExpectNoUnchangedFrameAsANoteSounds(where + ", the first closed");
            CloseAndExpectAsDrawnWholeAtOnce(where + ", the second closed", closeLast);
            Settle();
            ExpectLikeDrawnWhole(where + ", both closed");
          }
    }
  }
  editor->GetScene().SetDrawScale(1.0f);
}

// The routing rail's live dots move with a note through two routes, beneath and beside the open preset browser's card:
// played and let go, they put out no picture that shows nothing new on the pages that show the rail.
TEST_F(UnchangedFrames, LiveRoutesBeneathTheOpenPresetBrowserPutOutNoPictureThatShowsNothingNew) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  routes.AddMatrixSlot(ModSourceFromIndex(1), ModDestFromIndex(1), 0.5f);
  routes.AddMatrixSlot(ModSourceFromIndex(2), ModDestFromIndex(3), 0.5f);
  auto& browser = *editor->Controls().overlays.browser;
  for (const int page : {0, 2, 3}) {
    ClickPage(page);
    Settle();
    const std::string where = "page " + std::to_string(page);
    ExpectNoUnchangedFrame(where + ", the preset browser opened", [&] { browser.Open(); });
    ExpectNoUnchangedFrameAsANoteSounds(where);
    ExpectNoUnchangedFrame(where + ", the preset browser closed", [&] { browser.Close(); });
  }
}

// A click on the sampler's empty sample view, which grabs no marker there and carries no piece, changes nothing drawn.
TEST_F(UnchangedFrames, AClickOnAnEmptySampleViewPutsOutNoPicture) {
  ClickPage(1);
  Settle();
  const auto* view = editor->GetScene().Root().All<editor::SampleView>().front();
  const ui::Point middle = view->Bounds().Centre();
  user.MoveTo(middle);
  (void)Over(60);
  user.Click(middle);
  const Shown shown = Over(60);
  EXPECT_EQ(shown.pictures, 0) << shown.unchanged << " of " << shown.pictures
                               << " pictures showed what the one before showed";
}

// The wave browser lights the card of the oscillator's wave: a sound restored while it is open, or the host turning
// the wave, lights the card of the new wave and puts out that of the old one, as the browser drawn whole shows them.
TEST_F(UnchangedFrames, TheWaveBrowserOpenShowsTheWaveOfANewSound) {
  constexpr int kSquareWave = 3;
  const auto setWaves = [&](int wave) {
    for (const ParamId id : kOscIds.wave) host.Set(id, wave);
    (void)Over(30);
  };
  setWaves(kSawWave);
  const Bytes sawSound = host.Save();
  setWaves(kSquareWave);
  user.Click(editor->GetScene().Root().All<editor::OscWaveDisplay>().front()->TitleBox().Centre());
  const auto* waves = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  ASSERT_TRUE(waves && waves->IsOpen());
  for (int frames = 0; frames < 1200 && waves->Loading(); frames += 5) (void)Over(5);
  user.MoveTo({waves->Panel().panel.right + 300, waves->Panel().panel.Centre().y});
  (void)Over(60);
  // Both cards are in sight in the category that the browser opened on.
  const auto inSight = [&](int id) {
    for (int slot = 0; slot < static_cast<int>(waves->Visible().size()); ++slot)
      if (waves->Entries()[static_cast<std::size_t>(waves->Visible()[static_cast<std::size_t>(slot)])].id == id)
        return waves->Panel().content.Contains(waves->CardRect(slot));
    return false;
  };
  ASSERT_TRUE(inSight(kSawWave) && inSight(kSquareWave));
  ExpectLikeDrawnWhole("the wave browser opened");

  ASSERT_TRUE(host.Restore(sawSound));
  (void)Over(30);
  ExpectLikeDrawnWhole("a sound restored under the open wave browser");
  setWaves(kSquareWave);
  ExpectLikeDrawnWhole("the host's wave under the open wave browser");
  ASSERT_TRUE(waves->IsOpen());
}

// The page shown first, come back to after the wave browser lay over it and the other pages were shown, draws none of
// its knobs and tab strips anew: drawn ahead again while the window rested, they come back from the pixels they kept,
// and the page looks as it did.
TEST_F(UnchangedFrames, ThePageShownFirstComesBackAsItsControlsKeptItAfterAnOverlayAndTheOtherPages) {
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  // The voice page's knobs and tab strips, which keep their pixels.
  ui::Control& voice = editor->Controls().pages.VoicePage();
  std::vector<ui::Rect> kept;
  for (const ui::Control* knob : voice.All<editor::Knob>())
    if (knob->IsVisible()) kept.push_back(knob->Bounds());
  for (const ui::Control* strip : voice.All<editor::TabStrip>())
    if (strip->IsVisible()) kept.push_back(strip->Bounds());
  ASSERT_GT(kept.size(), 20u);

  // As a user browses: all the cards shown, the wheel over them, and a click beside the browser to close it.
  auto* wave = editor->GetScene().Root().All<editor::OscWaveDisplay>().front();
  user.Click(wave->Bounds().Centre());
  (void)Over(60);
  ASSERT_TRUE(editor->Overlays().IsOpen());
  const auto* waves = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  ASSERT_NE(waves, nullptr);
  user.Click(waves->CategoryRow(0).Centre());
  (void)Over(30);
  user.Wheel(waves->Panel().panel.Centre(), -10);
  (void)Over(30);
  user.Wheel(waves->Panel().panel.Centre(), 10);
  (void)Over(30);
  user.Click({waves->Panel().panel.right + 100, waves->Panel().panel.Centre().y});
  (void)Over(60);
  ASSERT_FALSE(editor->Overlays().IsOpen());
  for (const int page : {1, 2, 3}) {
    user.Click(pages.TabCell(page).Centre());
    (void)Over(90);
  }
  std::vector<std::string> drawn;
  {
    const ui::TextWatch watch([&](const ui::DrawnText& text) {
      // Not what the page left draws as it is drawn ahead in this one's place.
      if (voice.IsHidden()) return;
      if (std::ranges::any_of(kept, [&](const ui::Rect& box) { return box.Contains(text.box.Centre()); }))
        drawn.emplace_back(text.text);
    });
    user.Click(pages.TabCell(0).Centre());
    (void)Over(90);
  }
  std::string texts;
  for (const std::string& text : drawn) texts += " \"" + text + "\"";
  EXPECT_TRUE(drawn.empty()) << "drawn anew:" << texts;
  // As the page drawn whole shows it now: what it shows may have moved on since its first showing, as the host played.
  const ui::Image shown = window_->Screenshot();
  editor->GetScene().InvalidateAll();
  (void)Over(2);
  EXPECT_EQ(Differences(shown, window_->Screenshot(), voice.Bounds()), "");
}

// The audio input is measured only while its meter is in sight: the voice page drawn ahead in another's place while
// the window rests, its meter following as if shown, switches nothing on, and the page shown again measures at once.
TEST_F(UnchangedFrames, AnInputMeterDrawnAheadOnItsHiddenPageMeasuresNothing) {
  (void)editor->Context().Links().preferences->Set(preference::kShowAudioIn, true);
  editor->Controls().pages.Page(editor::PageKind::Voice).Relayout();
  (void)Over(60);
  InputMeter& input = *editor->Context().Links().inputLevels;
  ASSERT_TRUE(input.active) << "the meter in sight measures";
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  for (const int page : {1, 2, 3}) {
    user.Click(pages.TabCell(page).Centre());
    (void)Over(90);
    EXPECT_FALSE(input.active) << "page " << page;
  }
  user.Click(pages.TabCell(0).Centre());
  (void)Over(10);
  EXPECT_TRUE(input.active);
}

// The keyboard follows the zone matrix's zoom only while the matrix is in sight: the sampler page drawn ahead in the
// voice page's place while the window rests leaves the voice page's keyboard as it was.
TEST_F(UnchangedFrames, AZoomedZoneMatrixDrawnAheadOnItsHiddenPageLeavesTheKeysAsTheyWere) {
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  user.Click(pages.TabCell(editor::PageIndex(editor::PageKind::Sampler)).Centre());
  (void)Over(60);
  const editor::ZoneMatrix* matrix = nullptr;
  for (const editor::ZoneMatrix* each : editor->GetScene().Root().All<editor::ZoneMatrix>())
    if (each->IsVisible()) matrix = each;
  ASSERT_NE(matrix, nullptr);
  const MiniKeys* keys = editor->Controls().keyboard.keys;
  user.Wheel({matrix->Bounds().left + 1, matrix->Bounds().CentreY()}, 4);
  (void)Over(30);
  ASSERT_TRUE(keys->InStripMode());
  user.Click(pages.TabCell(editor::PageIndex(editor::PageKind::Voice)).Centre());
  (void)Over(90);
  EXPECT_FALSE(keys->InStripMode());
  ExpectAsDrawnWhole("the voice page");
  // Back on the sampler page the keys follow the matrix again.
  user.Click(pages.TabCell(editor::PageIndex(editor::PageKind::Sampler)).Centre());
  (void)Over(60);
  EXPECT_TRUE(keys->InStripMode());
  ExpectAsDrawnWhole("the sampler page");
}

// Each page drawn ahead before a change of theme or of scale, and shown after it, shows what it shows drawn whole.
TEST_F(UnchangedFrames, PagesDrawnAheadBeforeAThemeOrScaleChangeShowAsDrawnWholeAfterIt) {
  // A change of theme builds the pages anew: the tab strip is looked up at each click.
  const auto click = [&](int page) { user.Click(editor->Controls().pages.Tabs().TabCell(page).Centre()); };
  const struct {
    const char* change;
    std::function<void()> make;
  } cases[] = {
      {"theme", [&] { editor::ChooseTheme(*editor->Context().Links().preferences, 1); }},
      {"scale 0.7", [&] { editor->GetScene().SetDrawScale(0.7f); }},
      {"scale 1.5", [&] { editor->GetScene().SetDrawScale(1.5f); }},
  };
  for (const auto& c : cases) {
    for (const int page : {1, 2, 3, 0}) {
      click(page);
      (void)Over(60);
    }
    c.make();
    (void)Over(90);
    for (const int page : {3, 2, 1, 0}) {
      click(page);
      (void)Over(60);
      ExpectAsDrawnWhole(std::string(c.change) + ", page " + std::to_string(page));
    }
  }
}

// Each page come back to draws none of its knobs and tab strips anew, also those next to a display that shows a
// picture rendered apart (the sampler's envelope): they come back from the pixels they kept, and the page looks as it
// does drawn whole.
TEST_F(UnchangedFrames, EachPageComesBackAsItsControlsKeptIt) {
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  for (const int page : {1, 2, 3}) {
    user.Click(pages.TabCell(page).Centre());
    (void)Over(90);
    ui::Control& shown = editor->Controls().pages.Page(static_cast<editor::PageKind>(page));
    std::vector<ui::Rect> kept;
    for (const ui::Control* knob : shown.All<editor::Knob>())
      if (knob->IsVisible()) kept.push_back(knob->Bounds());
    for (const ui::Control* strip : shown.All<editor::TabStrip>())
      if (strip->IsVisible()) kept.push_back(strip->Bounds());
    user.Click(pages.TabCell(0).Centre());
    (void)Over(90);
    std::vector<std::string> drawn;
    {
      const ui::TextWatch watch([&](const ui::DrawnText& text) {
        if (shown.IsHidden()) return;
        if (std::ranges::any_of(kept, [&](const ui::Rect& box) { return box.Contains(text.box.Centre()); }))
          drawn.emplace_back(text.text);
      });
      user.Click(pages.TabCell(page).Centre());
      (void)Over(90);
    }
    std::string texts;
    for (const std::string& text : drawn) texts += " \"" + text + "\"";
    EXPECT_TRUE(drawn.empty()) << "page " << page << ", drawn anew:" << texts;
    ExpectAsDrawnWhole("page " + std::to_string(page));
  }
}

// The effects page, drawn ahead while the voice page showed, comes back as that picture: its chain strip and its
// output meters, which show what they showed when drawn, are not drawn again as the page is shown.
TEST_F(UnchangedFrames, TheEffectsPageComesBackAsItWasDrawnAhead) {
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  const int fx = editor::PageIndex(editor::PageKind::Fx), voice = editor::PageIndex(editor::PageKind::Voice);
  for (const int page : {fx, voice}) {
    user.Click(pages.TabCell(page).Centre());
    (void)Over(90);
  }
  ui::Control& shown = editor->Controls().pages.Page(editor::PageKind::Fx);
  // On a loaded machine the renderer may not have finished the picture within the frames pumped above.
  ASSERT_NO_FATAL_FAILURE(WaitUntilDrawnAhead(shown));
  std::vector<std::string> drawn;
  {
    const ui::TextWatch watch([&](const ui::DrawnText& text) {
      if (!shown.IsHidden() && shown.Bounds().Contains(text.box.Centre())) drawn.emplace_back(text.text);
    });
    user.Click(pages.TabCell(fx).Centre());
    (void)Over(90);
  }
  std::string texts;
  for (const std::string& text : drawn) texts += " \"" + text + "\"";
  EXPECT_TRUE(drawn.empty()) << "drawn anew:" << texts;
  ExpectAsDrawnWhole("the effects page");
}

// The sampler page's first showing comes from its picture drawn ahead while the window rested: the mode that showing
// chooses, its envelope's title and its buttons' labels are already as drawn there, so nothing of the page is drawn.
// The hand rests on a knob meanwhile, whose tooltip shows over where the page lies, as the pages are drawn ahead while
// the hand rests: the pictures leave the tooltip out, and it leaves nothing of itself in them.
TEST_F(UnchangedFrames, TheSamplerPageShownFirstComesBackAsItWasDrawnAhead) {
  constexpr float kRim = 4;
  (void)Over(120);
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  ui::Control& shown = editor->Controls().pages.Page(editor::PageKind::Sampler);
  const auto knobs = editor->Controls().pages.Page(editor::PageKind::Voice).All<editor::Knob>();
  const auto knob = std::ranges::find_if(knobs, [&](const ui::Control* k) {
    return k->IsVisible() && shown.Bounds().Inset(100).Contains(k->Bounds().Centre());
  });
  ASSERT_NE(knob, knobs.end());
  user.MoveTo((*knob)->Bounds().Centre());
  (void)Over(60);
  ASSERT_TRUE(editor->Controls().overlays.tooltips->IsBoxShown());
  ASSERT_TRUE(shown.Bounds().Intersects(editor->Controls().overlays.tooltips->BoxRect()));
  ASSERT_NO_FATAL_FAILURE(WaitUntilDrawnAhead(shown));
  std::vector<std::string> drawn;
  {
    const ui::TextWatch watch([&](const ui::DrawnText& text) {
      // The rim beside the page's edges is drawn anew as the page's ground: a text cut to it shows nothing.
      if (!shown.IsHidden() && shown.Bounds().Contains(text.box.Centre()) &&
          text.clip.Intersection(text.box).Intersects(shown.Bounds().Inset(kRim)))
        drawn.emplace_back(text.text);
    });
    user.Click(pages.TabCell(editor::PageIndex(editor::PageKind::Sampler)).Centre());
    (void)Over(90);
  }
  std::string texts;
  for (const std::string& text : drawn) texts += " \"" + text + "\"";
  EXPECT_TRUE(drawn.empty()) << "drawn anew:" << texts;
  EXPECT_EQ(editor::SamplerMode(editor->Context()), editor::SamplerTabs::kEdit);
  ExpectAsDrawnWhole("the sampler page");
}

// A notice shown as the hidden pages are drawn ahead lies over the sampler page where it shows: the page's picture
// leaves the notice out, and its first showing draws the notice over it.
TEST_F(UnchangedFrames, ANoticeShowsOverThePageShownFirstFromItsPictureDrawnAhead) {
  constexpr double kNoticeSeconds = 600;
  Synth().EditorView().ShowNotice("Scala loaded: five (5 degrees)", kNoticeSeconds);
  (void)Over(30);
  ui::Control& shown = editor->Controls().pages.Page(editor::PageKind::Sampler);
  ASSERT_TRUE(shown.Bounds().Intersects(editor->Controls().overlays.tooltips->DrawArea()));
  ASSERT_NO_FATAL_FAILURE(WaitUntilDrawnAhead(shown));
  user.Click(editor->Controls().pages.Tabs().TabCell(editor::PageIndex(editor::PageKind::Sampler)).Centre());
  (void)Over(60);
  ASSERT_NE(editor->Notices().Current(editor->GetScene().NowMs()), nullptr);
  ExpectAsDrawnWhole("the sampler page under the notice");
}

// The host turns parameters while their page is hidden behind another, or while a cover lies over them, through the
// processor's queue as automation comes and through the controller as a host's own controls set them: the page shown
// again, or the cover closed, shows the new values as the window drawn whole does, at the smallest, the plain and the
// largest scale. The filter's model lays its panel out anew.
TEST_F(UnchangedFrames, WhatTheHostChangesUnseenShowsOnceInSight) {
  const auto click = [&](int page) { user.Click(editor->Controls().pages.Tabs().TabCell(page).Centre()); };
  bool throughController = false;
  const auto turn = [&](std::initializer_list<std::pair<ParamId, double>> toNormalized) {
    // The host's ticks go on, so that a value automated a moment ago is not taken back from the controller's side.
    host.Idle(12);
    for (const auto& [id, normalized] : toNormalized)
      if (throughController)
        Call(host.EditController(), &v3_edit_controller::set_parameter_normalised, id, normalized);
      else
        host.Set(id, Call(host.EditController(), &v3_edit_controller::normalised_parameter_to_plain, id, normalized));
    (void)Over(30);
  };
  const auto expectWhole = [&](const std::string& step) { ExpectLikeDrawnWhole(step); };
  const int voice = editor::PageIndex(editor::PageKind::Voice), sampler = editor::PageIndex(editor::PageKind::Sampler);
  const struct {
    float scale;
    bool throughController;
  } cases[] = {{0.7f, false}, {1, true}, {1.56f, false}};
  double a = 0.2, b = 0.8;
  for (const auto& c : cases) {
    const std::string at = " at " + std::to_string(c.scale) + (c.throughController ? ", by the controller" : "");
    throughController = c.throughController;
    editor->GetScene().SetDrawScale(c.scale);
    (void)Over(60);
    std::swap(a, b);
    const ui::Image before = window_->Screenshot();
    click(sampler);
    (void)Over(90);
    turn({{kFilterCutoff, a}, {kOsc1Level, b}, {kFilterModel, a}});
    click(voice);
    (void)Over(60);
    expectWhole("the voice page shown after the host turned it" + at);
    ASSERT_NE(Differences(before, window_->Screenshot(), editor->GetScene().Bounds()), "") << "the host's turn" << at;
    turn({{kSampCutoff, a}});
    click(sampler);
    (void)Over(60);
    expectWhole("the sampler page shown after the host turned it" + at);
    click(voice);
    (void)Over(60);

    user.Click(editor->Controls().header.presets->IconRect().Centre());
    (void)Over(60);
    turn({{kFilterCutoff, b}, {kOsc1Level, a}, {kFilterModel, b}});
    user.Click(editor->Controls().header.presets->IconRect().Centre());
    (void)Over(60);
    expectWhole("the preset browser closed after the host turned what it covered" + at);

    user.Click(editor->GetScene().Root().All<editor::OscWaveDisplay>().front()->TitleBox().Centre());
    (void)Over(60);
    turn({{kFilterCutoff, a}, {kOsc1Level, b}});
    user.PressKey(ui::Key::Escape);
    (void)Over(60);
    expectWhole("the wave browser closed after the host turned what it covered" + at);

    // The way back from the simple view starts from the picture of the page kept as it was left.
    const auto mode = [&](int tag) { user.Click(*editor->GetScene().Find<editor::KVModeBtn>(tag)); };
    mode(editor::KVModeBtn::kSimpleTag);
    (void)Over(60);
    expectWhole("the simple view shown" + at);
    mode(editor::KVModeBtn::kFullTag);
    (void)Over(60);
    expectWhole("the full view shown again" + at);
    const ui::Image left = window_->Screenshot();
    mode(editor::KVModeBtn::kSimpleTag);
    (void)Over(60);
    turn({{kFilterCutoff, 0.5}, {kOsc1Level, 0.5}, {kFilterModel, a}});
    mode(editor::KVModeBtn::kFullTag);
    (void)Over(60);
    expectWhole("the full view shown after the host turned what the simple view hid" + at);
    ASSERT_NE(Differences(left, window_->Screenshot(), editor->GetScene().Bounds()), "") << "the host's turn" << at;
    turn({{kFilterModel, b}});
  }
}

// The host chooses, through its own controls, a value that shows or hides controls of a page hidden behind another and
// drawn ahead, or changes the rows of one of its lists: the page shown again shows what the window drawn whole shows,
// for every value, at the smallest, the plain and the largest scale.
TEST_F(UnchangedFrames, AHiddenPageShowsWhatTheHostsChoiceLaidOutThere) {
  using editor::PageKind;
  const auto click = [&](PageKind page) {
    user.Click(editor->Controls().pages.Tabs().TabCell(editor::PageIndex(page)).Centre());
    (void)Over(20);
  };
  const auto set = [&](ParamId id, double normalized) {
    host.Idle(12);
    Call(host.EditController(), &v3_edit_controller::set_parameter_normalised, id, normalized);
    (void)Over(10);
  };
  constexpr ParamId kNone = static_cast<ParamId>(-1);
  const struct {
    ParamId id;
    PageKind page;
    int filterTab = -1;     // the filter whose tab shows the parameter's controls
    ParamId shown = kNone;  // turned on first: the switch that brings the parameter's card into the rack
  } filterModels[] = {{kFilterModel, PageKind::Voice, 0}, {kF2Model, PageKind::Voice, 1}},
    others[] = {
        {kOsc1Source, PageKind::Voice},
        {kNoiseType, PageKind::Voice},
        {kLfo1Sync, PageKind::Voice},
        {kMasterToDist, PageKind::Fx},
        {kDistMode, PageKind::Fx, -1, kMasterToDist},
        {kDistType, PageKind::Fx, -1, kMasterToDist},
        {kFilterFxType, PageKind::Fx, -1, kMasterToFilterFx},
        {kEqB0Type, PageKind::Fx, -1, kMasterToEq},
        {kSampPlayMode, PageKind::Sampler},
        {kSampSliceMode, PageKind::Sampler},
        {kSampDrumMode, PageKind::Sampler},
    };
  const auto walk = [&](const auto& c, float scale) {
    const PageKind other = c.page == PageKind::Voice ? PageKind::Sampler : PageKind::Voice;
    const ui::Control& page = editor->Controls().pages.Page(c.page);
    if (c.shown != kNone) set(c.shown, 1);
    click(c.page);
    // The filter's tab: the strip of three whose tab shows the model's list.
    if (c.filterTab >= 0)
      for (const editor::TabStrip* strip : editor->Controls().pages.VoicePage().All<editor::TabStrip>()) {
        const ui::Control* list = editor->GetScene().Root().FindByParam(c.id);
        if (!list || list->IsVisible()) break;
        if (!strip->IsVisible() || strip->TabCount() != 3) continue;
        user.Click(strip->TabCell(c.filterTab).Centre());
        (void)Over(10);
        if (!list->IsVisible()) user.Click(strip->TabCell(0).Centre());
      }
    (void)Over(20);
    const int steps = GetParamInfo(c.id).HostStepCount();
    ASSERT_GT(steps, 0) << GetParamInfo(c.id).name;
    // Every value in turn, then back to the first.
    for (int step = 1; step <= steps + 1; ++step) {
      const int value = step % (steps + 1);
      click(other);
      ASSERT_NO_FATAL_FAILURE(WaitUntilDrawnAhead(page));
      set(c.id, static_cast<double>(value) / steps);
      click(c.page);
      (void)Over(30);  // the tabs' underline comes to rest
      ExpectLikeDrawnWhole(GetParamInfo(c.id).name + " at step " + std::to_string(value) + " of " +
                           std::to_string(steps) + ", scale " + std::to_string(scale));
    }
    if (c.shown != kNone) set(c.shown, 0);
  };
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    editor->GetScene().SetDrawScale(scale);
    (void)Over(60);
    for (const auto& c : filterModels) walk(c, scale);
    // What lays out fewer controls, at the largest scale.
    if (scale > 1)
      for (const auto& c : others) walk(c, scale);
  }
}

}  // namespace

namespace {

// Closing the wave browser draws none of the page's knobs that lie in what it uncovers anew, also those that a repaint
// while it lay over them drew in part beneath it: they come back from the pixels they kept, and the page looks as
// drawn whole.
TEST_F(UnchangedFrames, TheWaveBrowserClosedGivesBackTheKnobsItCoveredAsTheyKeptThem) {
  auto* wave = editor->GetScene().Root().All<editor::OscWaveDisplay>().front();
  user.Click(wave->TitleBox().Centre());
  (void)Over(60);
  const auto* waves = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  ASSERT_NE(waves, nullptr);
  user.Click(waves->CategoryRow(0).Centre());  // All: the cards' panel grows over more of the page
  (void)Over(60);
  user.MoveTo({waves->DrawArea().right + 100, waves->Panel().panel.Centre().y});
  (void)Over(60);
  const ui::Rect uncovered = waves->DrawArea();
  std::vector<const ui::Control*> inside;
  for (const ui::Control* knob : editor->Controls().pages.VoicePage().All<editor::Knob>())
    if (knob->IsVisible() && uncovered.Contains(knob->DrawArea())) inside.push_back(knob);
  ASSERT_GT(inside.size(), 8u);
  std::string drawn;
  {
    const ui::TextWatch watch([&](const ui::DrawnText& text) {
      if (editor->Controls().pages.VoicePage().IsHidden()) return;  // a page drawn ahead in its place
      if (std::ranges::any_of(inside,
                              [&](const ui::Control* knob) { return knob->Bounds().Contains(text.box.Centre()); }))
        drawn += " \"" + std::string(text.text) + "\"";
    });
    user.PressKey(ui::Key::Escape);
    (void)Over(30);
  }
  ASSERT_FALSE(waves->IsVisible());
  EXPECT_TRUE(drawn.empty()) << "drawn anew:" << drawn;
  ExpectAsDrawnWhole("the wave browser closed");
}

}  // namespace

namespace {

// Every envelope drawn by its nodes, each in the shape that a new sound starts with, and then the sounds as unlike as a
// user's: each page at rest puts out no picture that shows what the one before showed.
TEST_F(UnchangedFrames, EachPageAtRestPutsOutNoPictureThatShowsNothingNew) {
  for (const ParamId mode : kEnvIds.mode) Synth().EditParam(mode, 1, ParamSource::Host);
  Settle();
  for (const int page : {0, 1, 2, 3}) {
    ClickPage(page);
    Settle();
    const Shown shown = Over(60);
    EXPECT_EQ(shown.unchanged, 0) << "drawn envelopes, page " << page << ": " << shown.pictures << " pictures";
  }
  SaveSounds();
  ClickPage(0);
  for (int sound = 0; sound < kSounds; ++sound) {
    user.Click(Arrow(+1));
    Settle();
    ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(sound));
    for (const int page : {0, 1, 2, 3}) {
      ClickPage(page);
      Settle();
      const Shown shown = Over(60);
      EXPECT_EQ(shown.unchanged, 0) << Name(sound) << ", page " << page << ": " << shown.pictures << " pictures";
      for (const ui::ControlRef& ref : StripsShown())
        for (int tab = static_cast<editor::TabStrip*>(ref.Get())->TabCount() - 1; tab >= 0; --tab) {
          const auto* strip = static_cast<editor::TabStrip*>(ref.Get());
          if (!strip || !strip->IsVisible() || strip->Bounds().IsEmpty()) break;
          ExpectNoUnchangedFrame(Name(sound) + ", page " + std::to_string(page) + ", tab " + std::to_string(tab) +
                                     " of " + std::to_string(strip->TabCount()),
                                 [&] { user.Click(strip->TabCell(tab).Centre()); });
        }
    }
  }
}

// Each sound by ">" on each page, edited and the edits undone and redone, "<", two chosen in the preset browser: the
// window shows what it shows drawn whole, and so does every page shown after; a sound that differs in its cutoff alone
// draws a little of the window again.
TEST_F(UnchangedFrames, ANewSoundMarksWhatItChangesAndEveryPageThenShowsAsDrawnWhole) {
  SaveSounds();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  int sound = -1;
  for (const int page : {0, 1, 2, 3}) {
    ClickPage(page);
    user.Click(Arrow(+1));
    Settle();
    const std::string step = Name(++sound) + " by \">\" on page " + std::to_string(page);
    ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(sound));
    ExpectLikeDrawnWhole(step, kKnobLevels);
    // Edited as the editor's controls edit, a step of the history each; then undone and done again.
    const int before = Synth().History().Cursor();
    for (int edit = 0; edit < 12; ++edit) {
      const auto param = static_cast<ParamId>(static_cast<int>(unit(random) * static_cast<int>(kNumParams)));
      if (param == kAudioInMode) continue;
      Synth().EditParam(param, GetParamInfo(param).FromNormalized(unit(random)), ParamSource::Ui);
      Synth().OnParamChangeUI(param, ParamSource::Ui);
    }
    Settle();
    ExpectLikeDrawnWhole(step + ", edited", kKnobLevels);
    Synth().History().JumpToUndoStep(before);
    Settle();
    ExpectLikeDrawnWhole(step + ", its edits undone", kKnobLevels);
    Synth().History().JumpToUndoStep(Synth().History().Count() - 1);
    Settle();
    ExpectLikeDrawnWhole(step + ", its edits redone", kKnobLevels);
  }
  ShowEveryPage("four sounds by \">\"");
  ClickPage(1);
  user.Click(Arrow(-1));
  Settle();
  ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(--sound));
  ExpectLikeDrawnWhole(Name(sound) + " by \"<\"", kKnobLevels);

  auto& browser = *editor->Controls().overlays.browser;
  user.Click(editor->Controls().header.presets->IconRect().Centre());
  ASSERT_TRUE(browser.IsOpen());
  while (Synth().Presets().Index().Scanning()) (void)Over(5);
  (void)Over(30);
  for (const int chosen : {4, 5}) {
    ChooseInBrowser(browser, chosen);
    if (HasFatalFailure()) return;
  }
  user.Click(browser.Layout().closeButton.Centre());
  ASSERT_FALSE(browser.IsOpen());
  // The preview note may hang on in a sound that holds its keys, and its live displays with it: the host lets go of
  // the pedal and silences it, as on a stop.
  for (const int controller : {64, 120, 123}) host.Controller(controller, 0);
  Settle();
  ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(5));
  ExpectLikeDrawnWhole("the page after two sounds chosen in the browser", kKnobLevels);
  ShowEveryPage("two sounds chosen in the browser");

  ClickPage(0);
  user.Click(Arrow(+1));
  Settle();
  ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(6));
  user.Click(Arrow(+1));
  for (int frame = 0; frame < 4; ++frame) {
    host.Idle();
    user.Frame();
  }
  ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(7));
  EXPECT_LT(MarkedShare(), 0.1f) << "a sound differing in its cutoff alone";
  Settle();
  ExpectLikeDrawnWhole(Name(7) + ", its cutoff", kKnobLevels);

  // The switches and key ranges turned in sight, and turned back while the page is hidden.
  user.Click(Arrow(+1));
  Settle();
  ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(8));
  ExpectLikeDrawnWhole(Name(8) + ", its switches", kKnobLevels);
  ClickPage(3);
  user.Click(Arrow(-1));
  Settle();
  ASSERT_EQ(editor->Controls().header.presets->ShownName(), Name(7));
  ShowEveryPage("the switches turned back");
}

TEST_F(UnchangedFrames, WhatChangesBeneathTheSimpleViewShowsOnTheWayBack) {
  SaveSounds();
  ui::Scene& scene = editor->GetScene();
  const auto mode = [&](int tag) {
    user.Click(*scene.Find<editor::KVModeBtn>(tag));
    (void)Over(60);
  };
  // The theme and the scale build the editor's controls anew.
  const auto overlay = [&] { return scene.Find<editor::KVSimpleOverlay>(editor::KVSimpleOverlay::kTag); };
  ASSERT_NE(overlay(), nullptr);
  const auto knob = [&]() -> const ui::Control& {
    for (const ui::Control* k : overlay()->Knobs())
      if (k->IsVisible() && !k->Bounds().IsEmpty()) return *k;
    return *overlay();
  };
  const auto hostTurn = [&](double normalized) {
    host.Idle(12);
    for (const ParamId id : {kFilterCutoff, kOsc1Level, kFilterModel, kAttack})
      host.Set(id, GetParamInfo(id).FromNormalized(normalized));
    (void)Over(30);
  };
  const auto turnKnob = [&](float dy) {
    const ui::Point centre = knob().Bounds().Centre();
    user.Drag(centre, {centre.x, centre.y + dy});
    (void)Over(30);
  };
  const auto stripArrow = [&](editor::KVSimpleStrip::Zone zone) {
    const ui::Rect strip = overlay()->Strip().Bounds();
    const float x = zone == editor::KVSimpleStrip::kNext ? strip.right - editor::KVSimpleStrip::kArrowZoneWidth / 2
                                                         : strip.left + editor::KVSimpleStrip::kArrowZoneWidth / 2;
    user.Click({x, strip.Centre().y});
    Settle();
  };
  const auto fromBrowser = [&](int sound) {
    auto& browser = *editor->Controls().overlays.browser;
    const ui::Rect strip = overlay()->Strip().Bounds();
    user.Click(strip.Centre());
    ASSERT_TRUE(browser.IsOpen());
    while (Synth().Presets().Index().Scanning()) (void)Over(5);
    (void)Over(30);
    ChooseInBrowser(browser, sound);
    user.Click(browser.Layout().closeButton.Centre());
    for (const int controller : {64, 120, 123}) host.Controller(controller, 0);
    Settle();
  };
  const auto note = [&] {
    host.NoteOn(60, 110);
    (void)Over(60);
    host.NoteOff(60);
    (void)Over(300);
  };
  struct Step {
    std::string what;
    std::function<void()> beneath;
  };
  std::vector<Step> steps = {
      {"the host turned values", [&] { hostTurn(0.3); }},
      // Listed by the oscillator's line of live values, far from its knob.
      {"the host turned a fine tune",
       [&] {
         host.Idle(12);
         host.Set(kOsc1Fine, GetParamInfo(kOsc1Fine).FromNormalized(Synth().Params().Get(kOsc1Fine) > 0 ? 0.3 : 0.7));
         (void)Over(30);
       }},
      {"a knob of the view turned", [&] { turnKnob(-40); }},
      {"undone and redone",
       [&] {
         turnKnob(30);
         UndoTwiceAndRedo();
       }},
      {"the next preset from the strip", [&] { stripArrow(editor::KVSimpleStrip::kNext); }},
      {"the preset before from the strip", [&] { stripArrow(editor::KVSimpleStrip::kPrevious); }},
      {"a preset from the strip's browser", [&] { fromBrowser(2); }},
      {"another preset from the strip's browser", [&] { fromBrowser(5); }},
      {"a knob of the view turned in that sound", [&] { turnKnob(-40); }},
      {"the Init sound",
       [&] {
         ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::Init, "", "Init"));
         Settle();
       }},
      {"a note played and let go", note},
      {"a controller learnt",
       [&] {
         user.RightClick(knob().Bounds().Centre());
         user.ChooseMenuItem({"MIDI Learn"});
         (void)Over(30);
         host.Controller(21, 100);
         (void)Over(30);
         host.Controller(21, 20);
         (void)Over(30);
         user.RightClick(knob().Bounds().Centre());
         user.ChooseMenuItem({"Clear MIDI Learn"});
         (void)Over(30);
       }},
  };
  for (auto& [what, rebuild] : Rebuilds()) steps.push_back({what, rebuild});
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    (void)Over(60);
    // The view plays from its keys in place of the pads that the full view shows.
    user.Click(editor->Controls().pages.Tabs().TabCell(editor::PageIndex(editor::PageKind::Sampler)).Centre());
    (void)Over(60);
    const auto* pads = scene.Root().FindByTag(editor::TagOf(editor::ControlTag::ShowPadsButton));
    ASSERT_NE(pads, nullptr);
    user.Click(*pads);
    (void)Over(30);
    mode(editor::KVModeBtn::kSimpleTag);
    note();
    mode(editor::KVModeBtn::kFullTag);
    ExpectLikeDrawnWhole("the full view with the pads chosen at " + std::to_string(scale));
    user.Click(*scene.Root().FindByTag(editor::TagOf(editor::ControlTag::ShowPadsButton)));
    user.Click(editor->Controls().pages.Tabs().TabCell(editor::PageIndex(editor::PageKind::Voice)).Centre());
    (void)Over(60);
    for (const auto& step : steps) {
      const std::string at = step.what + " at " + std::to_string(scale);
      mode(editor::KVModeBtn::kSimpleTag);
      step.beneath();
      mode(editor::KVModeBtn::kFullTag);
      ExpectLikeDrawnWhole("the full view after " + at, kKnobLevels);
    }
  }
}

// The view's opaque ground leaves the window's background undrawn beneath it: the window shows what it shows with the
// background drawn there too, in every theme and built-in skin, at each scale, with the keyboard shown and hidden.
TEST_F(UnchangedFrames, TheSimpleViewsOpaqueGroundShowsWhatTheBackgroundBeneathItWouldHaveShown) {
  ui::Scene& scene = editor->GetScene();
  const auto overlay = [&] { return scene.Find<editor::KVSimpleOverlay>(editor::KVSimpleOverlay::kTag); };
  const auto keyboard = [&] {
    user.Click(*editor->Controls().header.menu);
    user.ChooseMenuItem({"Hide Keyboard"});
    (void)Over(60);
  };
  const auto expectAsWithTheBackground = [&](const std::string& step) {
    const ui::Image shown = window_->Screenshot();
    overlay()->SetOpaqueGround(false);
    scene.InvalidateAll();
    (void)Over(2);
    const ui::Image beneath = window_->Screenshot();
    overlay()->SetOpaqueGround(true);
    scene.InvalidateAll();
    (void)Over(2);
    EXPECT_TRUE(shown.pixels == beneath.pixels) << step << ": " << Differences(shown, beneath, scene.Bounds());
  };
  user.Click(*scene.Find<editor::KVModeBtn>(editor::KVModeBtn::kSimpleTag));
  (void)Over(60);
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    (void)Over(60);
    for (int look = 0; look < LookCount(); ++look) {
      ChooseLook(look);
      ASSERT_TRUE(overlay() && overlay()->IsVisible());
      const std::string at = "look " + std::to_string(look) + " at " + std::to_string(scale);
      expectAsWithTheBackground(at);
      keyboard();
      expectAsWithTheBackground(at + ", the keyboard hidden");
      keyboard();
    }
  }
}

// The simple view is drawn ahead while the full view shows, and its switch starts from that picture: what changes
// meanwhile (host values and models, the view's own knobs turned from the page's, undo and redo, presets, the theme,
// the keyboard strip, the scale) shows as the window drawn whole shows it, at three scales.
TEST_F(UnchangedFrames, WhatChangesWhileTheSimpleViewIsHiddenShowsAsItOpens) {
  SaveSounds();
  ui::Scene& scene = editor->GetScene();
  const auto overlay = [&] { return scene.Find<editor::KVSimpleOverlay>(editor::KVSimpleOverlay::kTag); };
  const auto mode = [&](int tag) {
    user.Click(*scene.Find<editor::KVModeBtn>(tag));
    (void)Over(60);
  };
  const auto pageKnob = [&](ParamId param) -> const ui::Control* {
    for (const editor::Knob* knob : editor->Controls().pages.Page(editor::PageKind::Voice).All<editor::Knob>())
      if (knob->IsVisible() && knob->Param() == param) return knob;
    return nullptr;
  };
  const auto hostTurn = [&](double normalized, bool throughController) {
    host.Idle(12);
    for (const ParamId id : {kFilterCutoff, kOsc1Level, kAttack}) {
      if (throughController) {
        Call(host.EditController(), &v3_edit_controller::set_parameter_normalised, id, normalized);
      } else {
        host.Set(id, GetParamInfo(id).FromNormalized(normalized));
      }
    }
    (void)Over(30);
  };
  const auto turnPageKnob = [&](ParamId param, float dy) {
    const ui::Control* knob = pageKnob(param);
    ASSERT_NE(knob, nullptr) << GetParamInfo(param).name;
    const ui::Point centre = knob->Bounds().Centre();
    user.Drag(centre, {centre.x, centre.y + dy});
    (void)Over(30);
  };
  struct Step {
    std::string what;
    std::function<void()> unseen;
    bool keepsPicture;  // the change leaves the picture drawn ahead to be made good at the switch
  };
  std::vector<Step> steps = {
      {"the host turned values", [&] { hostTurn(0.3, false); }, true},
      {"the host's controls turned values", [&] { hostTurn(0.7, true); }, true},
      // A model greys other knobs and may bring other sections: the view is drawn ahead again.
      {"the host turned the filter's model",
       [&] {
         host.Idle(12);
         const double model = Synth().Params().GetNormalized(kFilterModel);
         Call(host.EditController(), &v3_edit_controller::set_parameter_normalised, kFilterModel,
              model > 0.5 ? 0.2 : 0.8);
         (void)Over(30);
       },
       false},
      {"the page's knobs turned",
       [&] {
         turnPageKnob(kFilterCutoff, -40);
         turnPageKnob(kOsc1Level, 30);
       },
       true},
      {"undone and redone",
       [&] {
         turnPageKnob(kFilterCutoff, 30);
         UndoTwiceAndRedo();
       },
       true},
      {"the next preset by the header's arrow",
       [&] {
         user.Click(Arrow(+1));
         Settle();
       },
       false},
      {"the Init sound",
       [&] {
         ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::Init, "", "Init"));
         Settle();
       },
       false},
  };
  for (auto& [what, rebuild] : Rebuilds()) steps.push_back({what, rebuild, false});
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    (void)Over(60);
    for (const auto& step : steps) {
      const std::string at = step.what + " at " + std::to_string(scale);
      ASSERT_NO_FATAL_FAILURE(WaitUntilDrawnAhead(*overlay())) << at;
      step.unseen();
      if (step.keepsPicture) {
        EXPECT_TRUE(scene.KeepsAhead(overlay())) << at;
      }
      mode(editor::KVModeBtn::kSimpleTag);
      ExpectLikeDrawnWhole("the simple view after " + at, kKnobLevels);
      mode(editor::KVModeBtn::kFullTag);
    }
  }
}

// The way back from the simple view shows the page from the picture kept as it hid: the keyboard strip, which the
// switch moved into the view's company and back, leaves it as it was where the strip lay meanwhile, so that over the
// page only what changed beneath the view is drawn; and what it shows is as the window drawn whole, in every theme and
// skin, with the strip shown and hidden, at every scale, after the view's own knob, the filter's model and oscillator
// 1's wave changed.
TEST_F(UnchangedFrames, TheWayBackFromTheSimpleViewDrawsOverThePageOnlyWhatChanged) {
  ui::Scene& scene = editor->GetScene();
  const auto overlay = [&] { return scene.Find<editor::KVSimpleOverlay>(editor::KVSimpleOverlay::kTag); };
  const auto knob = [&]() -> const ui::Control* {
    for (const ui::Control* k : overlay()->Knobs())
      if (k->IsVisible() && !k->Bounds().IsEmpty()) return k;
    return nullptr;
  };
  enum class Stale { None, Some, Any };
  int turns = 0;
  const auto hostSet = [&](ParamId id) {
    host.Idle(12);
    host.Set(id, GetParamInfo(id).FromNormalized(Synth().Params().GetNormalized(id) > 0.5 ? 0.2 : 0.8));
    (void)Over(30);
  };
  const struct {
    std::string what;
    std::function<void()> inView;
    Stale stale;
  } steps[] = {{"nothing changed", [] {}, Stale::None},
               {"the view's knob turned",
                [&] {
                  const ui::Control* turned = knob();
                  ASSERT_NE(turned, nullptr);
                  const ui::Point centre = turned->Bounds().Centre();
                  // Up and down in turn, so that it never rests at an end of its range.
                  user.Drag(centre, {centre.x, centre.y + ((turns++ % 2) ? 40.0f : -40.0f)});
                  (void)Over(30);
                },
                Stale::Some},
               // A model may bring other sections, and the picture is let go.
               {"the filter's model changed", [&] { hostSet(kFilterModel); }, Stale::Any},
               {"oscillator 1's wave moved", [&] { hostSet(kOsc1WtPos); }, Stale::Some}};
  const auto toggleKeyboard = [&] {
    user.Click(*editor->Controls().header.menu);
    user.ChooseMenuItem({"Hide Keyboard"});
    (void)Over(60);
  };
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    (void)Over(60);
    // Every look with the strip shown and nothing changed; the first also with the strip hidden and each change.
    for (int look = LookCount() - 1; look >= 0; --look) {
      ChooseLook(look);
      for (const bool keyboard : {true, false}) {
        if (!keyboard && look > 0) continue;
        if (editor->Controls().keyboard.keys->IsVisible() != keyboard) toggleKeyboard();
        for (const auto& step : steps) {
          if (look > 0 && step.stale != Stale::None) continue;
          const std::string at = step.what + " at " + std::to_string(scale) + ", look " + std::to_string(look) +
                                 (keyboard ? "" : ", no keyboard");
          ASSERT_NO_FATAL_FAILURE(WaitUntilDrawnAhead(*overlay())) << at;
          const ui::Control& page = editor->Controls().pages.Page(editor->Controls().pages.Shown());
          user.Click(*scene.Find<editor::KVModeBtn>(editor::KVModeBtn::kSimpleTag));
          (void)Over(60);
          ASSERT_NO_FATAL_FAILURE(step.inView()) << at;
          user.Click(*scene.Find<editor::KVModeBtn>(editor::KVModeBtn::kFullTag));
          const ui::DirtyRegion staleRegion = scene.StaleAhead(&page);
          float stale = 0;
          for (const ui::Rect& rect : staleRegion.Rects()) stale += rect.Width() * rect.Height();
          if (step.stale != Stale::Any) {
            EXPECT_TRUE(scene.KeepsAhead(&page)) << at;
            EXPECT_EQ(stale > 0, step.stale == Stale::Some) << at << ": " << stale << " square units stale";
          }
          (void)Over(2);
          ExpectLikeDrawnWhole("the full view after " + at, kKnobLevels);
          // A tooltip of the button, shown over the page as the next switch keeps it, would be stale in its picture.
          scene.Input().MouseLeft();
          (void)Over(60);
        }
      }
    }
  }
  if (!editor->Controls().keyboard.keys->IsVisible()) toggleKeyboard();
}

// The keyboard strip goes with the simple view and comes back beneath the page: what it showed or did while away, or
// after, shows on the way back as the window drawn whole shows it, the strip hidden or shown from the view included.
TEST_F(UnchangedFrames, WhatTheKeyboardStripDidInTheSimpleViewShowsOnTheWayBack) {
  ui::Scene& scene = editor->GetScene();
  const auto& strip = editor->Controls().keyboard;
  const auto mode = [&](int tag) {
    user.Click(*scene.Find<editor::KVModeBtn>(tag));
    (void)Over(60);
  };
  const auto keyCentre = [&](int note) {
    for (const PianoKey& key : LayOutKeys(strip.keys->Bounds(), strip.keys->Range().first, strip.keys->Range().end))
      if (key.note == note) return key.rect.At(0.5f, 0.9f);
    ADD_FAILURE() << note;
    return ui::Point{};
  };
  const auto keyboardMenu = [&] {
    user.Click(*editor->Controls().header.menu);
    user.ChooseMenuItem({"Hide Keyboard"});
    (void)Over(60);
  };
  const auto wheel = [&](Wheel* w, float dy) {
    const ui::Point centre = w->Bounds().Centre();
    user.Drag(centre, {centre.x, centre.y + dy});
    (void)Over(30);
  };
  const struct {
    std::string what;
    std::function<void()> inView, after;
  } steps[] = {
      {"a key played",
       [&] {
         user.Click(keyCentre(64));
         (void)Over(60);
       },
       [] {}},
      {"a key held by the host, let go after",
       [&] {
         host.NoteOn(62, 100);
         (void)Over(60);
       },
       [&] {
         host.NoteOff(62);
         (void)Over(300);
       }},
      {"a key held by the pointer, let go in the view",
       [&] {
         user.Press(keyCentre(60));
         (void)Over(60);
         user.Release();
         (void)Over(300);
       },
       [] {}},
      {"an octave up",
       [&] {
         user.Click(*strip.octaveUp);
         (void)Over(30);
       },
       [] {}},
      {"an octave down",
       [&] {
         user.Click(*strip.octaveDown);
         (void)Over(30);
       },
       [] {}},
      {"the pitch wheel moved", [&] { wheel(strip.pitch, -30); }, [] {}},
      {"the modulation wheel moved", [&] { wheel(strip.modulation, -30); }, [] {}},
      {"the modulation wheel moved back", [&] { wheel(strip.modulation, 30); }, [] {}},
      {"the strip hidden", keyboardMenu, [] {}},
      {"the strip shown", keyboardMenu, [] {}},
  };
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    (void)Over(60);
    for (const auto& step : steps) {
      const std::string at = step.what + " at " + std::to_string(scale);
      mode(editor::KVModeBtn::kSimpleTag);
      ASSERT_NO_FATAL_FAILURE(step.inView()) << at;
      mode(editor::KVModeBtn::kFullTag);
      step.after();
      ExpectLikeDrawnWhole("the full view after " + at, kKnobLevels);
      scene.Input().MouseLeft();
      (void)Over(60);
    }
  }
}

}  // namespace

// A piece carried onto a key and "Map Slices to Pads" where the pieces lie already change the zones but not the sliced
// sample that the sample view shows: once the plug-in tells the editor of the new zones, the view puts out no picture.
TEST_F(UnchangedFrames, ZonesMadeFromTheSlicedSamplePutOutNoPictureOfItThatShowsNothingNew) {
  DecodedAudio hits;
  hits.sampleRate = 44100;
  hits.left.assign(88200, 0);
  for (int hit = 0; hit < 4; ++hit)
    for (int n = 0; n < 8000; ++n)
      hits.left[static_cast<std::size_t>(4410 + hit * 22050 + n)] =
          0.6f * std::exp(-static_cast<float>(n) / 800.0f) * std::sin(static_cast<float>(n) * 0.06f);
  const std::string sample = samples_ / "hits.wav";
  ASSERT_TRUE(WriteWavFile(sample, hits, WavDepth::Float32));
  Synth().Sound().Sampler().LoadInstrument(sample);
  Settle(false);
  ASSERT_EQ(Synth().Editing().Slices().StartSliceJob(0.5, 20), 1);
  for (int i = 0; i < 400 && !Synth().Editing().Slices().HasSlices(); ++i) {
    Settle(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(Synth().Editing().Slices().HasSlices());
  Synth().EditParam(kSampSliceMode, 1, ParamSource::Host);
  ClickPage(1);
  Settle();
  ui::Control& root = editor->GetScene().Root();
  const auto* view = root.All<editor::SampleView>().front();
  ASSERT_TRUE(view->ShowsPieces());
  const ui::Rect keys = root.FindByTag(editor::TagOf(editor::ControlTag::MiniKeys))->Bounds();
  const auto* pads = editor->GetScene().Find<editor::PadGrid>(editor::TagOf(editor::ControlTag::PadGrid));
  ASSERT_NE(pads, nullptr);
  // The plug-in's idle tick, which tells the editor of new zones, runs on a timer of its own: after the window has
  // shown what the step changed.
  const auto expectNone = [&](const std::string& step, const std::function<void()>& action) {
    action();
    Shown shown = Over(5);
    for (int frame = 0; frame < 90; ++frame) {
      host.Idle();
      const Shown one = Over(1);
      shown.pictures += one.pictures, shown.unchanged += one.unchanged;
    }
    EXPECT_EQ(shown.unchanged, 0) << step << ": " << shown.unchanged << " of " << shown.pictures
                                  << " pictures showed what the one before showed";
    ExpectAsDrawnWhole(step);
  };
  const ui::Point piece{view->FrameX(view->Pieces()[1].first + 3000.0), view->Bounds().Centre().y};
  const ui::Point onKey{keys.left + 30, keys.bottom - 5};
  expectNone("a piece carried onto a key", [&] {
    user.Press(piece);
    for (int move = 1; move <= 6; ++move) {
      user.MoveTo(piece + (onKey - piece) * (static_cast<float>(move) / 6));
      (void)Over(1);
    }
    user.Release();
  });
  editor::ShowPadsOrKeys(root, true);
  Settle();
  const auto map = [&] {
    user.RightClick(pads->Geometry().Pad(0).Centre());
    (void)Over(10);
    user.ChooseMenuItem({"Map Slices to Pads"});
  };
  map();
  Settle();
  expectNone("the slices mapped to the pads again", map);
  editor::ShowPadsOrKeys(root, false);
}

namespace {

/// Runs `onTick` at each frame of the scene after every other control has ticked, before the frame is painted.
class AfterTheTicks final : public ui::Control {
 public:
  std::function<void()> onTick;
  void Tick() override {
    if (onTick) onTick();
  }
};

/// A single sample for the sampler page: half a second of a sine.
DecodedAudio HalfASecondOfTone() {
  DecodedAudio tone;
  tone.sampleRate = 44100;
  for (int i = 0; i < 22050; ++i) tone.left.push_back(0.5f * std::sin(static_cast<float>(i) * 0.05f));
  return tone;
}

}  // namespace

// A file dropped on the sampler page loads on the loader's thread, and the toolbar and the P/B buttons, which look at
// what may be pressed now and then, fade while it runs and come back after it. A load that ends between a look and the
// paint must not show in that picture: the next look would mark them again for the same pixels. On the sample view the
// P/B button shows the load end (a single sample plays again; the toolbar hidden, as its look falls in the button's
// frame), on a key of the zone matrix the toolbar (the edits fade: two zones now).
TEST_F(UnchangedFrames, AFileDroppedOnAKeyOfTheMatrixOrTheSampleViewPutsOutNoPictureThatShowsNothingNew) {
  const DecodedAudio tone = HalfASecondOfTone();
  const std::string first = samples_ / "first.wav", dropped = samples_ / "dropped.wav";
  ASSERT_TRUE(WriteWavFile(first, tone, WavDepth::Float32));
  ASSERT_TRUE(WriteWavFile(dropped, tone, WavDepth::Float32));
  Synth().Sound().Sampler().LoadInstrument(first);
  Settle(false);
  ClickPage(1);
  ui::Control& root = editor->GetScene().Root();
  auto& afterTheTicks = root.Add<AfterTheTicks>();
  Settle();
  const editor::ZoneMatrix* matrix = nullptr;
  for (const editor::ZoneMatrix* each : root.All<editor::ZoneMatrix>())
    if (each->IsVisible() && !each->Bounds().IsEmpty()) matrix = each;
  ASSERT_NE(matrix, nullptr);
  auto* toolbar = root.All<editor::SampleToolbar>().front();
  const editor::SamplePlayControl* play = nullptr;
  for (const editor::SamplePlayControl* each : root.All<editor::SamplePlayControl>())
    if (!play && each->IsVisible()) play = each;
  ASSERT_NE(play, nullptr);
  const auto* view = root.All<editor::SampleView>().front();
  constexpr int kC5 = 72;
  ui::Point onC5{matrix->Bounds().left, matrix->Bounds().CentreY()};
  while (onC5.x < matrix->Bounds().right && matrix->KeyAtX(onC5.x) != kC5) onC5.x += 1;
  ASSERT_EQ(matrix->KeyAtX(onC5.x), kC5);

  const struct {
    const char* where;
    ui::Point at;
    const ui::Control* watched;
    std::size_t zones;
  } drops[] = {{"on the sample view", view->Bounds().Centre(), play, 1}, {"on C5 of the matrix", onC5, toolbar, 2}};
  for (const auto& drop : drops) {
    toolbar->SetHidden(drop.watched != toolbar);
    Settle();
    ASSERT_TRUE(drop.watched == toolbar ? toolbar->IsAvailable(1) : play->IsAvailable()) << drop.where;
    // The loader's thread holds on a job ahead of the load, which goes on once the watched control has marked itself
    // for the load under way, and ends before the paint.
    std::promise<void> go;
    Synth().Sound().Jobs().Start(LoadTarget::Export, [gone = go.get_future().share()](const JobRunner::Ticket&) {
      gone.wait();
      return Outcome();
    });
    bool released = false;
    afterTheTicks.onTick = [&] {
      if (released || !user.Marked(*drop.watched)) return;
      released = true;
      go.set_value();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (Synth().Audio().Conditions().samplesLoading && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    editor->GetScene().Input().Drop(std::vector<std::string>{dropped}, drop.at);
    // The plug-in's idle tick, which tells the editor of new zones, runs on a timer of its own.
    Shown shown;
    for (int frame = 0; frame < 120; ++frame) {
      host.Idle();
      host.Context().FireTimers();
      const Shown one = Over(1);
      shown.pictures += one.pictures, shown.unchanged += one.unchanged;
    }
    afterTheTicks.onTick = nullptr;
    if (!released) go.set_value();
    Settle();
    ASSERT_TRUE(released) << drop.where << ": nothing marked itself while the load ran";
    EXPECT_EQ(Synth().Editing().Zones().ZoneSnapshot()->zones.size(), drop.zones) << drop.where;
    EXPECT_EQ(shown.unchanged, 0) << drop.where << ": " << shown.unchanged << " of " << shown.pictures
                                  << " pictures showed what the one before showed";
    ExpectAsDrawnWhole(drop.where);
  }
  toolbar->SetHidden(false);
  afterTheTicks.Remove();
}

// A toolbar button's click shows what it made possible in its own picture, not a look later: "-" lights as "+" zooms
// in, and "Paste" as "Copy" fills the clipboard.
TEST_F(UnchangedFrames, ASampleToolbarClickShowsWhatItMadePossibleInItsOwnPicture) {
  const DecodedAudio tone = HalfASecondOfTone();
  const std::string sample = samples_ / "tone.wav";
  ASSERT_TRUE(WriteWavFile(sample, tone, WavDepth::Float32));
  SampleEditor::EmptySampleClipboard();
  Synth().Sound().Sampler().LoadInstrument(sample);
  Settle(false);
  ClickPage(1);
  Settle();
  ui::Scene& scene = editor->GetScene();
  const auto* toolbar = scene.Root().All<editor::SampleToolbar>().front();
  const std::span<const editor::ToolSpec> tools = editor::ToolSpecs();
  const auto button = [&](std::string_view label) {
    return static_cast<int>(std::ranges::find(tools, label, &editor::ToolSpec::label) - tools.begin());
  };
  for (const auto& [press, lit] : {std::pair{"+", "-"}, std::pair{"Copy", "Paste"}}) {
    ASSERT_FALSE(toolbar->IsAvailable(button(lit))) << lit;
    const ui::Rect litCell = toolbar->Cells()[static_cast<std::size_t>(button(lit))];
    // Right after the toolbar has looked, so that no look of its own falls between the click and its picture.
    while (scene.NowMs() % editor::SampleToolbar::kRecheckMs >= test::UiDriver::kFrameMs) (void)Over(1);
    user.Click(toolbar->Cells()[static_cast<std::size_t>(button(press))].Centre());
    (void)Over(1);
    const ui::Image clicked = window_->Screenshot();
    user.MoveTo(scene.Bounds().Centre());
    (void)Over(30);
    EXPECT_TRUE(toolbar->IsAvailable(button(lit))) << press << " made " << lit << " possible";
    EXPECT_EQ(Differences(clicked, window_->Screenshot(), litCell), "") << press << ": " << lit << " showed later";
  }
}

// A P/B button pressed as soon as it may be, before its next look has seen that, shows itself pressed as one that may
// be, not faded: here a live chop ends right after a look, and the button is pressed at once.
TEST_F(UnchangedFrames, APlayButtonPressedBeforeItsNextLookShowsThatItMayBePressed) {
  const DecodedAudio tone = HalfASecondOfTone();
  const std::string sample = samples_ / "tone.wav";
  ASSERT_TRUE(WriteWavFile(sample, tone, WavDepth::Float32));
  Synth().Sound().Sampler().LoadInstrument(sample);
  Settle(false);
  ClickPage(1);
  Settle();
  ui::Scene& scene = editor->GetScene();
  const editor::SamplePlayControl* play = nullptr;
  for (const editor::SamplePlayControl* each : scene.Root().All<editor::SamplePlayControl>())
    if (!play && each->IsVisible() && each->IsAvailable()) play = each;
  ASSERT_NE(play, nullptr);
  LiveChop& chop = Synth().Editing().Chop();
  ASSERT_TRUE(chop.StartLiveChop());
  (void)Over(30);
  ASSERT_FALSE(play->IsAvailable());
  while (scene.NowMs() % editor::SamplePlayControl::kRecheckMs >= test::UiDriver::kFrameMs) (void)Over(1);
  chop.EndLiveChop();
  ASSERT_TRUE(play->IsAvailable());
  user.Press({play->Bounds().CentreX(), play->Bounds().bottom - 4});
  (void)Over(1);
  const ui::Image pressed = window_->Screenshot();
  (void)Over(30);
  EXPECT_EQ(Differences(pressed, window_->Screenshot(), play->Bounds()), "") << "pressed, it showed faded";
  user.Release();
  (void)Over(1);
  Synth().Editing().Previews().StopPreviewPcm();
  Settle();
}

namespace {

// An oscillator turned on while the simple view is open brings its section back, laid out as the view ticks. Its wave
// changed while it was out of sight, to a table that nothing had read: from its first picture on, its display shows
// that wave or, until it is read, its empty ground, never the wave it showed when last in sight.
TEST_F(UnchangedFrames, AnOscillatorsDisplayThatTheSimpleViewBringsShowsItsWaveFromItsFirstPicture) {
  ui::Scene& scene = editor->GetScene();
  user.Click(*scene.Find<editor::KVModeBtn>(editor::KVModeBtn::kSimpleTag));
  (void)Over(60);
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    // Each display shows once, so that it has a wave of its own to show stale.
    for (const int osc : {0, 1, 2}) TurnOn(osc);
    (void)Over(60);
    const std::vector<int> tables = NewTables(3);
    for (const int osc : {0, 1, 2}) {
      const std::string at = "oscillator " + std::to_string(osc + 1) + " at " + std::to_string(scale);
      for (const int other : {0, 1, 2}) host.Set(kOscIds.on[static_cast<size_t>(other)], 0);
      (void)Over(60);
      const size_t before = OscDisplaysShown().size();
      host.Set(kOscIds.wave[static_cast<size_t>(osc)], tables[static_cast<size_t>(osc)]);
      TurnOn(osc);
      std::vector<ui::Image> pictures;
      for (int frame = 0; frame < 120 && pictures.empty(); ++frame) {
        const int64_t shown = window_->PicturesShown();
        (void)Over(1);
        if (window_->PicturesShown() != shown && OscDisplaysShown().size() > before)
          pictures.push_back(window_->Screenshot());
      }
      ASSERT_FALSE(pictures.empty()) << at << ": its section did not show";
      ExpectEachPictureShowsTheWaveOrNone(at, std::move(pictures));
    }
  }
}

// The oscillator page brought back by its tab shows, from its first picture on, the tables that the host chose while
// it was hidden, or its empty ground until they are read.
TEST_F(UnchangedFrames, TheOscillatorPageShowsTheWavesChosenWhileItWasHiddenFromItsFirstPicture) {
  ui::Scene& scene = editor->GetScene();
  for (const int osc : {0, 1, 2}) TurnOn(osc);
  for (const float scale : {0.7f, 1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    ClickPage(0);
    ClickPage(1);
    const std::vector<int> tables = NewTables(3);
    for (const int osc : {0, 1, 2}) host.Set(kOscIds.wave[static_cast<size_t>(osc)], tables[static_cast<size_t>(osc)]);
    (void)Over(30);
    user.Click(editor->Controls().pages.Tabs().TabCell(0).Centre());
    ASSERT_EQ(OscDisplaysShown().size(), 3u) << scale;
    ExpectEachPictureShowsTheWaveOrNone(std::to_string(scale));
  }
}

// While the library cannot read, as while it scans a large folder, a display that comes into sight does not wait for
// it: the window goes on putting out pictures, the display shows its empty ground, and its wave once the read is done.
TEST_F(UnchangedFrames, ADisplayComingIntoSightWhileTheLibraryCannotReadKeepsTheWindowGoing) {
  constexpr auto kHeldAtMost = std::chrono::seconds(5);
  constexpr auto kLongestFrame = std::chrono::milliseconds(1000);
  for (const int osc : {0, 1, 2}) TurnOn(osc);
  ClickPage(1);
  const std::vector<int> tables = NewTables(1);
  std::promise<void> holding, release;
  bool heldThroughout = false;
  std::thread reader([&] {
    const std::unique_lock lock = WavetableLibraryProbe::HoldLoads(Synth().Wavetables());
    holding.set_value();
    heldThroughout = release.get_future().wait_for(kHeldAtMost) == std::future_status::ready;
  });
  holding.get_future().wait();
  host.Set(kOscIds.wave[1], tables[0]);
  (void)Over(10);
  auto longest = std::chrono::steady_clock::duration::zero();
  const auto timed = [&](const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
  };
  timed([&] { user.Click(editor->Controls().pages.Tabs().TabCell(0).Centre()); });
  const editor::OscWaveDisplay* display = nullptr;
  for (const editor::OscWaveDisplay* shown : OscDisplaysShown())
    if (shown->Oscillator() == 1) display = shown;
  std::vector<ui::Image> pictures;
  for (int frame = 0; frame < 30; ++frame) {
    const int64_t shown = window_->PicturesShown();
    timed([&] { (void)Over(1); });
    if (window_->PicturesShown() != shown) pictures.push_back(window_->Screenshot());
  }
  release.set_value();
  reader.join();
  EXPECT_LT(longest, kLongestFrame) << "a frame waited for the library";
  ASSERT_TRUE(heldThroughout) << "the frames outlasted the lock";
  ASSERT_TRUE(display);
  ASSERT_FALSE(pictures.empty());
  for (const ui::Image& picture : pictures) EXPECT_TRUE(ShowsNoCurve(picture, *display)) << "a curve before its table";
  ExpectEachPictureShowsTheWaveOrNone("after the read", std::move(pictures));
}

}  // namespace

// The distortion's band trails fall by the draw. Beneath the about view, which paces them more slowly, they fall as far
// as they would in sight; a page away, they come back no higher than they would stand had the page been in sight all
// along.
TEST_F(UnchangedFrames, DistortionTrailsBeneathACoverOrAPageAwayComeBackNoHigherThanInSight) {
  // The card in the rack, its effect switched off: the spectrum stays as published here.
  Synth().EditParam(kMasterToDist, 1, ParamSource::Host);
  const int fxPage = editor::PageIndex(editor::PageKind::Fx);
  ClickPage(fxPage);
  const editor::BandSpectrumDisplay* trails = nullptr;
  for (const editor::BandSpectrumDisplay* display : editor->GetScene().Root().All<editor::BandSpectrumDisplay>())
    if (display->IsVisible()) trails = display;
  ASSERT_TRUE(trails);
  kvnode::CoarseSpectrum& spectrum = editor->Context().Links().rackMeters[0]->distortionSpectrum;
  const auto publish = [&](float level) {
    for (int band = 0; band < kvnode::kCoarseSpectrumBands; ++band) spectrum.Publish(band, level);
  };
  using Trails = std::array<std::pair<float, float>, editor::BandTrails::kBands>;
  const auto taken = [&] {
    Trails now;
    for (int band = 0; band < editor::BandTrails::kBands; ++band)
      now[band] = {trails->Trails().Fast(band), trails->Trails().Slow(band)};
    return now;
  };
  // A held note keeps the engine sounding, so that the trails fall; they start full, the levels gone.
  host.NoteOn(60, 110);
  const auto fall = [&](const std::function<void()>& away, const std::function<void()>& back) {
    publish(1);
    (void)Over(10);
    EXPECT_EQ(trails->Trails().Fast(0), 1) << "the trails rise with the levels";
    publish(0);
    away();
    (void)Over(50);
    back();
    (void)Over(1);
    return taken();
  };
  const Trails inSight = fall([] {}, [] {});
  ASSERT_LT(inSight[0].first, 0.7f) << "the fast trail falls";
  ASSERT_GT(inSight[0].first, 0.1f) << "the fast trail falls";

  // One draw's fall apart: the two may count one 33 ms period more or less.
  constexpr float kFastDraw = 0.021f, kSlowDraw = 0.004f;
  auto& about = *editor->Controls().overlays.about;
  const Trails covered = fall([&] { about.Show(); }, [&] { about.Close(); });
  for (int band = 0; band < editor::BandTrails::kBands; ++band) {
    EXPECT_NEAR(covered[band].first, inSight[band].first, kFastDraw) << "beneath the about view, band " << band;
    EXPECT_NEAR(covered[band].second, inSight[band].second, kSlowDraw) << "beneath the about view, band " << band;
  }

  const auto showPage = [&](int page) { user.Click(editor->Controls().pages.Tabs().TabCell(page).Centre()); };
  const Trails away = fall([&] { showPage(0); }, [&] { showPage(fxPage); });
  for (int band = 0; band < editor::BandTrails::kBands; ++band) {
    EXPECT_LE(away[band].first, inSight[band].first + kFastDraw) << "a page away, band " << band;
    EXPECT_LE(away[band].second, inSight[band].second + kSlowDraw) << "a page away, band " << band;
  }

  host.NoteOff(60);
}

// The equalizer's spectrum falls away by the draw once the sound stops. Beneath the about view it falls as it would in
// sight, and a page away it stands no longer where it was left: once the view closes or the page comes back, the graph
// is at rest.
TEST_F(UnchangedFrames, TheEqualizersSpectrumBeneathTheAboutViewOrAPageAwayComesBackAtRest) {
  Synth().EditParam(kMasterToEq, 1, ParamSource::Host);
  const int fxPage = editor::PageIndex(editor::PageKind::Fx);
  ClickPage(fxPage);
  const auto eqs = editor->GetScene().Root().All<editor::EqDisplay>();
  ASSERT_TRUE(std::ranges::any_of(eqs, [](const ui::Control* eq) { return eq->IsVisible(); }));
  auto& about = *editor->Controls().overlays.about;
  const auto showPage = [&](int page) { user.Click(editor->Controls().pages.Tabs().TabCell(page).Centre()); };
  const struct {
    const char* away;
    std::function<void()> hide, show;
  } cases[] = {{"beneath the about view", [&] { about.Show(); }, [&] { about.Close(); }},
               {"a page away", [&] { showPage(0); }, [&] { showPage(fxPage); }}};
  for (const auto& c : cases) {
    host.NoteOn(60, 110);
    (void)Over(30);
    for (const editor::EqDisplay* eq : eqs)
      ASSERT_TRUE(!eq->IsVisible() || std::ranges::max(eq->ShownPeaks()) > 0.3f) << "the spectrum rises with the note";
    c.hide();
    host.NoteOff(60);
    (void)Over(375);
    c.show();
    (void)Over(1);
    for (const editor::EqDisplay* eq : eqs)
      EXPECT_TRUE(!eq->IsVisible() || std::ranges::max(eq->ShownPeaks()) == 0)
          << c.away << ": " << std::ranges::max(eq->ShownPeaks());
  }
}

// The effects page's spectra and previews follow a note, then rest: once it has ended and they have fallen, they put
// out no picture at all, in sight or beneath the about view, and none as the view closes over the page at rest.
TEST_F(UnchangedFrames, TheEffectsPagesDisplaysAtRestPutOutNoPictureInSightOrBeneathTheAboutView) {
  for (const ParamId card : {kMasterToEq, kMasterToDist, kMasterToComp, kMasterToChorus})
    Synth().EditParam(card, 1, ParamSource::Host);
  ClickPage(editor::PageIndex(editor::PageKind::Fx));
  Settle();
  auto& about = *editor->Controls().overlays.about;
  host.NoteOn(60, 110);
  (void)Over(30);
  host.NoteOff(60);
  (void)Over(375);
  const Shown inSight = Over(60);
  EXPECT_EQ(inSight.pictures, 0) << "in sight at rest";
  about.Show();
  (void)Over(30);
  const Shown covered = Over(60);
  EXPECT_EQ(covered.pictures, 0) << "beneath the about view at rest";
  about.Close();
  (void)Over(30);
  const Shown after = Over(60);
  EXPECT_EQ(after.pictures, 0) << "after the about view closed";
}

// The envelope's playhead draws a trail of its last places, one a draw. Beneath the about view, which paces it more
// slowly, the trail stands for the same stretch of the envelope as in sight: once the view closes, it reaches back as
// far as a trail that was in sight all along, and no further after its page was away.
TEST_F(UnchangedFrames, TheEnvelopesTrailBeneathACoverOrAPageAwayComesBackNoLongerThanInSight) {
  Set(kEnvIds.attack[0], 6000);
  Settle();
  editor::EnvelopeEditor* envelope = nullptr;
  for (editor::EnvelopeEditor* shown : editor->GetScene().Root().All<editor::EnvelopeEditor>())
    if (shown->IsVisible() && shown->Envelope() == 0) envelope = shown;
  ASSERT_TRUE(envelope);
  const auto reach = [&] {
    const std::vector<ui::Point> trail = envelope->ShownTrail();
    return trail.empty() ? 0 : trail.front().x - trail.back().x;
  };
  // Two seconds into the slow attack, with or without the cover over the first of them.
  const auto trailAfter = [&](const std::function<void()>& away, const std::function<void()>& back) {
    host.NoteOn(60, 110);
    away();
    (void)Over(125);
    back();
    (void)Over(1);
    const float reached = reach();
    host.NoteOff(60);
    Settle();
    return reached;
  };
  const float inSight = trailAfter([] {}, [] {});
  ASSERT_GT(inSight, 5) << "the trail follows the attack";
  auto& about = *editor->Controls().overlays.about;
  EXPECT_NEAR(trailAfter([&] { about.Show(); }, [&] { about.Close(); }), inSight, 0.1f * inSight);
  // A page away, the trail took no places: shown again, it does not join the place it was left at to the present.
  const auto showPage = [&](int page) { user.Click(editor->Controls().pages.Tabs().TabCell(page).Centre()); };
  EXPECT_LE(trailAfter([&] { showPage(2); }, [&] { showPage(0); }), 1.1f * inSight);
}

// A random source's panel shows its last values. Its page drawn ahead while it was away, it comes back with the values
// that the source drew meanwhile, as the window drawn whole shows them.
TEST_F(UnchangedFrames, ARandomPanelComesBackWithTheValuesDrawnWhileItsPageWasAway) {
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Random1, ModDestFromIndex(1), 0.5f);
  Set(kRandomIds.rate[0], 20);
  Settle();
  const editor::RandomPanel* panel = nullptr;
  for (const editor::RandomPanel* shown : editor->GetScene().Root().All<editor::RandomPanel>())
    if (shown->IsVisible()) panel = shown;
  ASSERT_TRUE(panel);
  ClickPage(2);
  WaitUntilDrawnAhead(editor->Controls().pages.VoicePage());
  host.NoteOn(60, 110);
  (void)Over(60);
  host.NoteOff(60);
  Settle();
  user.Click(editor->Controls().pages.Tabs().TabCell(0).Centre());
  (void)Over(1);
  const ui::Image shown = window_->Screenshot();
  editor->GetScene().InvalidateAll();
  (void)Over(2);
  EXPECT_EQ(Differences(shown, window_->Screenshot(), panel->Bounds()), "");
}

// An oscillator's modulation trace takes a value a draw. Beneath the about view, which paces its drawing more slowly,
// it takes them as often as in sight: once the view closes, it shows the modulation as smooth as a trace in sight,
// not sampled a quarter of a second apart.
TEST_F(UnchangedFrames, AnOscillatorsModulationTraceBeneathTheAboutViewComesBackAsSmoothAsInSight) {
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc1WtPosition, 1.0f);
  Set(kLfoIds.rate[0], 1);
  Settle();
  const editor::OscWaveDisplay* display = nullptr;
  for (const editor::OscWaveDisplay* shown : editor->GetScene().Root().All<editor::OscWaveDisplay>())
    if (shown->IsVisible() && !display) display = shown;
  ASSERT_TRUE(display);
  const auto largestStep = [&] {
    const editor::ModTrace& trace = display->Trace();
    float largest = 0;
    for (int i = 1; i < trace.Count(); ++i) largest = std::max(largest, std::abs(trace.At(i) - trace.At(i - 1)));
    return largest;
  };
  host.NoteOn(60, 110);
  (void)Over(300);
  ASSERT_EQ(display->Trace().Count(), editor::ModTrace::kLength) << "the trace follows the route";
  const float inSight = largestStep();
  ASSERT_GT(inSight, 0);
  auto& about = *editor->Controls().overlays.about;
  about.Show();
  (void)Over(300);
  about.Close();
  (void)Over(1);
  EXPECT_LE(largestStep(), 1.5f * inSight);
  host.NoteOff(60);
}

// The matrix page's routes show their live values. Their page drawn ahead while it was away, they come back with the
// values of the sound that played meanwhile, as the window drawn whole shows them.
TEST_F(UnchangedFrames, RoutesComeBackWithTheLiveValuesOfASoundPlayedWhileTheirPageWasAway) {
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.8f);
  Settle();
  const int matrix = editor::PageIndex(editor::PageKind::Matrix);
  ClickPage(matrix);
  std::vector<const editor::RouteView*> views;
  for (const editor::RouteView* view : editor->GetScene().Root().All<editor::RouteView>())
    if (view->IsVisible()) views.push_back(view);
  ASSERT_FALSE(views.empty());
  ClickPage(0);
  WaitUntilDrawnAhead(editor->Controls().pages.Page(matrix));
  host.NoteOn(60, 110);
  (void)Over(60);
  host.NoteOff(60);
  Settle();
  user.Click(editor->Controls().pages.Tabs().TabCell(matrix).Centre());
  (void)Over(1);
  const ui::Image first = window_->Screenshot();
  editor->GetScene().InvalidateAll();
  (void)Over(2);
  const ui::Image whole = window_->Screenshot();
  for (const editor::RouteView* view : views)
    EXPECT_EQ(Differences(first, whole, view->Bounds()), "") << typeid(*view).name();
}
