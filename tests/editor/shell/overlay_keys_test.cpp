#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "editor/browser/preset_browser.h"
#include "editor/editor.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "editor/instruments/instrument_browser.h"
#include "editor/keys/mini_keys.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/page_kind.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/skins/skin_editor.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/wavetable/wt_editor.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/switches.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/display.h"
#include "support/ui/host_window.h"
#include "support/ui/system_user.h"
#include "ui/dialogs/menu_popup.h"
#include "ui/dialogs/message.h"
#include "ui/dialogs/message_popup.h"

namespace {

using namespace std::chrono_literals;

// The computer-keyboard piano under each overlay, played with the real keyboard and pointer through the window: the
// lower row's Z is note 48, X 50 and C 52 at the start octave.
class OverlayKeys : public test::LibraryFixture {
 protected:
  static constexpr int kLeft = 20, kTop = 20;
  /// On the on-screen keyboard, at the foot of the editor.
  static constexpr ui::Point kMiddleC{70 + 28.5f * (1518.0f / 57), 890};
  static void SetUpTestSuite() { test::HoldDisplay(); }
  void SetUp() override {
    Synth().EditorState().piano.SetEnabled(true, {});
    ASSERT_TRUE(editor->Open({.parent = host.Handle(), .screenScale = 1}));
    Settle();
    // A click on the MACROS heading, which takes no keys, hands the window the keyboard.
    ClickAt({800, 384});
  }
  // A test that stops early leaves no key down on the display for the next.
  void TearDown() override {
    for (char key : {'z', 'x', 'c', 'v', 't'}) Key(key, false);
  }
  Ostralune& Synth() { return synth.Instance<Ostralune>(); }
  const ShellControls& Controls() { return editor->Controls(); }

  void Pump() {
    host.Pump();
    editor->GetWindow().Pump();
    std::this_thread::sleep_for(4ms);
  }
  void Settle() {
    for (int i = 0; i < 10; ++i) Pump();
  }
  /// The user acts while the window runs.
  void Act(const std::function<void()>& steps) {
    auto acting = std::async(std::launch::async, steps);
    while (acting.wait_for(0s) != std::future_status::ready) Pump();
    acting.get();
    Settle();
  }
  void ClickAt(ui::Point scene) {
    const int x = kLeft + static_cast<int>(scene.x), y = kTop + static_cast<int>(scene.y);
    Act([=] { test::MovePointer(x, y); });
    Act([] {
      test::SetLeftButton(true);
      test::SetLeftButton(false);
    });
  }
  /// Clicks the first control of the VOICE page that `picks` and the pointer reaches.
  void ClickFirst(const std::function<bool(const ui::Control&)>& picks) {
    for (const ui::Control* c : Controls().pages.Page(0).All())
      if (picks(*c) && c->IsVisible() && editor->GetScene().ControlAt(c->Bounds().Centre()) == c)
        return ClickAt(c->Bounds().Centre());
    ADD_FAILURE() << "no such control";
  }
  void Key(char key, bool down) {
    Act([=] { test::SetKey(key, down); });
  }
  editor::DropdownList* OpenList(const editor::Dropdown& field) {
    ClickAt(field.Bounds().Centre());
    return dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
  }
  /// A drop-down list of the VOICE page with another row chosen in it by the pointer, an edit that undo takes back;
  /// `before` is the row it showed until then.
  editor::Dropdown* EditedList(int* before = nullptr) {
    ui::Scene& scene = editor->GetScene();
    for (ui::Control* c : Controls().pages.Page(0).All())
      if (auto* dropdown = dynamic_cast<editor::Dropdown*>(c);
          dropdown && dropdown->IsVisible() && scene.ControlAt(c->Bounds().Centre()) == c &&
          dropdown->Items().size() > 2 && !dropdown->IsItemDisabled(1) && !dropdown->IsItemDisabled(2)) {
        if (before) *before = dropdown->SelectedIndex();
        const int chosen = dropdown->SelectedIndex() == 1 ? 2 : 1;
        editor::DropdownList* list = OpenList(*dropdown);
        if (!list) return nullptr;
        ClickAt(list->RowRect(chosen).Centre());
        EXPECT_EQ(dropdown->SelectedIndex(), chosen) << "the click on a row chose nothing";
        return dropdown;
      }
    return nullptr;
  }
  /// Letters that the form's field takes, none of them played.
  void TypeIntoForm(std::string_view letters) {
    for (const char letter : letters) {
      Key(letter, true);
      EXPECT_TRUE(Held().none()) << letter << " played under the form";
      Key(letter, false);
    }
  }
  /// The notes that the synthesizer holds once it has played what the editor sent.
  KeySet Held() {
    synth.Render(64);
    return Synth().GetPerformance().KeysToShow();
  }

  test::TestHost synth{MakePlug};
  test::HostWindow host{kLeft, kTop, 1590, 906};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
};

TEST_F(OverlayKeys, ThePianoPlaysUnderTheBrowserAndAChordHeldAsItOpensSoundsOn) {
  Key('z', true);
  Key('c', true);
  ASSERT_TRUE(Held().test(48) && Held().test(52)) << "the piano does not play in the window";
  ClickAt(Controls().header.presets->IconRect().Centre());
  ASSERT_TRUE(Controls().overlays.browser->IsOpen());
  EXPECT_TRUE(Held().test(48) && Held().test(52)) << "opening the browser cut the chord off";
  Key('z', false);
  EXPECT_FALSE(Held().test(48));
  EXPECT_TRUE(Held().test(52));
  Key('x', true);
  EXPECT_TRUE(Held().test(50)) << "a key pressed with the browser open plays";
  Key('x', false);
  Key('c', false);
  EXPECT_TRUE(Held().none());
  EXPECT_TRUE(Controls().overlays.browser->IsOpen());
}

// A legato: the release of one key and the press of the next reach the window in one batch, as they do while it
// draws. The release is not taken for half of a repeat, and the press is not lost beside it.
TEST_F(OverlayKeys, AKeyPressedRightAfterAReleasePlays) {
  Key('z', true);
  ASSERT_TRUE(Held().test(48));
  test::ReleaseThenPress('z', 'x');  // the window does not run meanwhile
  Settle();
  EXPECT_FALSE(Held().test(48));
  EXPECT_TRUE(Held().test(50)) << "the press that came right after a release was lost";
  Key('x', false);
  EXPECT_TRUE(Held().none());
}

// Typed in one go, a shortcut that the editor takes and the Escape after it both act.
TEST_F(OverlayKeys, EscapeRightAfterAShortcutClosesTheBox) {
  Controls().overlays.about->Show();
  Settle();
  ASSERT_TRUE(Controls().overlays.about->IsShown());
  test::TapKey('z', true);
  test::TapKey('\x1b');
  Settle();
  EXPECT_FALSE(Controls().overlays.about->IsShown()) << "the Escape typed right after Ctrl+Z was lost";
}

// Only an overlay that takes what is typed, a text line, stops the piano, and it lets go of the notes as it opens,
// since the releases then go to it. No overlay lets the pointer through to the on-screen keys.
TEST_F(OverlayKeys, EachOverlayLetsThePianoPlayUnlessItTakesWhatIsTyped) {
  ui::Scene& scene = editor->GetScene();
  const auto closePopups = [&] {
    while (ui::Control* popup = scene.TopPopup()) popup->Remove();
  };
  const struct {
    const char* overlay;
    std::function<void()> open, close;
    bool plays, covers = true;
  } cases[] = {
      {"nothing", [] {}, [] {}, true, false},
      {"preset browser", [&] { ClickAt(Controls().header.presets->IconRect().Centre()); },
       [&] { Controls().overlays.browser->Close(); }, true},
      {"preset browser's search line",
       [&] {
         ClickAt(Controls().header.presets->IconRect().Centre());
         // The search field lies in the browser's header, right of its title.
         const ui::Rect b = Controls().overlays.browser->Bounds();
         ClickAt({b.left + b.Width() * 0.4f, b.top + 28});
       },
       [&] {
         closePopups();
         Controls().overlays.browser->Close();
       },
       false},
      {"wave browser",
       [&] {
         scene.Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser))->Open(0, {20, 120, 320, 230});
       },
       [&] { scene.Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser))->Close(); }, true},
      {"wavetable editor", [&] { Controls().overlays.wavetables->Open(0); },
       [&] { Controls().overlays.wavetables->Close(); }, true},
      {"about", [&] { Controls().overlays.about->Show(); }, [&] { Controls().overlays.about->Close(); }, true},
      {"preferences", [&] { Controls().overlays.preferences->Show(); },
       [&] { Controls().overlays.preferences->Close(); }, true},
      {"skin editor",
       [&] {
         editor::ShowSkinEditor(
             editor->Context(), Synth().UserPreferences().Stored(), true, [](int) {}, [] {});
       },
       [&] {
         editor::ShowSkinEditor(
             editor->Context(), Synth().UserPreferences().Stored(), false, [](int) {}, [] {});
       },
       true},
      {"drop-down list",
       [&] {
         ClickFirst([](const ui::Control& c) { return dynamic_cast<const editor::Dropdown*>(&c) != nullptr; });
         EXPECT_NE(dynamic_cast<editor::DropdownList*>(scene.TopPopup()), nullptr) << "no list opened";
       },
       [&] { closePopups(); }, true},
      {"routing check list",
       [&] {
         ClickFirst([](const ui::Control& c) {
           const auto* multi = dynamic_cast<const editor::MultiCheck*>(&c);
           return multi && multi->IsCompact();
         });
         EXPECT_NE(dynamic_cast<editor::MultiSelectPopup*>(scene.TopPopup()), nullptr) << "no list opened";
       },
       [&] { closePopups(); }, true},
      {"floating filters",
       [&] {
         ClickFirst([](const ui::Control& c) {
           const auto* button = dynamic_cast<const editor::ActionButton*>(&c);
           return button && button->Label() == "POP OUT";
         });
         EXPECT_NE(dynamic_cast<editor::TripleFilterPopup*>(scene.TopPopup()), nullptr) << "the filters did not float";
       },
       [&] { closePopups(); }, true},
      {"main menu", [&] { ClickAt(Controls().header.menu->Bounds().Centre()); }, [&] { closePopups(); }, true},
      {"message box", [&] { ui::ShowMessage(scene.Root(), "Ostralune", "A message"); }, [&] { closePopups(); }, true},
      {"question answered by the pointer only",
       [&] { ui::AskWithPointer(scene.Root(), "Ostralune", "A question", ui::Buttons::YesNo, [](ui::Answer) {}); },
       [&] { closePopups(); }, true},
  };
  for (const auto& c : cases) {
    Key('z', true);
    ASSERT_TRUE(Held().test(48)) << c.overlay;
    c.open();
    Settle();
    EXPECT_EQ(Held().test(48), c.plays) << c.overlay << ": the note held as it opened";
    Key('x', true);
    EXPECT_EQ(Held().test(50), c.plays) << c.overlay << ": a key pressed while it is open";
    Key('x', false);
    Key('z', false);
    EXPECT_TRUE(Held().none()) << c.overlay << ": no note hangs";
    const int x = kLeft + static_cast<int>(kMiddleC.x), y = kTop + static_cast<int>(kMiddleC.y);
    Act([=] { test::MovePointer(x, y); });
    Act([] { test::SetLeftButton(true); });
    // Each overlay covers the on-screen keys, or closes at a press outside it and takes that press.
    EXPECT_EQ(Held().any(), !c.covers) << c.overlay << ": the on-screen keys under it";
    Act([] { test::SetLeftButton(false); });
    EXPECT_TRUE(Held().none()) << c.overlay << ": no note hangs";
    c.close();
    Settle();
    ClickAt({800, 384});
  }
}

// A menu and a message box keep the keys they use, and answer them, while the chord held as they opened sounds on and
// its keys still let it go.
TEST_F(OverlayKeys, TheMenuAndTheMessageBoxKeepTheirOwnKeysWhileTheChordSoundsOn) {
  ui::Scene& scene = editor->GetScene();
  Key('z', true);
  ClickAt(Controls().header.menu->Bounds().Centre());
  ASSERT_NE(scene.TopPopup(), nullptr) << "the main menu did not open";
  Key('x', true);  // no entry starts with it
  Act([] { test::TapKey('\x1b'); });
  EXPECT_EQ(scene.TopPopup(), nullptr) << "Escape did not close the menu";
  EXPECT_TRUE(Held().test(48) && Held().test(50)) << "the chord held over the menu";

  std::optional<ui::Answer> answer;
  ui::ShowMessage(scene.Root(), "Ostralune", "A question", ui::Buttons::YesNo, [&](ui::Answer a) { answer = a; });
  Settle();
  Key('z', false);
  EXPECT_FALSE(Held().test(48)) << "a key let go under the box";
  Act([] { test::TapKey('\r'); });
  EXPECT_EQ(answer, ui::Answer::Yes) << "Enter answers the box";
  EXPECT_EQ(scene.TopPopup(), nullptr);
  EXPECT_TRUE(Held().test(50));
  Key('x', false);
  EXPECT_TRUE(Held().none());
}

// Under an open menu a letter that one of its entries starts with goes to that entry and plays nothing; any other
// letter plays, as under every other overlay. Escape closes the open submenu alone, as Left does, then the menu.
TEST_F(OverlayKeys, AMenuKeepsTheLettersThatChooseAndEscapeClosesOneLevelAtATime) {
  ui::Scene& scene = editor->GetScene();
  ClickAt(Controls().header.menu->Bounds().Centre());
  auto* menu = dynamic_cast<ui::MenuPopup*>(scene.TopPopup());
  ASSERT_NE(menu, nullptr) << "the main menu did not open";
  const auto lit = [&] {
    const ui::MenuPanel& panel = menu->Panels().back();
    return panel.highlighted == ui::MenuPanel::kNoRow ? std::string() : panel.Item(panel.highlighted).text;
  };
  // The piano's T is note 67, V 53 and Z 48.
  const struct {
    char key;
    int note;
    const char* lit;  // after the key
    bool plays;
  } steps[] = {{'t', 67, "Tooltips", false}, {'v', 53, "Tooltips", true}, {'t', 67, "Theme", false},
               {'\r', 0, "Dark", false},     {'v', 53, "Violet", false},  {'z', 48, "Violet", true}};
  for (const auto& step : steps) {
    if (step.key == '\r') {
      Act([] { test::TapKey('\r'); });
      ASSERT_EQ(scene.TopPopup(), menu);
      EXPECT_EQ(menu->Panels().size(), 2u) << "Enter did not open the submenu";
      EXPECT_EQ(lit(), step.lit);
      continue;
    }
    Key(step.key, true);
    EXPECT_EQ(Held().test(step.note), step.plays) << step.key << " then " << step.lit;
    EXPECT_EQ(lit(), step.lit) << step.key;
    Key(step.key, false);
    EXPECT_TRUE(Held().none()) << step.key;
  }
  ASSERT_EQ(scene.TopPopup(), menu);
  Act([] { test::TapKey('\x1b'); });
  ASSERT_EQ(scene.TopPopup(), menu) << "Escape closed the menu with its submenu";
  EXPECT_EQ(menu->Panels().size(), 1u);
  EXPECT_EQ(lit(), "Theme");
  Act([] { test::TapKey('\x1b'); });
  EXPECT_EQ(scene.TopPopup(), nullptr) << "the second Escape did not close the menu";
}

// The save form opens with its name being edited and selected, from the browser's button and from the menu's entry:
// what is typed at once replaces the name and plays nothing. Enter commits the name and a second saves; Escape ends
// the edit, then the form, then the browser.
TEST_F(OverlayKeys, TheSaveFormTakesTheNameTypedAtOnce) {
  ui::Scene& scene = editor->GetScene();
  editor::KVPresetBrowser& browser = *Controls().overlays.browser;
  const auto type = [&](std::string_view letters) { TypeIntoForm(letters); };
  ClickAt(Controls().header.presets->IconRect().Centre());
  ASSERT_TRUE(browser.IsOpen());
  ClickAt(browser.Layout().saveButton.Centre());
  ASSERT_TRUE(browser.State().saving);
  type("dusk");
  Act([] { test::TapKey('\r'); });
  EXPECT_EQ(browser.State().form.name, "dusk") << "the name typed at once";
  ASSERT_TRUE(browser.State().saving) << "the first Enter commits the field alone";
  Act([] { test::TapKey('\r'); });
  EXPECT_FALSE(browser.State().saving);
  EXPECT_FALSE(platform::IsMissing(Synth().Presets().Index().PathFor("User", "dusk"))) << "the second Enter saves";

  // From the menu, chosen by its keys.
  browser.Close();
  Settle();
  ClickAt(Controls().header.menu->Bounds().Centre());
  Act([] { test::TapKey('s'); });
  Act([] { test::TapKey('\r'); });
  ASSERT_TRUE(browser.IsOpen() && browser.State().saving) << "Save Preset did not open the form";
  type("eve");
  const struct {
    bool editing, saving, open;
  } afterEscape[] = {{false, true, true}, {false, false, true}, {false, false, false}};
  for (const auto& after : afterEscape) {
    Act([] { test::TapKey('\x1b'); });
    EXPECT_EQ(scene.TopPopup() != nullptr, after.editing);
    EXPECT_EQ(browser.State().saving, after.saving);
    EXPECT_EQ(browser.IsOpen(), after.open);
  }
  EXPECT_TRUE(platform::IsMissing(Synth().Presets().Index().PathFor("User", "eve"))) << "a cancelled form saved";
}

// A question over the save form, answered, gives the keys back to the field that was edited before it: the name
// typed next is the field's, and plays nothing.
TEST_F(OverlayKeys, AQuestionOverTheSaveFormAnsweredGivesTheKeysBackToTheFieldEditedBeforeIt) {
  ui::Scene& scene = editor->GetScene();
  editor::KVPresetBrowser& browser = *Controls().overlays.browser;
  ClickAt(Controls().header.presets->IconRect().Centre());
  ASSERT_TRUE(browser.IsOpen());
  for (const std::string_view name : {"dusk", "dusk"}) {
    ClickAt(browser.Layout().saveButton.Centre());
    ASSERT_TRUE(browser.State().saving);
    TypeIntoForm(name);
    Act([] { test::TapKey('\r'); });
    Act([] { test::TapKey('\r'); });
  }
  ASSERT_NE(dynamic_cast<ui::MessagePopup*>(scene.TopPopup()), nullptr) << "no question over the second dusk";
  Act([] { test::TapKey('\x1b'); });  // No: the preset stays as it is
  ASSERT_TRUE(browser.State().saving);
  EXPECT_NE(scene.TopPopup(), nullptr) << "no field is edited after the answer";
  TypeIntoForm("dawn");
  Act([] { test::TapKey('\r'); });
  EXPECT_EQ(browser.State().form.name, "dawn") << "the name typed after the answer";
  Act([] { test::TapKey('\r'); });
  EXPECT_FALSE(browser.State().saving);
  EXPECT_FALSE(platform::IsMissing(Synth().Presets().Index().PathFor("User", "dawn")));
}

// A click beside the open browser, in the header, takes its focus; its keys still answer wherever the pointer is, one
// level at a time: the form first, then the browser.
TEST_F(OverlayKeys, TheBrowserAnswersEscapeAfterAClickBesideIt) {
  editor::KVPresetBrowser& browser = *Controls().overlays.browser;
  const ui::Point beside{150, 40};  // the header's name
  for (const bool saving : {false, true}) {
    ClickAt(Controls().header.presets->IconRect().Centre());
    ASSERT_TRUE(browser.IsOpen());
    if (saving) ClickAt(browser.Layout().saveButton.Centre());
    ASSERT_EQ(browser.State().saving, saving);
    ClickAt(beside);
    ASSERT_FALSE(editor->GetScene().Input().Focused()) << "the click beside took no focus";
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(browser.State().saving) << saving;
    EXPECT_EQ(browser.IsOpen(), saving) << saving << ": one level at a time";
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(browser.IsOpen()) << saving;
    browser.Close();
    Settle();
  }
}

// A list, the floating filters, the about box and the preferences close on Escape wherever the pointer is: over
// another window, the key is still the window's.
TEST_F(OverlayKeys, EscapeClosesAListOrABoxWithThePointerOffTheWindow) {
  ui::Scene& scene = editor->GetScene();
  const auto popupBy = [&](std::function<bool(const ui::Control&)> opener) {
    return std::pair<std::function<void()>, std::function<bool()>>{[this, opener] { ClickFirst(opener); },
                                                                   [&scene] { return scene.TopPopup() != nullptr; }};
  };
  const auto overlay = [](ModalOverlay* box) {
    return std::pair<std::function<void()>, std::function<bool()>>{[box] { box->Show(); },
                                                                   [box] { return box->IsShown(); }};
  };
  const struct {
    const char* overlay;
    std::pair<std::function<void()>, std::function<bool()>> openAndShown;
  } cases[] = {
      {"drop-down list",
       popupBy([](const ui::Control& c) { return dynamic_cast<const editor::Dropdown*>(&c) != nullptr; })},
      {"routing check list", popupBy([](const ui::Control& c) {
         const auto* multi = dynamic_cast<const editor::MultiCheck*>(&c);
         return multi && multi->IsCompact();
       })},
      {"floating filters", popupBy([](const ui::Control& c) {
         const auto* button = dynamic_cast<const editor::ActionButton*>(&c);
         return button && button->Label() == "POP OUT";
       })},
      {"about", overlay(Controls().overlays.about)},
      {"preferences", overlay(Controls().overlays.preferences)},
  };
  for (const auto& c : cases) {
    const auto& [open, shown] = c.openAndShown;
    open();
    Settle();
    ASSERT_TRUE(shown()) << c.overlay << ": it did not open";
    Act([] { test::MovePointer(kLeft + 1700, kTop + 1000); });
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(shown()) << c.overlay << ": Escape with the pointer off the window";
    while (ui::Control* popup = scene.TopPopup()) popup->Remove();
    Controls().overlays.about->Close();
    Controls().overlays.preferences->Close();
    ClickAt({800, 384});
  }
}

// The wave pop-up and the Lissajous view close on Escape with the pointer off them, as the floating filters do: the
// one in front first. One that the open wavetable editor hides stays, and that Escape goes on to the host.
TEST_F(OverlayKeys, EscapeClosesTheFloatingWindowInFrontWhereverThePointerIs) {
  auto* wave = editor->GetScene().Find<editor::WavePopup>(editor::TagOf(editor::ControlTag::WavePopup));
  auto* lissajous = dynamic_cast<editor::LissajousPopup*>(Controls().overlays.lissajous);
  ASSERT_TRUE(wave && lissajous);
  const auto showLissajous = [&] {
    if (lissajous->IsHidden()) lissajous->Toggle();
  };
  const auto lissajousShown = [&] { return !lissajous->IsHidden(); };
  Act([] { test::MovePointer(kLeft + 1700, kTop + 1000); });
  // The wave pop-up comes to the front as it shows.
  showLissajous();
  wave->Show();
  Settle();
  ASSERT_TRUE(wave->IsShown() && lissajousShown());
  int hostKeys = host.KeyPresses();
  Act([] { test::TapKey('\x1b'); });
  EXPECT_FALSE(wave->IsShown()) << "the first Escape left the wave pop-up in front";
  EXPECT_TRUE(lissajousShown()) << "the first Escape closed the view behind";
  Act([] { test::TapKey('\x1b'); });
  EXPECT_FALSE(lissajousShown()) << "the second Escape";
  EXPECT_EQ(host.KeyPresses(), hostKeys) << "an Escape that closed a window went on to the host";

  showLissajous();
  Controls().overlays.wavetables->Open(0);
  Settle();
  hostKeys = host.KeyPresses();
  Act([] { test::TapKey('\x1b'); });
  EXPECT_TRUE(lissajousShown()) << "Escape closed the view hidden by the wavetable editor";
  EXPECT_EQ(host.KeyPresses(), hostKeys + 1) << "the Escape that closed nothing was kept from the host";
  Controls().overlays.wavetables->Close();
  lissajous->Toggle();
}

// A floating window shown over an open browser lies in front of it: Escape closes the window first and then the
// browser, whether the browser kept the keyboard's focus or a click in the header took it. One that an open browser
// covers stays as the browser closes.
TEST_F(OverlayKeys, EscapeClosesAFloatingWindowOverAnOpenBrowserBeforeTheBrowser) {
  auto* wave = editor->GetScene().Find<editor::WavePopup>(editor::TagOf(editor::ControlTag::WavePopup));
  auto* lissajous = dynamic_cast<editor::LissajousPopup*>(Controls().overlays.lissajous);
  auto* waves = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  editor::KVPresetBrowser& presets = *Controls().overlays.browser;
  ASSERT_TRUE(wave && lissajous && waves);
  struct Window {
    const char* name;
    std::function<void()> open;
    std::function<bool()> isOpen;
  };
  const Window presetBrowser{"the preset browser", [&] { presets.Open(); }, [&] { return presets.IsOpen(); }};
  const Window waveBrowser{"the wave browser",
                           [&] {
                             waves->Open(0, {20, 120, 320, 230});
                           },
                           [&] { return waves->IsOpen(); }};
  const Window wavePopup{"the wave pop-up", [&] { wave->Show(); }, [&] { return wave->IsShown(); }};
  // By the vectoroscope in the header, which takes the keyboard's focus from the preset browser.
  const Window lissajousView{"the Lissajous view", [&] { ClickAt({303, 32}); }, [&] { return !lissajous->IsHidden(); }};
  const struct {
    const Window &first, &second;  // opened in this order, the second in front
  } cases[] = {
      {presetBrowser, lissajousView}, {presetBrowser, wavePopup}, {waveBrowser, wavePopup}, {wavePopup, waveBrowser}};
  for (const auto& c : cases) {
    const std::string opened = std::string(c.second.name) + " over " + c.first.name;
    c.first.open();
    c.second.open();
    Act([] { test::MovePointer(kLeft + 1700, kTop + 1000); });
    ASSERT_TRUE(c.first.isOpen() && c.second.isOpen()) << opened;
    const int hostKeys = host.KeyPresses();
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(c.second.isOpen()) << opened << ": the first Escape left it in front";
    EXPECT_TRUE(c.first.isOpen()) << opened << ": the first Escape closed the one behind";
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(c.first.isOpen()) << opened << ": the second Escape";
    EXPECT_EQ(host.KeyPresses(), hostKeys) << opened << ": an Escape that closed a window went on to the host";
    presets.Close();
    waves->Close();
    wave->Hide();
    if (!lissajous->IsHidden()) lissajous->Toggle();
    Settle();
  }
}

// The open wave browser answers Space and Enter for the card walked to or under the pointer; with none, they are the
// host's, as its transport's space bar, and the browser stays open.
TEST_F(OverlayKeys, TheWaveBrowserLeavesSpaceAndEnterToTheHostWithNoCardToAnswer) {
  auto* waves = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  ASSERT_NE(waves, nullptr);
  waves->Open(0, {20, 120, 320, 230});
  Act([] { test::MovePointer(kLeft + 1700, kTop + 1000); });
  ASSERT_TRUE(waves->IsOpen());
  int hostKeys = host.KeyPresses();
  for (const char key : {' ', '\r'}) Act([key] { test::TapKey(key); });
  EXPECT_EQ(host.KeyPresses(), hostKeys + 2) << "Space or Enter with no card was kept from the host";
  EXPECT_TRUE(waves->IsOpen());

  // The first card lies at the top left of the list.
  const ui::Rect cards = waves->Panel().content;
  const int x = kLeft + static_cast<int>(cards.left + 40), y = kTop + static_cast<int>(cards.top + 40);
  Act([=] { test::MovePointer(x, y); });
  hostKeys = host.KeyPresses();
  Act([] { test::TapKey(' '); });
  EXPECT_NE(waves->PreviewingId(), -1) << "Space did not audition the card under the pointer";
  Act([] { test::TapKey('\r'); });
  EXPECT_EQ(host.KeyPresses(), hostKeys) << "Space or Enter for the card under the pointer went on to the host";
  EXPECT_FALSE(waves->IsOpen()) << "Enter did not choose the card under the pointer";
}

// A knob ignores a double click that comes within the system's double-click time after a pop-up closed, wherever it
// closed: the press that closed it may have been the first of the two. Later, a double click resets the knob. Each
// pop-up is opened, closed by a press beside it and the knob double-clicked at once, with the real pointer.
TEST_F(OverlayKeys, AKnobIgnoresADoubleClickRightAfterAPopUpClosed) {
  ui::Scene& scene = editor->GetScene();
  std::vector<editor::Knob*> knobs;
  for (ui::Control* c : Controls().pages.Page(0).All())
    if (auto* knob = dynamic_cast<editor::Knob*>(c); knob && knob->IsVisible() && !knob->IsStepped() &&
                                                     knob->Param() != ui::kNoParam &&
                                                     scene.ControlAt(knob->Bounds().Centre()) == knob)
      knobs.push_back(knob);
  ASSERT_GE(knobs.size(), 2u);
  editor::Knob& knob = *knobs.front();
  const auto param = static_cast<ParamId>(knob.Param());
  const ParamInfo& info = GetParamInfo(param);
  const double turned = info.FromNormalized(info.DefaultNormalized() < 0.5 ? 0.9 : 0.1);
  const editor::Dropdown* field = nullptr;
  for (const ui::Control* c : Controls().pages.Page(0).All())
    if (auto* dropdown = dynamic_cast<const editor::Dropdown*>(c);
        !field && dropdown && dropdown->IsVisible() && scene.ControlAt(c->Bounds().Centre()) == c)
      field = dropdown;
  ASSERT_TRUE(field);
  const ui::Point beside{800, 384};  // the MACROS heading
  const auto onScreen = [](ui::Point scene) {
    return std::pair{kLeft + static_cast<int>(scene.x), kTop + static_cast<int>(scene.y)};
  };
  const auto preferences = Controls().overlays.preferences;
  auto* wave = scene.Find<editor::WavePopup>(editor::TagOf(editor::ControlTag::WavePopup));
  ASSERT_TRUE(wave);
  const struct {
    const char* popup;
    std::function<void()> open;
    std::function<bool()> shown;  // a pop-up of the scene without it
    std::optional<ui::Point> closeAt;
    bool byEscape = false;
  } cases[] = {
      {"a drop-down list", [&] { ClickAt(field->Bounds().Centre()); }},
      {"the preferences, closed by a press outside its panel", [=] { preferences->Show(); },
       [=] { return preferences->IsShown(); }, ui::Point{preferences->PanelRect().left - 20, beside.y}},
      {"the wave pop-up, closed by Escape", [=] { wave->Show(); }, [=] { return wave->IsShown(); }, std::nullopt, true},
      {"another knob's menu",
       [&] {
         const auto [x, y] = onScreen(knobs.back()->Bounds().Centre());
         Act([=] { test::MovePointer(x, y); });
         Act([] {
           test::SetRightButton(true);
           test::SetRightButton(false);
         });
       }},
  };
  for (const auto& c : cases) {
    const auto open = [&] { return c.shown ? c.shown() : scene.TopPopup() != nullptr; };
    // A loaded machine may hold the hand back between the closing press and the double click until the double-click
    // time has passed, and then the knob rightly resets: such a try shows nothing, and is made again.
    for (int attempt = 0;; ++attempt) {
      Synth().EditParam(param, turned, ParamSource::Host);
      Settle();
      c.open();
      ASSERT_TRUE(open()) << c.popup << " did not open";
      if (const auto* list = dynamic_cast<const editor::DropdownList*>(scene.TopPopup())) {
        ASSERT_FALSE(list->Box().Contains(beside));
      }
      const auto [bx, by] = onScreen(c.closeAt.value_or(beside));
      const auto [kx, ky] = onScreen(knob.Bounds().Centre());
      // One go, so that the double click comes well inside the double-click time after the press that closed it.
      const bool byEscape = c.byEscape;
      std::chrono::steady_clock::duration taken{};
      Act([=, &taken] {
        const auto begun = std::chrono::steady_clock::now();
        test::ClickOrEscapeThenDoubleClick(bx, by, byEscape, kx, ky);
        taken = std::chrono::steady_clock::now() - begun;
      });
      const bool inTime = taken < std::chrono::milliseconds(scene.GetDesktop().DoubleClickMs());
      if (inTime || attempt == 4) {
        EXPECT_TRUE(inTime) << c.popup << ": the hand never came in time";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(scene.GetDesktop().DoubleClickMs() + 100));
    }
    EXPECT_FALSE(open()) << c.popup << " stayed open";
    EXPECT_DOUBLE_EQ(Synth().Params().Get(param), turned) << c.popup << ": the double click right after reset the knob";
    // Its two clicks too may be held apart past the double-click time on a loaded machine: such a try is made again.
    for (int attempt = 0;; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(scene.GetDesktop().DoubleClickMs() + 100));
      std::chrono::steady_clock::duration taken{};
      Act([&taken] {
        const auto begun = std::chrono::steady_clock::now();
        test::DoubleClickLeft();
        taken = std::chrono::steady_clock::now() - begun;
      });
      const bool inTime = taken < std::chrono::milliseconds(scene.GetDesktop().DoubleClickMs());
      if (Synth().Params().Get(param) == info.defaultValue || inTime || attempt == 4) break;
    }
    EXPECT_DOUBLE_EQ(Synth().Params().Get(param), info.defaultValue)
        << c.popup << ": a double click later did not reset";
  }
}

// An open drop-down list, and the routing check list, are chosen from as a menu is: undo does not change the sound
// behind them, so the row a list shows as chosen or on stays as the sound holds it; the keyboard still plays.
TEST_F(OverlayKeys, UndoWaitsWhileAListIsOpen) {
  ui::Scene& scene = editor->GetScene();
  editor::Dropdown* field = nullptr;
  const editor::MultiCheck* routing = nullptr;
  for (const ui::Control* c : Controls().pages.Page(0).All())
    if (const auto* multi = dynamic_cast<const editor::MultiCheck*>(c);
        multi && multi->IsCompact() && multi->IsVisible() && scene.ControlAt(c->Bounds().Centre()) == c) {
      routing = multi;
      break;
    }
  ASSERT_NE(routing, nullptr);
  const auto openChecks = [&] {
    ClickAt(routing->Bounds().Centre());
    return dynamic_cast<editor::MultiSelectPopup*>(scene.TopPopup());
  };
  const editor::CheckItem& item = routing->Items().front();
  const auto checked = [&] { return int{editor::IsCheckItemOn(editor->Context(), item)}; };
  const struct {
    const char* list;
    std::function<int()> edit;  // an edit in the list, which undo takes back; gives what the list showed before
    std::function<bool()> open;
    std::function<int()> shown;
  } cases[] = {
      {"drop-down list",
       [&] {
         int before = -1;
         field = EditedList(&before);
         return before;
       },
       [&] { return field && OpenList(*field); }, [&] { return field ? field->SelectedIndex() : -1; }},
      {"routing check list",
       [&] {
         const int before = checked();
         editor::MultiSelectPopup* list = openChecks();
         if (!list) return before;
         ui::Point row = list->Panel().Centre();
         for (row.y = list->Panel().top; row.y < list->Panel().bottom && list->RowAt(row) != 0; ++row.y) {
         }
         ClickAt({row.x, row.y + 4});
         Act([] { test::TapKey('\x1b'); });
         return before;
       },
       [&] { return openChecks() != nullptr; }, checked},
  };
  for (const auto& c : cases) {
    const int before = c.edit(), chosen = c.shown();
    ASSERT_NE(chosen, before) << c.list << ": the click on a row changed nothing";
    ASSERT_TRUE(c.open()) << c.list;
    Act([] { test::TapKey('z', true); });
    EXPECT_EQ(c.shown(), chosen) << c.list << ": undo acted behind the open list";
    Key('z', true);
    EXPECT_TRUE(Held().test(48)) << c.list << ": the keyboard plays under the list";
    Key('z', false);
    Act([] { test::TapKey('\x1b'); });
    ASSERT_EQ(scene.TopPopup(), nullptr) << c.list;
    Act([] { test::TapKey('z', true); });
    EXPECT_EQ(c.shown(), before) << c.list << ": undo with the list closed";
  }
}

// The about box and the preferences hide the whole editor with its undo arrows: no shortcut reaches the sound under
// them, nor a key the panel beneath them that held the keys, here the wave browser; the piano plays. Each may open
// over that panel without a click, from the host or the program's own bar. Escape closes the box alone, and the panel
// has the keys back.
TEST_F(OverlayKeys, TheAboutBoxAndThePreferencesKeepTheShortcutsAndTheKeysFromWhatTheyHide) {
  int before = -1;
  editor::Dropdown* field = EditedList(&before);
  ASSERT_NE(field, nullptr);
  const int chosen = field->SelectedIndex();
  auto* waves = editor->GetScene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
  ASSERT_NE(waves, nullptr);
  for (ModalOverlay* box : {static_cast<ModalOverlay*>(Controls().overlays.about),
                            static_cast<ModalOverlay*>(Controls().overlays.preferences)}) {
    const std::string name = box == Controls().overlays.about ? "about" : "preferences";
    waves->Open(0, {20, 120, 320, 230});
    Settle();
    box->Show();
    Settle();
    const int hostKeys = host.KeyPresses();
    Act([] { test::TapKey('z', true); });
    EXPECT_EQ(field->SelectedIndex(), chosen) << name << ": undo behind the box";
    Key('z', true);
    EXPECT_TRUE(Held().test(48)) << name << ": the piano under the box";
    Key('z', false);
    // Of those the host has only the Control key itself, as with no box open.
    EXPECT_EQ(host.KeyPresses(), hostKeys + 1) << name << ": the undo shortcut or the piano's key went on to the host";
    // A letter that the piano leaves, and a shortcut that is not the editor's with its Control key, are the host's.
    Act([] { test::TapKey('a'); });
    Act([] { test::TapKey('s', true); });
    EXPECT_EQ(host.KeyPresses(), hostKeys + 4) << name << ": the box kept the host's keys";
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(box->IsShown()) << name;
    EXPECT_TRUE(waves->IsOpen()) << name << ": the Escape went to the browser beneath";
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(waves->IsOpen()) << name << ": the browser has not the keys back";
    waves->Close();
    box->Close();
    ClickAt({800, 384});
  }
  Act([] { test::TapKey('z', true); });
  EXPECT_EQ(field->SelectedIndex(), before) << "undo with no box open";
}

// A search or a name being typed takes the letters, which play nothing, and keeps the undo shortcut from what lies
// beneath it: the instrument browser's search from the sound, a wavetable layer's name from the table's own history.
// Escape drops what was typed, and the shortcut acts again.
TEST_F(OverlayKeys, ASearchOrANameBeingTypedKeepsTheLettersFromThePianoAndUndoFromWhatLiesBeneath) {
  ui::Scene& scene = editor->GetScene();
  int edited = -1;  // the sound's step that the edit made
  editor::KVWtEditor& tables = *Controls().overlays.wavetables;
  const auto layers = [&] { return tables.Session() ? static_cast<int>(tables.Session()->Layers().size()) : -1; };
  int layersBefore = -1;
  const struct {
    const char* field;
    std::function<void()> open;  // a step that undo takes back, then the field being typed into
    std::function<bool()> undone;
    std::function<void()> close;
  } cases[] = {
      {"instrument browser's search",
       [&] {
         ASSERT_NE(EditedList(), nullptr);
         edited = Synth().History().Cursor();
         Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
         Settle();
         const auto* browser =
             scene.Find<editor::InstrumentBrowser>(editor::TagOf(editor::ControlTag::InstrumentBrowser));
         ASSERT_NE(browser, nullptr);
         ClickAt(browser->SearchField().Centre());
       },
       [&] { return Synth().History().Cursor() < edited; },
       [&] { Controls().pages.Show(editor::PageIndex(editor::PageKind::Voice)); }},
      {"wavetable layer's name",
       [&] {
         tables.Open(0);
         tables.SetPage(editor::WtEditorPage::Layers);
         layersBefore = layers();
         tables.AddLayerButton();
         Settle();
         tables.BeginRename(layers() - 1);
       },
       [&] { return layers() == layersBefore; }, [&] { tables.Close(); }},
  };
  for (const auto& c : cases) {
    c.open();
    Settle();
    ASSERT_TRUE(scene.Input().TypingTaken()) << c.field << ": nothing is typed into";
    ASSERT_FALSE(c.undone()) << c.field;
    Key('z', true);
    EXPECT_TRUE(Held().none()) << c.field << ": the letter played";
    Key('z', false);
    Act([] { test::TapKey('z', true); });
    EXPECT_FALSE(c.undone()) << c.field << ": undo acted beneath the field";
    Act([] { test::TapKey('\x1b'); });
    EXPECT_FALSE(scene.Input().TypingTaken()) << c.field << ": Escape left the field";
    Act([] { test::TapKey('z', true); });
    EXPECT_TRUE(c.undone()) << c.field << ": undo once the field is left";
    c.close();
    Settle();
    ClickAt({800, 384});
  }
}

}  // namespace
