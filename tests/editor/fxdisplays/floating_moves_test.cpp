#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "editor_rig.h"

#include "editor/browser/preset_browser.h"
#include "editor/editor_size.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/header/history_button.h"
#include "editor/instruments/instrument_browser.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/page_kind.h"
#include "editor/sampler/sampler_mode.h"
#include "editor/sampler/sampler_section.h"
#include "editor/shell/pages.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/sampler_mini_panels.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "support/ui/drawing_counter.h"

namespace {

// The windows that float over the pages and move by their title: each opened as a user opens it, and found again.
class FloatingMoves : public test::EditorRig {
 protected:
  using DrawingCounter = test::DrawingCounter;
  /// A drag's moves from where the title was taken: at most 120 units across and 45 down or up.
  static constexpr ui::Point kMoves[] = {{-37, 21}, {-80, 45}, {-120, -10}, {40, -30}};

  struct Floating {
    std::string name;
    std::function<void()> open;
    std::function<ui::Control*()> find;
    std::function<void()> close;
    float gripX;  // from the window's left, on its title
  };

  std::vector<Floating> Windows() {
    ui::Scene& scene = editor->GetScene();
    return {
        {"wave pop-up", [this] { Set(kOscIds.wave[0], editor::WavePopup::kDrawWave); },
         [&scene] { return scene.Root().FindByTag(editor::TagOf(editor::ControlTag::WavePopup)); },
         [this] { Set(kOscIds.wave[0], kSawWave); }, 60},
        {"Lissajous view", [this] { user.Click(*editor->Controls().header.vectoroscope); },
         [&scene] { return scene.Root().FindByTag(editor::TagOf(editor::ControlTag::LissajousPopup)); },
         [&scene] {
           dynamic_cast<editor::LissajousPopup&>(
               *scene.Root().FindByTag(editor::TagOf(editor::ControlTag::LissajousPopup)))
               .Toggle();
         },
         40},
        {"filters window",
         [this] {
           for (auto* button : editor->Controls().pages.Page(0).All<editor::ActionButton>())
             if (button->Label() == "POP OUT") user.Click(*button);
         },
         [&scene]() -> ui::Control* {
           auto found = scene.Popups().All<editor::TripleFilterPopup>();
           return found.empty() ? nullptr : found.front();
         },
         [&scene] {
           for (auto* floating : scene.Popups().All<editor::TripleFilterPopup>()) floating->Close();
         },
         60},
    };
  }

  /// The sampler page's TWEAK pop-up, which lies inside that page: opened and closed by the page's button, the page
  /// shown in `mode` (EDIT or PERFORM) by its tab.
  // The page's instrument browser lists its folder on a thread of its own, below the window's in priority: on a
  // loaded machine its rows can come in the middle of a drag, and they are the browser's own change.
  void WaitForTheInstrumentsListed(TabPage& page) {
    for (editor::InstrumentBrowser* browser : page.All<editor::InstrumentBrowser>()) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!browser->List().Done() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        user.Frame(33);
      }
    }
    PlayFrames(2);
  }

  TabPage& SamplerPage() { return editor->Controls().pages.Page(editor::PageKind::Sampler); }
  editor::SampleSection& SampleSection() {
    for (const auto& s : SamplerPage().Sections())
      if (auto* sample = dynamic_cast<editor::SampleSection*>(s.get())) return *sample;
    throw std::logic_error("no sample section");
  }

  /// A square on the sampler page beneath the middle of the open TWEAK pop-up, drawn before it: the pop-up's button
  /// closes it and opens it again over the square.
  DrawingCounter& ProbeBeneathTheTweakPopUp(const ui::Control& portal) {
    user.Click(*SampleSection().Button("TWEAK"));
    auto& probe = SamplerPage().Add<DrawingCounter>(ui::Rect::Around(portal.Bounds().Centre(), 16, 16));
    user.Click(*SampleSection().Button("TWEAK"));
    PlayFrames(2);
    return probe;
  }

  Floating TweakPopUp(int mode) {
    auto& page = SamplerPage();
    const auto section = [this]() -> editor::SampleSection& { return SampleSection(); };
    const auto find = [&page]() -> ui::Control* {
      const auto found = page.All<editor::TweakPortal>();
      return found.empty() || found.front()->IsHidden() ? nullptr : found.front();
    };
    return {"tweak pop-up",
            [this, &page, section, mode] {
              editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
              user.Frame(33);
              user.Click(section().Tabs().TabCell(mode).Centre());
              user.Click(*section().Button("TWEAK"));
              PlayFrames(30);  // until the underlines of the tabs have glided to rest
              WaitForTheInstrumentsListed(page);
            },
            find,
            [this, section, find] {
              if (find()) user.Click(*section().Button("TWEAK"));
              editor->Controls().pages.Show(0);
              user.Frame(33);
            },
            60};
  }

  /// Opens each window as a user does, hands it to `use` and closes it again; with `held`, a note sounds beneath them
  /// all. The host then plays on until what the note moved has settled.
  void WithEachWindow(bool held, const std::function<void(const Floating&)>& use) {
    if (held) host.NoteOn(60);
    for (const Floating& floating : Windows()) {
      floating.open();
      user.Frame(33);
      use(floating);
      floating.close();
      user.Frame(33);
    }
    if (held) host.NoteOff(60);
    PlayFrames(150);
  }

  /// Moves the pointer held on the window's title, the host playing on; what the move marks is what the window left
  /// and where it came, and the picture is the window drawn whole. `beneath`, when given, lies wholly under the
  /// window's opaque ground wherever the move takes it, and is never drawn. `been` tells that the window has lain
  /// there in this drag, and all it uncovers has shown: at rest, its picture then makes no picture of a control again
  /// (a knob's cap, a display's pass: each made takes a number of its own).
  void ExpectMoveMarksOnlyItsPlaces(const ui::Control& window, ui::Point to, const std::string& step, bool quiet,
                                    const DrawingCounter* beneath = nullptr, bool been = false) {
    ui::Scene& scene = editor->GetScene();
    host.Render(1600);
    const ui::Rect left = window.DrawArea();
    user.MoveTo(to);
    ui::DirtyRegion places;
    places.Add(left);
    places.Add(window.DrawArea());
    if (quiet) {
      EXPECT_LE(AreaOf(Marked(scene)), AreaOf(places) + 1) << step << ": marked more than the move changed";
    }
    const int drawnBeneath = beneath ? beneath->draws : 0;
    const uint64_t contentsBefore = ui::Canvas::NewContents();
    const ui::Image marked = user.Screenshot();
    const uint64_t picturesMade = ui::Canvas::NewContents() - contentsBefore - 1;
    if (quiet && been) {
      EXPECT_EQ(picturesMade, 0u) << step << ": made pictures again";
    }
    if (beneath) {
      EXPECT_EQ(beneath->draws, drawnBeneath) << step << ": drew what lies under its ground";
    }
    scene.InvalidateAll();
    EXPECT_EQ(user.PixelsOffFrom(marked, scene.Bounds()), 0) << step;
  }

  /// A window's opaque ground hides only what it covers: the window drawn whole is the same, to the level, as with all
  /// that lies beneath the ground drawn too.
  void ExpectItsGroundHidesOnlyWhatItCovers(ui::Control& window, const std::string& step) {
    ui::Scene& scene = editor->GetScene();
    scene.InvalidateAll();
    const ui::Image hiding = user.Screenshot();
    // Put back as found, so that a window that does not hide its ground is not made to by the check.
    const bool opaque = window.HasOpaqueGround();
    window.SetOpaqueGround(false);
    scene.InvalidateAll();
    EXPECT_EQ(user.PixelsOffFrom(hiding, scene.Bounds(), 0), 0) << step << ": its ground hid more than it covers";
    window.SetOpaqueGround(opaque);
  }

  /// The preset browser opened beneath a floating window, and closed again: the window then shows as drawn whole.
  void OpenTheBrowser() {
    editor->Controls().overlays.browser->Open();
    PlayFrames(30);
  }
  void CloseTheBrowser(const std::string& step) {
    editor->Controls().overlays.browser->Close();
    PlayFrames(30);
    EXPECT_EQ(user.PixelsOffDrawnWhole(editor->GetScene().Bounds()), 0) << step << ", the browser closed";
  }

  /// Drags the window by its title across the page in a few moves, then lets it go.
  void DragAcross(const Floating& floating, const std::string& step, bool quiet,
                  const DrawingCounter* beneath = nullptr) {
    ui::Control* window = floating.find();
    ASSERT_NE(window, nullptr) << step;
    const ui::Rect start = window->Bounds();
    // The pointer lies on whole pixels, fractions of a unit apart at most scales.
    const float scale = editor->GetScene().DrawScale();
    const auto onPixel = [scale](ui::Point at) {
      return ui::Point{std::round(at.x * scale) / scale, std::round(at.y * scale) / scale};
    };
    const ui::Point grip = onPixel({start.left + floating.gripX, start.top + 8});
    user.Press(grip);
    (void)user.Screenshot();
    bool moved = false;
    for (const ui::Point by : kMoves) {
      ExpectMoveMarksOnlyItsPlaces(*window, onPixel(grip + by), step + " moved by " + std::to_string(by.x), quiet,
                                   beneath);
      moved = moved || window->Bounds() != start;
    }
    EXPECT_TRUE(moved) << step;
    user.Release();
    EXPECT_EQ(user.PixelsOffDrawnWhole(editor->GetScene().Bounds()), 0) << step << " let go";
  }

  /// Drags the window by its title as a hand does, `moves` times by `pixels` of the screen, which at most scales are
  /// fractions of a unit, and back the same way, at rest; then lets it go.
  void DragByPixelsAndBack(const Floating& floating, const std::string& step, int moves, ui::Point pixels,
                           const DrawingCounter* beneath) {
    ui::Control* window = floating.find();
    ASSERT_NE(window, nullptr) << step;
    const float scale = editor->GetScene().DrawScale();
    const ui::Rect start = window->Bounds();
    const ui::Point grip{std::round((start.left + floating.gripX) * scale), std::round((start.top + 8) * scale)};
    user.Press(grip * (1 / scale));
    (void)user.Screenshot();
    for (int move = 1; move <= 2 * moves; ++move) {
      const int out = move <= moves ? move : 2 * moves - move;
      ExpectMoveMarksOnlyItsPlaces(*window, (grip + pixels * static_cast<float>(out)) * (1 / scale),
                                   step + " move " + std::to_string(move), true, beneath, move > moves);
    }
    EXPECT_EQ(window->Bounds(), start) << step << ": not back where it was taken";
    user.Release();
    EXPECT_EQ(user.PixelsOffDrawnWhole(editor->GetScene().Bounds()), 0) << step << " let go";
  }
};

// At rest, a move marks only the two places; with a note held, the keys, meters and displays beneath move too, and in
// every theme and at both scales the picture is the window drawn whole after each move and after the drag.
TEST_F(FloatingMoves, AMoveDrawsOnlyWhatTheWindowLeftAndWhereItCameAsTheWholeWindowWouldShowIt) {
  ui::Scene& scene = editor->GetScene();
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    for (int theme = 0; theme < editor::kThemeCount; ++theme) {
      editor->Context().SetPalette(editor::Palette(editor::LookSettings{.theme = theme}));
      for (const bool held : {false, true}) {
        WithEachWindow(held, [&](const Floating& floating) {
          const std::string step = floating.name + " at " + std::to_string(scale) + ", " +
                                   std::string(editor::ThemeName(theme)) + (held ? ", a note held" : "");
          DragAcross(floating, step, !held);
        });
      }
    }
  }
}

// The sampler's TWEAK pop-up lies inside its page, beneath the windows that float over every page: dragged by its
// title in EDIT and PERFORM, alone and beneath each of them, a move marks only the places it leaves and takes, and the
// picture is the window drawn whole, in every theme and at both scales, at rest and with a note held.
TEST_F(FloatingMoves, TheTweakPopUpMovedByItsTitleDrawsOnlyWhatItLeftAndWhereItCame) {
  ui::Scene& scene = editor->GetScene();
  const std::vector<Floating> over = Windows();
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    for (int theme = 0; theme < editor::kThemeCount; ++theme) {
      editor->Context().SetPalette(editor::Palette(editor::LookSettings{.theme = theme}));
      // What lies beneath it differs by mode: each mode in every other theme.
      const int mode = theme % 2 == 0 ? editor::SamplerTabs::kEdit : editor::SamplerTabs::kPerform;
      for (const bool held : {false, true}) {
        if (held) host.NoteOn(60);
        const Floating tweak = TweakPopUp(mode);
        tweak.open();
        user.Frame(33);
        const std::string step = "at " + std::to_string(scale) + ", " + std::string(editor::ThemeName(theme)) +
                                 (mode == editor::SamplerTabs::kEdit ? ", EDIT" : ", PERFORM") +
                                 (held ? ", a note held" : "");
        ASSERT_TRUE(tweak.find()) << step;
        DrawingCounter& probe = ProbeBeneathTheTweakPopUp(*tweak.find());
        ASSERT_TRUE(tweak.find()) << step;
        DragAcross(tweak, step, !held, &probe);
        if (!held) {
          DragByPixelsAndBack(tweak, step + ", by pixels", 12, {-14, 9}, &probe);
          ExpectItsGroundHidesOnlyWhatItCovers(*tweak.find(), step);
        }
        // The wave pop-up opens over the middle of the page, where the TWEAK pop-up lies; the Lissajous view is
        // brought over it by its title.
        for (size_t i = 0; i < 2; ++i) {
          over[i].open();
          user.Frame(33);
          ui::Control* window = over[i].find();
          ui::Control* portal = tweak.find();
          ASSERT_TRUE(window && portal) << over[i].name << " " << step;
          if (i == 1) {
            const ui::Point grip{window->Bounds().left + over[i].gripX, window->Bounds().top + 8};
            user.Drag(grip, grip + (portal->Bounds().Centre() - window->Bounds().Centre()));
          }
          ASSERT_TRUE(window->DrawArea().Intersects(portal->DrawArea())) << over[i].name << " " << step;
          DragAcross(tweak, step + ", beneath the " + over[i].name, !held, &probe);
          over[i].close();
          user.Frame(33);
        }
        tweak.close();
        probe.Remove();
        if (held) host.NoteOff(60);
        PlayFrames(150);
      }
    }
  }
}

// Closing a window, by its own close box for the wave pop-up, marks where it lay and not the whole window, and the
// window then shows as drawn whole, at rest, with a note held beneath it and over the open preset browser, at both
// scales.
TEST_F(FloatingMoves, AClosedWindowMarksOnlyWhereItLayAndLeavesNothingOfItself) {
  ui::Scene& scene = editor->GetScene();
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    for (const int beneath : {0, 1, 2}) {
      const bool held = beneath == 1, browser = beneath == 2;
      WithEachWindow(held, [&](const Floating& floating) {
        const std::string step = floating.name + " at " + std::to_string(scale) +
                                 (held      ? ", a note held"
                                  : browser ? ", over the open browser"
                                            : "");
        if (browser) OpenTheBrowser();
        host.Render(1600);
        (void)user.Screenshot();
        ui::Control* window = floating.find();
        ASSERT_NE(window, nullptr) << step;
        const ui::Rect lay = window->DrawArea();
        if (auto* wave = dynamic_cast<editor::WavePopup*>(window))
          user.Click(wave->CloseBox().Centre());
        else
          floating.close();
        if (beneath == 0) {
          // Besides where it lay, only what the pointer now rests on beneath it lights.
          EXPECT_LE(AreaOf(Marked(scene)), 2 * lay.Width() * lay.Height()) << step << ": marked more";
        }
        EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0) << step;
        if (browser) CloseTheBrowser(step);
      });
    }
  }
}

// The TWEAK pop-up opened by its button and closed by its close box marks where it lies and the button, not the whole
// window, and the window then shows as drawn whole, at rest and with a note held beneath it, at both scales.
TEST_F(FloatingMoves, TheTweakPopUpOpenedAndClosedMarksOnlyWhereItLies) {
  ui::Scene& scene = editor->GetScene();
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    for (const bool held : {false, true}) {
      const std::string step = "at " + std::to_string(scale) + (held ? ", a note held" : "");
      if (held) host.NoteOn(60);
      const Floating tweak = TweakPopUp(editor::SamplerTabs::kEdit);
      tweak.open();
      ui::Control* portal = tweak.find();
      ASSERT_NE(portal, nullptr) << step;
      tweak.close();
      editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
      PlayFrames(30);
      (void)user.Screenshot();
      auto& page = editor->Controls().pages.Page(editor::PageKind::Sampler);
      ui::Control* button = nullptr;
      for (auto* b : page.All<editor::ActionButton>())
        if (b->Label() == "TWEAK") button = b;
      ASSERT_NE(button, nullptr);
      const ui::Rect lies = portal->DrawArea();
      const float area = lies.Width() * lies.Height() + button->DrawArea().Width() * button->DrawArea().Height();
      user.Click(*button);
      ASSERT_FALSE(portal->IsHidden()) << step;
      if (!held) {
        EXPECT_LE(AreaOf(Marked(scene)), area + 1) << step << ": opening marked more";
      }
      EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0) << step << ", opened";
      host.Render(1600);
      user.Click({portal->Bounds().right - 10, portal->Bounds().top + 10});
      ASSERT_TRUE(portal->IsHidden()) << step;
      // Besides where it lay, only what the pointer now rests on beneath it lights.
      if (!held) {
        EXPECT_LE(AreaOf(Marked(scene)), 2 * lies.Width() * lies.Height()) << step << ": closing marked more";
      }
      EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0) << step << ", closed";
      editor->Controls().pages.Show(0);
      if (held) host.NoteOff(60);
      PlayFrames(150);
    }
  }
}

// Dragged by its title far past each edge and corner of the editor, a window stops there whole, and its title takes it
// again and brings it back: at 1 and at the largest scale, and in the editor made shorter by hiding the keys.
TEST_F(FloatingMoves, ADraggedWindowStaysInsideTheEditorAndItsTitleTakesItBack) {
  ui::Scene& scene = editor->GetScene();
  for (const bool shorter : {false, true}) {
    if (shorter) {
      user.Click(*editor->Controls().header.menu);
      user.ChooseMenuItem({"Hide Keyboard"});
    }
    for (const float scale : {1.0f, kMaxEditorScale}) {
      scene.SetDrawScale(scale);
      WithEachWindow(false, [&](const Floating& floating) {
        ui::Control* window = floating.find();
        ASSERT_NE(window, nullptr) << floating.name;
        const ui::Rect start = window->Bounds();
        const ui::Point titleAt{floating.gripX, 8};
        for (const ui::Point far : {ui::Point{-4000, -4000}, ui::Point{4000, 0}, ui::Point{0, 4000},
                                    ui::Point{-4000, 0}, ui::Point{4000, -4000}, ui::Point{4000, 4000}}) {
          const std::string step = floating.name + " at " + std::to_string(scale) + (shorter ? ", shorter" : "") +
                                   " dragged by " + std::to_string(static_cast<int>(far.x)) + ", " +
                                   std::to_string(static_cast<int>(far.y));
          const ui::Point title = window->Bounds().TopLeft() + titleAt;
          user.Press(title);
          user.MoveTo(title + far);
          user.Release();
          const ui::Rect now = window->Bounds();
          EXPECT_EQ(now.KeptInside(scene.Bounds()), now) << step << ": out of the editor";
          EXPECT_EQ(now.Width(), start.Width()) << step;
          EXPECT_EQ(now.Height(), start.Height()) << step;
          EXPECT_NE(now, start) << step << ": did not move";
          // Taken again by its title, it follows the hand back.
          user.Press(now.TopLeft() + titleAt);
          user.MoveTo(start.TopLeft() + titleAt);
          user.Release();
          EXPECT_EQ(window->Bounds(), start.KeptInside(scene.Bounds())) << step << ": not brought back";
        }
      });
    }
  }
  EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0);
}

// Left at the editor's bottom, a window that stays open as the keys are hidden comes up whole inside the editor made
// shorter, at 1 and at the largest scale; its title then follows the hand from where it takes it, and it stays where it
// came as the keys come back. The filters window closes at the press that would open the menu.
TEST_F(FloatingMoves, AWindowAtTheBottomComesUpWholeAsTheKeysAreHidden) {
  ui::Scene& scene = editor->GetScene();
  const auto hideOrShowTheKeys = [&] {
    user.Click(*editor->Controls().header.menu);
    user.ChooseMenuItem({"Hide Keyboard"});
    user.Frame(33);
  };
  for (const float scale : {1.0f, kMaxEditorScale}) {
    scene.SetDrawScale(scale);
    WithEachWindow(false, [&](const Floating& floating) {
      const std::string step = floating.name + " at " + std::to_string(scale);
      const ui::Point titleAt{floating.gripX, 8};
      ui::Control* window = floating.find();
      ASSERT_NE(window, nullptr) << step;
      user.Press(window->Bounds().TopLeft() + titleAt);
      user.MoveTo(window->Bounds().TopLeft() + titleAt + ui::Point{4000, 4000});
      user.Release();
      const ui::Rect low = window->Bounds();
      ASSERT_EQ(low.bottom, scene.Bounds().bottom) << step;
      if (floating.name == "filters window") {
        user.Click(*editor->Controls().header.menu);
        window = floating.find();
        EXPECT_TRUE(window == nullptr || !window->IsVisible()) << step << ": open beside the menu";
        return;
      }
      hideOrShowTheKeys();
      ASSERT_LT(scene.Bounds().bottom, low.bottom) << step << ": the editor is as tall";
      const ui::Rect up = low.KeptInside(scene.Bounds());
      EXPECT_EQ(window->Bounds(), up) << step << ": not whole inside the shorter editor";
      EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0) << step;
      const ui::Point title = up.TopLeft() + titleAt;
      user.Press(title);
      user.MoveTo(title + ui::Point{-20, -10});
      user.Release();
      const ui::Rect followed = ui::Rect::Sized(up.left - 20, up.top - 10, up.Width(), up.Height());
      EXPECT_EQ(window->Bounds(), followed) << step << ": did not follow the hand";
      hideOrShowTheKeys();
      EXPECT_EQ(window->Bounds(), followed) << step << ": moved as the keys came";
    });
  }
}

// The Lissajous view, which the window's next build opens where it last lay, lies there whole too once it came up as
// the keys were hidden.
TEST_F(FloatingMoves, TheLissajousViewBuiltAgainOpensWhereTheShorterEditorHeldIt) {
  ui::Scene& scene = editor->GetScene();
  const Floating lissajous = Windows()[1];
  lissajous.open();
  user.Frame(33);
  ui::Control* window = lissajous.find();
  ASSERT_NE(window, nullptr);
  const ui::Point title = window->Bounds().TopLeft() + ui::Point{lissajous.gripX, 8};
  user.Press(title);
  user.MoveTo(title + ui::Point{0, 4000});
  user.Release();
  user.Click(*editor->Controls().header.menu);
  user.ChooseMenuItem({"Hide Keyboard"});
  const ui::Rect up = window->Bounds();
  ASSERT_EQ(up.bottom, scene.Bounds().bottom);
  editor->Rebuild();
  user.Frame(33);
  window = lissajous.find();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->Bounds(), up);
  EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0);
}

// Over the open preset browser, whose picture of the page beneath is kept, the places a window leaves show the card
// again.
TEST_F(FloatingMoves, AMoveOverTheOpenBrowserLeavesNothingOfItselfOnTheCard) {
  ui::Scene& scene = editor->GetScene();
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    WithEachWindow(false, [&](const Floating& floating) {
      const std::string step = floating.name + " over the browser at " + std::to_string(scale);
      OpenTheBrowser();
      DragAcross(floating, step, false);
      CloseTheBrowser(step);
    });
  }
}

// The Lissajous view dragged over the wave pop-up, and back off it: what each leaves of the other is drawn again.
TEST_F(FloatingMoves, TwoWindowsOverEachOtherShowAsDrawnWholeAsOneMovesAcrossTheOther) {
  const std::vector<Floating> windows = Windows();
  for (const Floating& floating : windows) floating.open();
  user.Frame(33);
  ui::Control* wave = windows[0].find();
  ui::Control* lissajous = windows[1].find();
  ASSERT_TRUE(wave && lissajous);
  const ui::Point grip{lissajous->Bounds().left + windows[1].gripX, lissajous->Bounds().top + 8};
  const ui::Point over = wave->Bounds().Centre();
  user.Press(grip);
  (void)user.Screenshot();
  for (int step = 1; step <= 6; ++step) {
    const float part = static_cast<float>(step <= 3 ? step : 6 - step) / 3;
    user.MoveTo(grip + (over - grip) * part);
    EXPECT_EQ(user.PixelsOffDrawnWhole(editor->GetScene().Bounds()), 0) << "step " << step;
  }
  user.Release();
  EXPECT_EQ(user.PixelsOffDrawnWhole(editor->GetScene().Bounds()), 0) << "let go";
}

}  // namespace

// A theme chosen in another instance while the filters window is open builds the editor again at once, as with the
// other windows: the filters window comes back where the user left it, in the new colours, its knobs bound to the new
// layout's parameters, and POP OUT still opens and closes one window.
TEST_F(FloatingMoves, TheFiltersWindowComesThroughARebuildWhereItWasAndBoundAnew) {
  ui::Scene& scene = editor->GetScene();
  const Floating filters = Windows()[2];
  filters.open();
  user.Frame(33);
  const ui::ControlRef old = filters.find();
  ASSERT_TRUE(old);
  const ui::Point title = old->Bounds().TopLeft() + ui::Point{filters.gripX, 8};
  user.Drag(title, title + ui::Point{-120, 60});
  const ui::Rect moved = old->Bounds();

  ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, 5));
  user.Wait(1300);
  EXPECT_EQ(editor->Context().GetPalette().GetTheme(), editor::Theme::Crimson) << "the open window holds nothing back";
  EXPECT_FALSE(old) << "the old window went with the old layout";
  ASSERT_EQ(scene.Popups().All<editor::TripleFilterPopup>().size(), 1u);
  auto* window = dynamic_cast<editor::TripleFilterPopup*>(filters.find());
  ASSERT_TRUE(window && window->IsOpen() && window->IsVisible());
  EXPECT_EQ(window->Bounds(), moved);
  EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0);

  editor::Knob* cutoff = nullptr;
  for (editor::Knob* knob : window->All<editor::Knob>())
    if (knob->Param() == kFilterCutoff && knob->IsVisible()) cutoff = knob;
  ASSERT_TRUE(cutoff);
  const double before = Synth().Params().Get(kFilterCutoff);
  user.Drag(cutoff->Bounds().Centre(), cutoff->Bounds().Centre() + ui::Point{0, 40});
  EXPECT_LT(Synth().Params().Get(kFilterCutoff), before) << "its knob writes to the instrument";

  user.Click(title + ui::Point{-200, 300});  // beside it: it closes
  EXPECT_TRUE(scene.Popups().All<editor::TripleFilterPopup>().empty());
  filters.open();
  user.Frame(33);
  ASSERT_EQ(scene.Popups().All<editor::TripleFilterPopup>().size(), 1u) << "POP OUT opens it again";
}

// A new theme builds the editor again with the sampler page's TWEAK pop-up open: it comes back open where the user
// dragged it, drawn whole, its knobs answering the pointer and its close box closing it, as the other floating windows
// come back.
TEST_F(FloatingMoves, TheTweakPopUpComesThroughARebuildWhereItWas) {
  ui::Scene& scene = editor->GetScene();
  const auto shown = [&scene]() -> editor::TweakPortal* {
    for (editor::TweakPortal* portal : scene.Root().All<editor::TweakPortal>())
      if (portal->IsVisible()) return portal;
    return nullptr;
  };
  TweakPopUp(0).open();
  ASSERT_TRUE(shown());
  const ui::Point title = shown()->Bounds().TopLeft() + ui::Point{60, 8};
  user.Drag(title, title + ui::Point{-120, 60});
  const ui::Rect moved = shown()->Bounds();

  ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, 5));
  user.Wait(1300);
  ASSERT_EQ(editor->Context().GetPalette().GetTheme(), editor::Theme::Crimson);
  editor::TweakPortal* portal = shown();
  ASSERT_TRUE(portal) << "the rebuild closed it";
  EXPECT_TRUE(portal->IsOpen());
  EXPECT_EQ(portal->Bounds(), moved);
  EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0);
  const ui::Control* top = scene.ControlAt(portal->Bounds().Centre());
  EXPECT_TRUE(top == portal || (top && top->Parent() == portal)) << "it lies above the page";

  editor::Knob* knob = portal->All<editor::Knob>().front();
  const auto param = static_cast<ParamId>(knob->Param());
  const double before = Synth().Params().Get(param);
  user.Drag(knob->Bounds().Centre(), knob->Bounds().Centre() + ui::Point{0, -40});
  EXPECT_GT(Synth().Params().Get(param), before) << "its knob writes to the instrument";

  user.Click({portal->Bounds().right - editor::TweakPortal::kTitleBar / 2, portal->Bounds().top + 8});
  EXPECT_FALSE(shown()) << "its close box closes it";
}
