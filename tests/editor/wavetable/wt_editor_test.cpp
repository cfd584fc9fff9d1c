// The wavetable editor in a whole editor, driven through the scene's own event path.

#include "editor/wavetable/wt_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "editor/editor.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/tooltip_overlay.h"
#include "editor/widgets/dropdown.h"
#include "files/wavetables/wavetable_file.h"
#include "model/wavetable/wt_harmonics.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/measure.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::KVWtEditor;
using editor::WtEditorPage;

// Every test gets a fresh host, synth and editor window. The tests act through the driver as a
// user would and then read the result from the session, the settings, the parameters or the
// engine.
class WtEditorWindow : public test::LibraryFixture {
 protected:
  // The plug-in instance that the host runs, and the same one the editor is built on. A click in
  // the window and a note played through the host therefore meet in one synth.
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  KVWtEditor& Wt() { return *editor->Controls().overlays.wavetables; }
  // The session pointer is dereferenced without a check, so the editor has to be open first. Every
  // test that uses this opens it before, by Open or by a click.
  WtEditSession& Session() { return *Wt().Session(); }
  /// The centre of the region with this label.
  ui::Point At(std::string_view label) {
    // The regions are asked for anew on each call, because they depend on the page and the
    // settings at that moment. A label is found only while its page is showing, and the first
    // match wins.
    for (const editor::WtRegion& region : Wt().Regions())
      if (region.label == label) return region.rect.Centre();
    // The failure is not fatal: the test goes on with a default point, so later failures in the
    // same test may only follow from this one.
    ADD_FAILURE() << "no region " << label;
    return {};
  }

  // The order of these three members matters. The editor is built from the synth inside the host
  // and the driver from the editor's scene; destruction runs the other way, so neither outlives
  // what it refers to.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

TEST_F(WtEditorWindow, NoTwoElementsOfAPageOverlapAndEachTakesItsOwnClick) {
  Wt().Open(0);
  user.Frame();
  ASSERT_TRUE(Wt().IsOpen());
  // Two layers, one selected, so that the LAYERS page shows all it has.
  Session().AddLayer(std::vector<float>(kWtTableSamples, 0.5f), LayerKind::Generate, 4, false, {}, 1);
  Session().AddLayer(std::vector<float>(kWtTableSamples, 0.2f), LayerKind::Shape, 1, false, {}, 1);
  const struct {
    WtEditorPage page;
    WtGenerator generator;
  } views[] = {{WtEditorPage::Sculpt, WtGenerator::Julia},     {WtEditorPage::Generate, WtGenerator::Julia},
               {WtEditorPage::Generate, WtGenerator::Mandala}, {WtEditorPage::Generate, WtGenerator::Mesh},
               {WtEditorPage::Image, WtGenerator::Julia},      {WtEditorPage::Harmonics, WtGenerator::Julia},
               {WtEditorPage::Layers, WtGenerator::Julia}};
  // The page and the generator are both set before the regions are read, as the GENERATE page is
  // laid out per generator. That is why it is listed three times, with Julia, Mandala and 3D mesh.
  for (const auto& [page, generator] : views) {
    Wt().SetPage(page);
    Wt().Settings().generator.generator = generator;
    // The list is kept in a local because the hit test below compares addresses: HitRegion must
    // answer with a pointer into this very list, which a second call of Regions() would not give.
    const editor::WtRegions regions = Wt().Regions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
      // Inside the header band, the views or the panel's column, which ends 10 px before the right edge.
      const ui::Rect inside{KVWtEditor::kBounds.left, KVWtEditor::kBounds.top, KVWtEditor::kBounds.right - 10,
                            KVWtEditor::kBounds.bottom - 10};
      EXPECT_TRUE(inside.Contains(regions[i].rect)) << regions[i].label;
      // A region's own centre must find that region and no other. An earlier region lying over it
      // would take the click and fail here, even if the pair check were missing.
      EXPECT_EQ(editor::HitRegion(regions, regions[i].rect.Centre()), &regions[i]) << regions[i].label;
      // Starting at i + 1 visits each pair once and keeps a region from being compared with
      // itself.
      for (std::size_t j = i + 1; j < regions.size(); ++j)
        EXPECT_FALSE(regions[i].rect.Intersects(regions[j].rect))
            << static_cast<int>(page) << ": " << regions[i].label << " / " << regions[j].label << " " << i << " " << j;
    }
  }
}

TEST_F(WtEditorWindow, ARightClickOnALayersIconsOpensItsMenuAndTheLeftButtonToggles) {
  Wt().Open(0);
  Session().AddLayer(std::vector<float>(kWtTableSamples, 0.5f), LayerKind::Generate, 4, false, {}, 1);
  Session().AddLayer(std::vector<float>(kWtTableSamples, 0.2f), LayerKind::Shape, 1, false, {}, 1);
  Wt().SetPage(WtEditorPage::Layers);
  user.Frame();
  // Finds an icon by its place among the icons of one layer. The counter only moves when the layer
  // matches, since && stops before it otherwise: for which = 1 the first icon compares 0 with 1
  // and counts on, the second compares 1 with 1 and is taken. Icon 0 is the eye, icon 1 the lock.
  const auto icon = [&](int layer, int which) {
    int seen = 0;
    for (const editor::WtRegion& region : Wt().Regions())
      if (region.iconOfLayer == layer && seen++ == which) return region.rect.Centre();
    ADD_FAILURE() << "no icon " << which << " of layer " << layer;
    return ui::Point{};
  };
  for (const int which : {0, 1}) {
    // The other layer is selected first, so that finding layer 0 selected afterwards proves that
    // the right click did it.
    Session().SelectLayer(1);
    user.RightClick(icon(0, which));
    EXPECT_EQ(Session().SelectedLayer(), 0) << which;
    // A fresh layer is visible and unlocked. Both flags are checked for both icons, as a right
    // click that also toggled would flip one of them.
    EXPECT_TRUE(Session().Layers()[0].visible) << which;
    EXPECT_FALSE(Session().Layers()[0].locked) << which;
    ASSERT_NE(user.OpenMenu(), nullptr) << which;
    // The menu has to be gone before the next round, or its ASSERT_NE could be satisfied by the
    // menu of the round before.
    user.PressKey(ui::Key::Escape);
    ASSERT_EQ(user.OpenMenu(), nullptr);
  }
  // The same two points as above, now with the left button: each click flips its own flag and
  // opens no menu.
  user.Click(icon(0, 0));
  EXPECT_FALSE(Session().Layers()[0].visible);
  user.Click(icon(0, 1));
  EXPECT_TRUE(Session().Layers()[0].locked);
  EXPECT_EQ(user.OpenMenu(), nullptr);
}

// While a name is typed over its row, a left click in it goes on typing; a right click keeps the name and opens the
// row's menu, as it does anywhere else on the row.
TEST_F(WtEditorWindow, ARightClickOnANameBeingTypedKeepsItAndOpensTheRowsMenu) {
  Wt().Open(0);
  Session().AddLayer(std::vector<float>(kWtTableSamples, 0.5f), LayerKind::Generate, 4, false, {}, 1);
  Wt().SetPage(WtEditorPage::Layers);
  user.Frame();
  // The loop below does not stop at the first match, so the last region that belongs to layer 0
  // supplies the point.
  ui::Point name{};
  for (const editor::WtRegion& region : Wt().Regions())
    if (region.layer == 0) name = region.rect.Centre();
  user.DoubleClick(name);
  user.Frame();
  user.Type("Fractal");
  // If this click ended the typing, the text that follows would not reach the name and the final
  // comparison with "Fractal Two" would fail.
  user.Click(name);
  user.Type(" Two");
  EXPECT_EQ(user.OpenMenu(), nullptr);
  // No Enter is pressed in this test. The right click alone has to store the typed name, and it
  // still has to open the menu.
  user.RightClick(name);
  user.Frame();
  EXPECT_EQ(LayerDisplayName(Session().Layers()[0]), "Fractal Two");
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.PressKey(ui::Key::Escape);
}

TEST_F(WtEditorWindow, BuildsATableFromTheWindowAndUndoesItStepByStep) {
  Wt().Open(0);
  user.Frame();
  user.Click(At("GENERATE"));
  // Chooses a layer as the target of Generate, so the press that follows adds to the layer list
  // and the window moves on to the LAYERS page.
  user.Click(At("Layer"));
  user.Click(At("Generate"));
  user.Frame();
  ASSERT_EQ(Session().Layers().size(), 1u);
  EXPECT_EQ(Wt().Settings().page, WtEditorPage::Layers);
  // Building a table also switches the oscillator's wave to the live editor table; without that
  // the new layer would be shown but not heard.
  EXPECT_EQ(Synth().Params().GetInt(kWaveform), kEditorLiveWave);

  user.Click(At("Saw"));
  user.Click(At("Add Layer"));
  ASSERT_EQ(Session().Layers().size(), 2u);
  // The number in a default name counts across kinds: this is the first saw, but the second layer,
  // hence "Saw 2".
  EXPECT_EQ(LayerDisplayName(Session().Layers()[1]), "Saw 2");

  // Ctrl+Z is the editor's while it is open, one step at a time.
  user.PressKey(ui::Key('z'), {.ctrl = true});
  // From here the history is walked in both directions: two layers, one after Ctrl+Z, none after
  // the undo button, and one again after the redo button.
  EXPECT_EQ(Session().Layers().size(), 1u);
  user.Click(At("\u21B6"));
  EXPECT_TRUE(Session().Layers().empty());
  user.Click(At("\u21B7"));
  EXPECT_EQ(Session().Layers().size(), 1u);

  // A double click on the row types a new name.
  const ui::Rect row = {KVWtEditor::kBounds.right - 264, KVWtEditor::kBounds.top + 156, KVWtEditor::kBounds.right - 20,
                        KVWtEditor::kBounds.top + 173};
  user.DoubleClick(row.Centre());
  user.Frame();
  // Clears the old name before the new one is typed, so the result is "Fractal" alone.
  user.PressKey(ui::Key::Backspace);
  user.Type("Fractal");
  user.PressKey(ui::Key::Enter);
  user.Frame();
  EXPECT_EQ(LayerDisplayName(Session().Layers()[0]), "Fractal");
  // The whole rename is one undo step, not one per key: a single Ctrl+Z goes from "Fractal" back
  // to the default name.
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(LayerDisplayName(Session().Layers()[0]), "Generate 1");

  // The header is out of reach while the editor covers the window; closing gives it back.
  user.Click(At("\u00D7"));
  EXPECT_FALSE(Wt().IsOpen());
  // The layer is read from the synth's own document for oscillator 1 (index 0), not from the
  // window, which shows that closing the editor does not discard the layers.
  EXPECT_EQ(Synth().Tables().Doc(0).layers.size(), 1u);
}

TEST_F(WtEditorWindow, ASavedTableLoadsIntoAnotherOscillatorAndPlaysTheSame) {
  Wt().Open(0);
  user.Frame();
  user.Click(At("GENERATE"));
  user.Click(At("Spiral"));
  user.Click(At("Generate"));
  const std::string path = library / "spiral.wav";
  user.Click(At("Save Wavetable"));
  user.ChoosePath(path);
  user.Frame();
  // Tested with ASSERT because the second half of the test loads this file; without it the later
  // comparisons would say nothing.
  ASSERT_TRUE(IsTaggedWavetableWav(path));
  EXPECT_EQ(user.MessageText(), "") << "a table that was saved says nothing failed";

  user.Click(At("OSC 2"));
  // Labels count oscillators from 1 and the code counts from 0, so "OSC 2" is index 1 here and in
  // Active(1) below.
  EXPECT_EQ(Session().EditOsc(), 1);
  user.Click(At("Load Wavetable"));
  user.ChoosePath(path);
  user.Frame();
  EXPECT_EQ(Synth().Params().GetInt(kOsc2Wave), kEditorLiveWave);
  // The tables compared are the ones the engine plays, copied out of its inputs, rather than the
  // ones the editor shows. That covers the whole way from file to sound.
  const std::vector<float> first = Synth().Engine().Inputs().oscTables.Active(0)->CopyFrames();
  const std::vector<float> second = Synth().Engine().Inputs().oscTables.Active(1)->CopyFrames();
  ASSERT_EQ(first.size(), second.size());
  // The largest difference between any two samples decides, so a single wrong sample is enough to
  // fail. A small tolerance remains because one of the tables has been through a file.
  double largest = 0;
  for (std::size_t i = 0; i < first.size(); ++i) largest = std::max(largest, double{std::abs(first[i] - second[i])});
  EXPECT_LT(largest, 1e-4);
  // One undo brings back what oscillator 2 had before.
  user.Click(At("\u21B6"));
  // Oscillator 1's table is the one that was loaded, so if the undo had done nothing the two
  // tables would still match.
  EXPECT_NE(Session().Table(), Synth().Tables().EditTable(0));
}

TEST_F(WtEditorWindow, ADroppedPictureIsAppliedAndBecomesALayer) {
  Wt().Open(0);
  user.Frame();
  // The left half painted: every frame becomes a square wave.
  const std::string picture = library.Write("half.svg", "<svg viewBox='0 0 2 1'><rect width='1' height='1'/></svg>");
  // Dropping a picture anywhere over the editor is enough to select it, and the window turns to
  // the IMAGE page by itself.
  user.Drop({picture}, KVWtEditor::kBounds.Centre());
  EXPECT_EQ(Wt().Settings().page, WtEditorPage::Image);
  user.Click(At("Flat"));
  // Taken after Flat was pressed, so the change seen next comes from the picture and not from that
  // button.
  const std::vector<float> before = Session().Table();
  user.Click(At("Apply Image"));
  EXPECT_NE(Session().Table(), before);
  user.Click(At("Add Layer"));
  ASSERT_EQ(Session().Layers().size(), 1u);
  EXPECT_EQ(Session().Layers()[0].kind, LayerKind::Image);
  // A new layer shows the LAYERS page; back on the IMAGE page the picture can be read as a spectrum.
  EXPECT_EQ(Wt().Settings().page, WtEditorPage::Layers);
  user.Click(At("IMAGE"));
  user.Click(At("Spectrum"));
  user.Click(At("Add Layer"));
  ASSERT_EQ(Session().Layers().size(), 2u);
  EXPECT_EQ(LayerDisplayName(Session().Layers()[1]), "Spectrum 2");

  // A file that is no picture is refused as it is dropped, and the picture before it stays.
  const std::string broken = library.Write("broken.png", "not a picture");
  user.Drop({broken}, KVWtEditor::kBounds.Centre());
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the text begins with this prefix. The rest of the message is left open.
  EXPECT_EQ(user.MessageText().rfind("Unable to use the image broken.png.\n\nThis is not a picture", 0), 0u)
      << user.MessageText();
  // The message is answered before the test goes on, so that a text read later belongs to a later
  // refusal.
  user.AnswerMessage(ui::Answer::Ok);
  EXPECT_EQ(Wt().Settings().imagePath[0], picture);
  // A picture that cannot be read when it is used changes nothing, and says why, however it is read.
  ASSERT_TRUE(platform::WriteFileSafely(picture, AsBytes("not a picture")));
  // The "Spectrum" entry in the middle is not an action: it only sets how the picture is read and
  // skips the checks. The two actions run before it and again after it.
  for (const std::string_view button : {"Apply Image", "Add Layer", "Spectrum", "Apply Image", "Add Layer"}) {
    if (button == "Spectrum") {
      user.Click(At("Spectrum"));
      continue;
    }
    const std::vector<float> table = Session().Table();
    user.Click(At("IMAGE"));
    user.Click(At(button));
    user.Frame();
    EXPECT_EQ(Session().Table(), table) << button;
    EXPECT_EQ(Session().Layers().size(), 2u) << button;
    EXPECT_EQ(user.MessageText().rfind("Unable to use the image half.svg.\n\n", 0), 0u)
        << button << ": " << user.MessageText();
    user.AnswerMessage(ui::Answer::Ok);
  }
}

TEST_F(WtEditorWindow, APictureThatCannotBeReadChangesNothingAndSaysWhy) {
  Wt().Open(0);
  user.Frame();
  // Refused as it is chosen.
  const std::string broken = library.Write("broken.png", "\x89PNG\r\n\x1a\nnot a picture");
  user.Drop({broken}, KVWtEditor::kBounds.Centre());
  EXPECT_TRUE(user.MessageText().starts_with("Unable to use the image broken.png.\n\nThis is not a picture"))
      << user.MessageText();
  user.AnswerMessage(ui::Answer::Ok);
  // A refused file leaves no trace: the window does not turn to the IMAGE page and no path is
  // remembered.
  EXPECT_NE(Wt().Settings().page, WtEditorPage::Image);
  EXPECT_EQ(Wt().Settings().imagePath[0], "");
  // Damaged after it was chosen, it says so when it is used.
  const std::string picture = library / "later.bmp";
  ASSERT_TRUE(platform::WriteFileSafely(
      picture, Bytes{'B', 'M', 70, 0, 0,  0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0,  0,  0,  2,  0,  0,  0, 2, 0,
                     0,   0,   1,  0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0, 0, 0,
                     0,   0,   0,  0, 0,  0, 1, 2, 3, 4, 5,  6, 7, 8, 9,  10, 11, 12, 13, 14, 15, 16}));
  user.Drop({picture}, KVWtEditor::kBounds.Centre());
  ASSERT_EQ(Wt().Settings().page, WtEditorPage::Image) << user.MessageText();
  // The path stays the same while its content changes, so the damage can only be noticed if the
  // file is read again when the picture is used.
  ASSERT_TRUE(platform::WriteFileSafely(picture, AsBytes("\x89PNG\r\n\x1a\nnot a picture")));
  const std::vector<float> before = Session().Table();
  // Three ways of reading times two actions gives six refusals. Each must bring its own message
  // and leave both the table and the empty layer list alone.
  for (const std::string_view mode : {"Grayscale", "RGB Harmonics", "Spectrum"}) {
    user.Click(At(mode));
    for (const std::string_view action : {"Apply Image", "Add Layer"}) {
      user.Click(At(action));
      const std::string text = user.MessageText();
      EXPECT_TRUE(text.starts_with("Unable to use the image later.bmp.\n\nThis is not a picture"))
          << mode << action << text;
      user.AnswerMessage(ui::Answer::Ok);
      EXPECT_EQ(Session().Table(), before) << mode << action;
      EXPECT_TRUE(Session().Layers().empty()) << mode << action;
    }
  }
}

TEST_F(WtEditorWindow, DrawnHarmonicsBlendIntoTheTable) {
  Wt().Open(0);
  user.Frame();
  user.Click(At("HARMONICS"));
  user.Click(At("Tesla"));
  // The preset leaves the fundamental at zero, which makes the drawn bar stand out: any level
  // found there afterwards comes from the drag.
  EXPECT_EQ(Wt().Settings().harmLevels[0], 0);
  // Drawing the first bar to the top gives back a fundamental.
  const ui::Rect bars = editor::WtHarmonicsPage::BarsBox({Wt(), Session(), Wt().Settings(), KVWtEditor::kBounds});
  // Goes from 4 px above the bottom to the top edge, 2 px in from the left, so the pointer stays
  // within the first bar.
  user.Drag({bars.left + 2, bars.bottom - 4}, {bars.left + 2, bars.top});
  EXPECT_GT(Wt().Settings().harmLevels[0], 0.95f);
  // Drawing by hand turns the chosen preset into the user's own, since the levels no longer match
  // the preset.
  EXPECT_EQ(Wt().Settings().harmPreset, HarmonicPreset::User);
  const std::vector<float> before = Session().Table();
  user.Click(At("Apply Harmonics"));
  EXPECT_NE(Session().Table(), before);
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(Session().Table(), before);
}

TEST_F(WtEditorWindow, HarmonicsDrawnInTheSpectrumViewChangeTheFrameAndItsNeighbours) {
  Wt().Open(0);
  user.Frame();
  // A frame well inside the table is used, so that it has neighbours on both sides for the change
  // to spread to.
  Session().Scope().selFrame = 100;
  user.Click(At("SPECTRUM"));
  const std::vector<float> before = Session().Table();
  const ui::Rect area = editor::WtHarmonicView::Area(editor::WtViewLayout(KVWtEditor::kBounds).frame);
  // Harmonic 32 lies half way across; the top is +6 dB.
  user.Drag(area.At(0.5f, 0.1f), area.At(0.52f, 0.1f));
  const std::vector<float> after = Session().Table();
  // The analysis works on a single frame, so the pointer is moved past the frames before it: frame
  // 102 starts 102 frame lengths into the table.
  const auto level = [](const std::vector<float>& table, int frame, int h) {
    return FrameHarmonicMagnitudes(table.data() + std::size_t{kWtFrameSize} * frame)[h];
  };
  // The drag ran a tenth of the way down a range of 96 dB that starts at +6 dB: 6 - 9.6 = -3.6 dB,
  // which is a level of about 0.66.
  EXPECT_NEAR(level(after, 100, 32), std::pow(10.0f, (6 - 96 * 0.1f) / 20), 0.02);
  // Two frames away the change is still felt, while sixty frames away, in the next check, the
  // harmonic has to be what it was.
  EXPECT_GT(level(after, 102, 32), level(before, 102, 32));
  EXPECT_NEAR(level(after, 160, 32), level(before, 160, 32), 1e-5);
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(Session().Table(), before);
}

TEST_F(WtEditorWindow, TheSpectrumIsFilledInTheEditedOscillatorsColour) {
  // Oscillator 2 is green, oscillator 3 violet: count the spectrum's pixels of each hue.
  const auto hues = [&](int osc) {
    Wt().Open(osc);
    user.Frame();
    user.Click(At("SPECTRUM"));
    const ui::Image shot = user.Screenshot();
    // Screenshot pixels and scene units may differ in size, so every scene position is multiplied
    // by this ratio before a pixel is read.
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    const ui::Rect area = editor::WtHarmonicView::Area(editor::WtViewLayout(KVWtEditor::kBounds).frame);
    std::pair<int, int> count;
    for (float y = area.top; y < area.bottom; y += 2)
      for (float x = area.left; x < area.right; x += 2) {
        const ui::Color p = shot.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
        // Each comparison adds 1 when it holds. The two hues cannot both claim a pixel, since the
        // first needs more green than blue and the second more blue than green; greys and near
        // blacks count for neither.
        count.first += p.g > p.r + 30 && p.g > p.b + 20;
        count.second += p.b > p.g + 40 && p.r > p.g + 20;
      }
    Wt().Close();
    user.Frame();
    return count;
  };
  const auto [green2, violet2] = hues(1);
  const auto [green3, violet3] = hues(2);
  EXPECT_GT(green2, 20);
  // The division is between integers: with 25 green pixels the limit is 2, so at most one violet
  // pixel is let through. The count above 20 checked before it keeps the limit from falling to 0.
  EXPECT_LT(violet2, green2 / 10);
  EXPECT_GT(violet3, 20);
  EXPECT_LT(green3, violet3 / 10);
}

// The editor covers the window, but not the window's own overlays: its help shows in the tooltip box, and the about
// panel opened over it takes its clicks.
TEST_F(WtEditorWindow, TheTooltipsAndTheAboutPanelStayAboveTheOpenEditor) {
  // Compares places in the root's child list, where a later child lies above an earlier one. A
  // control that is not found keeps -1, and the result is then false whichever of the two is
  // missing.
  const auto drawnAbove = [&](const ui::Control* upper, const ui::Control* lower) {
    int upperAt = -1, lowerAt = -1, index = 0;
    for (const auto& child : editor->GetScene().Root().Children()) {
      if (child.get() == upper) upperAt = index;
      if (child.get() == lower) lowerAt = index;
      ++index;
    }
    return upperAt > lowerAt && lowerAt >= 0;
  };
  const ShellOverlays& overlays = editor->Controls().overlays;
  Wt().Open(0);
  user.Click(At("OSC 2"));  // opens it again, on another oscillator
  user.MoveTo(At("Sine"));
  user.Wait(600);
  EXPECT_TRUE(overlays.tooltips->IsBoxShown());
  // Only a part of the help text is looked for, enough to show that the box holds the help of the
  // button under the pointer.
  EXPECT_NE(overlays.tooltips->Text().find("Carrier wave"), std::string::npos);
  EXPECT_TRUE(drawnAbove(overlays.tooltips, &Wt()));
  ASSERT_TRUE(editor->OnHostRequestingAboutBox());
  user.Frame();
  // The control at the point may be a part of the about panel, so the loop below climbs through
  // the parents until it meets the panel. If it never does, hit ends as null and the comparison
  // fails.
  const ui::Control* hit = editor->GetScene().ControlAt(KVWtEditor::kBounds.Centre());
  while (hit && hit != overlays.about) hit = hit->Parent();
  EXPECT_EQ(hit, overlays.about) << "the about panel takes the click, not the editor under it";
}

TEST_F(WtEditorWindow, ADoubleClickOnTheEditButtonOpensTheEditorAndEditsNothing) {
  // The third oscillator's button lies over the top view of the editor that it opens.
  const auto* display = dynamic_cast<const editor::OscWaveDisplay*>(editor->GetScene().Root().FindByParam(kOsc3Wave));
  ASSERT_NE(display, nullptr);
  user.Frame();
  const ui::Point button{display->EditButton().CentreX(), display->EditButton().bottom - 2};
  // A precondition of the test: the point must lie where the top view will be. If the layout
  // moved, the second press would miss the view and the test would pass without proving anything.
  ASSERT_TRUE(editor::WtViewLayout(KVWtEditor::kBounds).top.Inset(10).Contains(button));
  // The first press opens the editor and the second lands on the same spot, which by then belongs
  // to the brush. A dab there would leave an undo step, which is what the last check looks for.
  user.DoubleClick(button);
  ASSERT_TRUE(Wt().IsOpen());
  user.Frame();
  EXPECT_FALSE(Session().CanUndo()) << "the second press reached the open editor";
}

TEST_F(WtEditorWindow, ADoubleClickOnCloseLeavesThePageUnderItAlone) {
  Wt().Open(0);
  user.Frame();
  // Counted before the double click, since the page below can gain a modulation route from a press
  // that falls through once the editor has closed.
  const int routes = Synth().Engine().Inputs().routes.ModRouteCount();
  const ui::Point close = At("\u00D7");
  const ui::Control* under = editor->GetScene().ControlAt({close.x, close.y});
  // Makes sure the close button is hit through the editor itself, so the first press goes to the
  // editor and not to the page.
  ASSERT_EQ(under, &Wt());
  user.DoubleClick(close);
  EXPECT_FALSE(Wt().IsOpen());
  EXPECT_EQ(Synth().Engine().Inputs().routes.ModRouteCount(), routes) << "the second press added a route below";
  // Lets the time for a double click pass, so the next press counts as a new one and is not
  // swallowed with the second press.
  user.Wait(500);
  // Sent straight to the input instead of through Click, because the pressed control has to be
  // looked at while the button is still down.
  editor->GetScene().Input().MouseDown(close, ui::Button::Left, {});
  EXPECT_NE(editor->GetScene().Input().Pressed(), nullptr) << "a later press works the page again";
  user.Release();
}

TEST_F(WtEditorWindow, ABrushStrokeInTheTopViewIsOneStep) {
  Wt().Open(0);
  user.Frame();
  const std::vector<float> before = Session().Table();
  const ui::Rect top = editor::WtViewLayout(KVWtEditor::kBounds).top;
  user.Drag(top.At(0.3f, 0.5f), top.At(0.7f, 0.5f));
  const std::vector<float> after = Session().Table();
  // Frame 127 or 128 lies under the middle of the view; the brush raised it there.
  const std::size_t middle = std::size_t{kWtFrameSize} * 128 + 1024;
  // The index skips 128 whole frames and then 1024 samples, to the middle of the frame. The stroke
  // crosses this point, while the very first sample of the table lies far from it and must stay
  // exactly equal.
  EXPECT_GT(after[middle], before[middle] + 0.02f);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(Synth().Engine().Inputs().oscTables.Active(0)->CopyFrames().size(), kWtTableSamples);
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(Session().Table(), before);
  // The first undo already restored the old table; an empty history after it shows that the moves
  // of the drag were not stored one by one.
  EXPECT_FALSE(Session().CanUndo());
}

// The spot over the top view shows how far one dab reaches: where the raise it makes falls to 1/e of its peak, along
// the samples and across the frames.
TEST_F(WtEditorWindow, TheBrushSpotInTheTopViewCoversWhatADabReaches) {
  Wt().Open(0);
  user.Frame();
  const std::vector<float> before = Session().Table();
  const ui::Rect top = editor::WtViewLayout(KVWtEditor::kBounds).top, inner = top.Inset(10);
  // A click without a move gives a single dab, so the raise has one peak and falls off evenly
  // around it.
  user.Click(inner.Centre());
  const std::vector<float> after = Session().Table();
  const auto raise = [&](int frame, int sample) {
    const std::size_t at = std::size_t{kWtFrameSize} * frame + sample;
    return after[at] - before[at];
  };
  // The view's own mapping from height to frame is used, so the peak is looked for in the frame
  // that the click really hit.
  const int frame = editor::WtTopView::FrameAt(top, inner.CentreY()), sample = kWtFrameSize / 2;
  // The raise at the centre is the peak. It must be above zero, or every sample of the table would
  // pass the comparison with the edge.
  const float edge = raise(frame, sample) / std::numbers::e_v<float>;
  ASSERT_GT(edge, 0);
  int samples = 0, frames = 0;
  // Counts how many samples of the frame reach the edge value. That is the full width of the dab,
  // so half the count is its radius.
  for (int i = 0; i < kWtFrameSize; ++i) samples += raise(frame, i) >= edge;
  for (int f = 0; f < kWtFrames; ++f) frames += raise(f, sample) >= edge;
  const ui::Point radii = editor::BrushSpotRadii(1, top, 1, Wt().Settings().brushSize);
  // Converts the radius from samples to pixels: a count of 200 is a radius of 100 samples, drawn
  // as 100 / kWtFrameSize of the view's width. The line below does the same with frames and
  // height.
  EXPECT_NEAR(radii.x, samples / 2.0f * inner.Width() / kWtFrameSize, 2);
  EXPECT_NEAR(radii.y, frames / 2.0f * inner.Height() / kWtFrames, 1.5f);
}

TEST_F(WtEditorWindow, APointBendsTheFrameAndADrawnLineSpreadsToTheFramesNearby) {
  Wt().Open(0);
  user.Frame();
  // Flat and Reset Layer Table make the table silent.
  user.Click(At("Flat"));
  user.Click(At("Reset Layer Table"));
  Wt().SelectFrame(100);
  user.Frame();
  // Built over the same area as the editor's frame view, so XOf and YOf give the window points for
  // a sample and a value.
  const editor::WtWavePlot plot(editor::WtViewLayout(KVWtEditor::kBounds).frame, 1, 0);
  const auto value = [&](int frame, int sample) {
    return Session().Table()[std::size_t{kWtFrameSize} * frame + sample];
  };
  // A press on the line adds a point there; dragging it bends the frame alone.
  user.Drag({plot.XOf(1024), plot.YOf(0)}, {plot.XOf(1024), plot.YOf(0.5f)});
  EXPECT_NEAR(value(100, 1024), 0.5f, 0.01f);
  // Sample 512 lies half way between the start of the frame, held at 0, and the new point of 0.5
  // at 1024, so a straight line passes through 0.25. Frame 101 stays silent, as a point does not
  // spread.
  EXPECT_NEAR(value(100, 512), 0.25f, 0.01f);
  EXPECT_EQ(value(101, 1024), 0);
  // A press far from the line adds nothing.
  const std::vector<float> bent = Session().Table();
  user.Drag({plot.XOf(300), plot.YOf(0.8f)}, {plot.XOf(300), plot.YOf(-0.8f)});
  EXPECT_EQ(Session().Table(), bent);

  // A straight line with Shift: only the line from the press to the release stays, and the nearby frames follow it
  // by their distance in brush frames (one at Brush Radius 0).
  Wt().Settings().brushSize = 0;
  user.Click(At("DRAW"));
  // The line climbs from -0.5 to 0.5 over 200 samples. It crosses 0 at sample 300, and at 390 it
  // has reached -0.5 + 190 / 200 = 0.45.
  user.Drag({plot.XOf(200), plot.YOf(-0.5f)}, {plot.XOf(400), plot.YOf(0.5f)}, {.shift = true});
  EXPECT_NEAR(value(100, 300), 0, 0.02f);
  EXPECT_NEAR(value(100, 390), 0.45f, 0.02f);
  // One frame away the change is weighted by exp(-1), about 0.37, which leaves roughly 0.17 of the
  // 0.45. Three frames away it is exactly 0, so the reach has a definite end.
  EXPECT_NEAR(value(101, 390), 0.45f * std::exp(-1.0f), 0.02f);
  EXPECT_EQ(value(103, 390), 0);
  EXPECT_EQ(Synth().Params().GetInt(kWaveform), kEditorLiveWave);
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(Session().Table(), bent);
  // The second undo takes back the bend. If the press far from the line had stored a step of its
  // own, this undo would be spent on that and sample 1024 would still be raised.
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(value(100, 1024), 0);
  EXPECT_EQ(value(100, 200), 0);
}

TEST_F(WtEditorWindow, TheThreeDViewSculptsTurnsAndPicksFrames) {
  Wt().Open(0);
  user.Frame();
  const std::vector<float> before = Session().Table();
  editor::WtViewData data;
  data.table = before;
  const editor::WtPerspective view(editor::WtViewLayout(KVWtEditor::kBounds).perspective.Inset(14), data);
  // Gives the window point of a table sample as the view draws it, its height included. It always
  // uses the table from before the edits.
  const auto on = [&](int frame, int sample) {
    return view.Project(static_cast<float>(frame), static_cast<float>(sample),
                        before[std::size_t{kWtFrameSize} * frame + sample]);
  };
  // A point of the surface answers with itself, or with a neighbour that lies on the same spot.
  const std::optional<editor::WtPerspective::Hit> hit = view.HitTest(on(40, 64));
  ASSERT_TRUE(hit);
  // Several points of the surface can be projected onto the same spot, so a neighbour is accepted
  // within one frame and eight samples.
  EXPECT_LE(std::abs(hit->frame - 40), 1);
  EXPECT_LE(std::abs(hit->sample - 64), 8);
  EXPECT_FALSE(view.HitTest({KVWtEditor::kBounds.left + 30, KVWtEditor::kBounds.top + 70}));

  // The right button turns the view and the table stays.
  user.Drag(on(128, 1024), {on(128, 1024).x + 80, on(128, 1024).y}, {}, ui::Button::Right);
  EXPECT_EQ(Session().Table(), before);
  // Turns the view back by the same 80 px. The local view was built for the starting angle, so
  // without this the points used below would no longer lie on the surface that the editor draws.
  user.Drag({on(128, 1024).x + 80, on(128, 1024).y}, on(128, 1024), {}, ui::Button::Right);
  // Ctrl picks the frame under the pointer.
  user.Drag(on(60, 1024), on(64, 1024), {.ctrl = true});
  // The drag ends on frame 64. Some play is allowed because nearby frames overlap on the screen.
  EXPECT_NEAR(Session().Scope().selFrame, 64, 3);
  EXPECT_EQ(Session().Table(), before);
  // The left button sculpts where it presses, one undo step a stroke.
  user.Drag(on(128, 1024), on(132, 1100));
  EXPECT_GT(Session().Table()[std::size_t{kWtFrameSize} * 128 + 1024], before[std::size_t{kWtFrameSize} * 128 + 1024]);
  EXPECT_EQ(Session().Table()[0], before[0]);
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(Session().Table(), before);
}

TEST_F(WtEditorWindow, TheWheelZoomsTheFrameAndStepsTheStripAndResetLayerTableUndoesATransform) {
  Wt().Open(0);
  user.Frame();
  const editor::WtViewLayout views(KVWtEditor::kBounds);
  user.Wheel(views.strip.Centre(), 1);
  EXPECT_EQ(Session().Scope().selFrame, 1);
  user.Wheel(views.strip.Centre(), -1);
  EXPECT_EQ(Session().Scope().selFrame, 0);
  float zoom = 1, scroll = 0;
  // Zoom and scroll are changed in place. The third argument is the pointer's place across the
  // view, from 0 at the left to 1 at the right.
  editor::ZoomWavePlot(zoom, scroll, 0.5f, 4);
  EXPECT_NEAR(zoom, 1.6f, 1e-5);
  // What lies under the pointer must not move. Before, that is 0 + 0.5 / 1 = 0.5; after, the
  // scroll is 0.1875 and 0.5 / 1.6 adds 0.3125, which is 0.5 again.
  EXPECT_NEAR(scroll, 0.5f / 1 - 0.5f / 1.6f, 1e-5);
  // At the right edge of the view, the right edge stays.
  for (int i = 0; i < 40; ++i) editor::ZoomWavePlot(zoom, scroll, 1, 4);
  // Forty more calls run into the upper limit of the zoom, which is met exactly. The right edge
  // was at 0.1875 + 0.625 = 0.8125 before them and has to be there still.
  EXPECT_EQ(zoom, 64);
  EXPECT_NEAR(scroll + 1 / zoom, 0.5f / 1 - 0.5f / 1.6f + 1 / 1.6f, 1e-5);

  Session().AddLayer(std::vector<float>(kWtTableSamples, 0.5f), LayerKind::Generate, 4, false, {}, 1);
  Session().SetLayerTransform({.offsetX = 0.3f, .scale = 2});
  user.Click(At("Reset Layer Table"));
  // Compared with a default transform as a whole, so the reset must clear the scale as well as the
  // offset.
  EXPECT_EQ(Session().Layers()[0].transform, LayerTransform{});
}

TEST_F(WtEditorWindow, AMeshBecomesALayerAndMorphsIntoMeshBAcrossTheFrames) {
  Wt().Open(0);
  user.Frame();
  user.Click(At("GENERATE"));
  user.Click(At("3D Mesh"));
  user.Click(At("Layer"));
  user.Click(At("Generate"));
  ASSERT_EQ(Session().Layers().size(), 1u);
  // Kept as the reference for mesh A, generated before any morph is set.
  const std::vector<float> alone = Session().Layers()[0].table;
  EXPECT_GT(*std::ranges::max_element(alone), 0.1f);
  // A new layer showed the LAYERS page.
  user.Click(At("GENERATE"));
  user.Click(At("Morph \u2192 B"));
  EXPECT_TRUE(Wt().Settings().morphToB);
  user.Click(At("B: Fibonacci Sphere"));
  // The click on mesh B's button opened a list, which lies in the scene as the topmost popup and
  // not among the editor's regions, so its row is clicked by its own rectangle.
  auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
  ASSERT_NE(list, nullptr);
  user.Click(list->RowRect(2).Centre());
  EXPECT_EQ(Wt().Settings().morphB, 2);
  user.Click(At("Generate"));
  ASSERT_EQ(Session().Layers().size(), 2u);
  const std::vector<float> morphed = Session().Layers()[1].table;
  // The first frame is mesh A's, the last mesh B's.
  EXPECT_TRUE(std::equal(morphed.begin(), morphed.begin() + kWtFrameSize, alone.begin()));
  EXPECT_FALSE(std::equal(morphed.end() - kWtFrameSize, morphed.end(), alone.end() - kWtFrameSize));
}

TEST_F(WtEditorWindow, ADimmedCommandThatCanSayWhyItIsRefusedSaysItWhenClicked) {
  Wt().Open(0);
  user.Frame();
  const struct {
    std::string_view button, notice;
  } refusals[] = {{"Paste", "Nothing to paste: copy a frame range first."},
                  {"Merge Visible", "Merge Visible needs at least two visible layers."}};
  for (const auto& [button, notice] : refusals) {
    // One layer is added here so that the refusal is about having too few visible layers. With a
    // single one the command still needs a second.
    if (button == "Merge Visible") {
      user.Click(At("Saw"));
      user.Click(At("Add Layer"));
    }
    const std::size_t layers = Session().Layers().size();
    user.Click(At(button));
    EXPECT_EQ(Session().NoticeText(), notice) << button;
    // A refused command must not act either; the count was taken after the layer above was added.
    EXPECT_EQ(Session().Layers().size(), layers) << button;
  }
  // Without a selected layer, Duplicate has nothing to say.
  Session().SelectLayer(-1);
  user.Frame();
  user.Click(At("Duplicate"));
  // This also shows that the notice from Merge Visible did not linger through the later click.
  EXPECT_EQ(Session().Notice(), WtNotice::None);
}

/// Harmonic h of frame 0 of a table against its fundamental, by a plain transform of the frame.
double FrameHarmonicRatio(const std::vector<float>& table, int h) {
  // Sums the frame against a turning unit vector that makes k turns per frame. The magnitude drops
  // the phase, so only the strength of harmonic k is left.
  const auto level = [&](int k) {
    std::complex<double> sum;
    for (int i = 0; i < kWtFrameSize; ++i)
      sum += static_cast<double>(table[static_cast<std::size_t>(i)]) *
             std::polar(1.0, -2 * std::numbers::pi * k * i / kWtFrameSize);
    return std::abs(sum);
  };
  return level(h) / level(1);
}

TEST_F(WtEditorWindow, TheNoteSoundsAsTheEditorShowsTheLayersThroughReorderAndUndo) {
  // The other two oscillators are silenced, so the note holds nothing but the edited table.
  host.Set({{kOsc2Level, 0}, {kOsc3Level, 0}, {kOsc1Level, 1}});
  // Note 57 is the A at 220 Hz, so harmonic h is measured at 220 * h. The result has the same form
  // as FrameHarmonicRatio.
  const auto heard = [&](int h) {
    host.NoteOn(57);
    const test::Signal sound = host.RenderSeconds(0.3).left;
    host.NoteOff(57);
    // Lets the released note die away, so that the next measurement does not pick up its tail.
    host.RenderSeconds(1);
    // The first 4800 samples are left out, so the start of the note does not colour the
    // measurement.
    const test::Signal steady(sound.begin() + 4800, sound.end());
    return test::Amplitude(steady, 220.0 * h) / test::Amplitude(steady, 220);
  };
  const auto expectHeardAsShown = [&](std::string_view what) {
    const std::vector<float> shown = Session().Table();
    for (const int h : {2, 3}) EXPECT_NEAR(heard(h), FrameHarmonicRatio(shown, h), 0.08) << what << " " << h;
  };
  Wt().Open(0);
  user.Frame();
  user.Click(At("Saw"));
  user.Click(At("Add Layer"));
  ASSERT_EQ(Session().Layers().size(), 1u);
  // A saw's harmonics fall as 1 / h, so the second has half the strength of the first. A square
  // has only odd harmonics, so the same ratio drops close to 0 once the square covers the saw.
  EXPECT_NEAR(FrameHarmonicRatio(Session().Table(), 2), 0.5, 0.02);
  expectHeardAsShown("saw");
  user.Click(At("Square"));
  user.Click(At("Add Layer"));
  ASSERT_EQ(Session().Layers().size(), 2u);
  EXPECT_LT(FrameHarmonicRatio(Session().Table(), 2), 0.02);
  expectHeardAsShown("square over saw");
  // The square goes below the saw, which then covers it.
  user.Click(At("\u25BC"));
  // The selection follows the moved layer down to index 0, the bottom of the stack.
  EXPECT_EQ(Session().SelectedLayer(), 0);
  EXPECT_NEAR(FrameHarmonicRatio(Session().Table(), 2), 0.5, 0.02);
  expectHeardAsShown("saw over square");
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_LT(FrameHarmonicRatio(Session().Table(), 2), 0.02);
  expectHeardAsShown("undone");

  // A refusal is said until the next action; undoing the lock by its keys ends it, since it no longer holds.
  Session().ToggleLayerLock(1);
  user.Click(At("Mirror"));
  EXPECT_EQ(Session().NoticeText(), "'Square 2' is locked. Unlock it (lock icon or right-click) to change it.");
  user.PressKey(ui::Key('z'), {.ctrl = true});
  // The lock is itself a step in the history, so one undo opens it, and the notice that spoke of
  // it goes with it.
  EXPECT_FALSE(Session().Layers()[1].locked);
  EXPECT_EQ(Session().Notice(), WtNotice::None);
}

TEST_F(WtEditorWindow, AFileThatCannotBeReadIsRefusedWholeAndSaysWhy) {
  constexpr std::string_view kLoadFailed = "Unable to load this file as a wavetable.";
  Wt().Open(0);
  user.Frame();
  user.Click(At("Add Layer"));
  ASSERT_EQ(Session().Layers().size(), 1u);
  const std::vector<float> table = Session().Table();
  // The length is given because the text contains zero bytes; without it the string would end at
  // the first one.
  const std::string fileHeader("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\xff\xff\xff\xff", 24);
  const struct {
    std::string name, contents;
    bool asAudio;  // offered the conversions first
  } cases[] = {
      {"cut.wt", std::string("vawt\0\x08\0\0\x40\0\0\0", 12) + std::string(100, '\0'), false},
      {"Noise.WAV", fileHeader, true},
      {"notes.txt", "not a table", false},
  };
  for (const auto& c : cases) {
    user.Click(At("Load Wavetable"));
    user.ChoosePath(library.Write(c.name, c.contents));
    user.Frame();
    // A file treated as audio opens a list of conversions first, and the refusal comes only after
    // a row is chosen. The other files are refused straight away.
    if (c.asAudio) {
      auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
      ASSERT_NE(list, nullptr) << c.name;
      user.Click(list->RowRect(0).Centre());
    }
    EXPECT_EQ(user.MessageText().substr(0, kLoadFailed.size()), kLoadFailed) << c.name;
    user.AnswerMessage(ui::Answer::Ok);
    EXPECT_EQ(Session().Table(), table) << c.name;
    EXPECT_EQ(Session().Layers().size(), 1u) << c.name;
    // A load that was carried out and then taken back would leave something to redo, so this shows
    // that the history was not touched at all.
    EXPECT_FALSE(Session().CanRedo()) << c.name;
  }
  // The history is as it was: one undo takes the layer away, and there is nothing before it.
  user.Click(At("\u21B6"));
  EXPECT_TRUE(Session().Layers().empty());
  EXPECT_FALSE(Session().CanUndo());

  user.Click(At("Save Wavetable"));
  // The folder does not exist, so writing has to fail.
  user.ChoosePath(library / "missing folder/table.wav");
  user.Frame();
  EXPECT_EQ(user.MessageText(),
            "Unable to save the wavetable.\n\nCheck that the folder is writable and there is free disk space.");
}

TEST_F(WtEditorWindow, ALoadedTablePlaysOnTheSourceThatFollowsTheWavetable) {
  Wt().Open(0);
  user.Frame();
  const std::string path = library / "saved.wav";
  user.Click(At("Save Wavetable"));
  user.ChoosePath(path);
  user.Frame();
  // Sources 1 and 2 go back to 0, source 5 goes to 4, and source 4 already follows the wavetable
  // and stays. The source is set again in each round, so the order of the cases does not matter.
  const struct { int source, expected; } cases[] = {{5, 4}, {1, 0}, {4, 4}, {2, 0}};
  for (const auto& c : cases) {
    Synth().EditParam(kOsc1Source, c.source, ParamSource::Host);
    user.Click(At("Load Wavetable"));
    user.ChoosePath(path);
    user.Frame();
    EXPECT_EQ(Synth().Params().GetInt(kOsc1Source), c.expected) << c.source;
    EXPECT_EQ(Synth().Params().GetInt(kWaveform), kEditorLiveWave) << c.source;
  }
}

TEST_F(WtEditorWindow, EveryPartOfTheTablePanelAndTheHarmonicAreaHasItsOwnHelp) {
  Wt().Open(0);
  user.Frame();
  // The help depends on where the pointer is, so it has to be moved before the text is asked for.
  const auto tip = [&](ui::Point at) {
    user.MoveTo(at);
    return Wt().Tooltip();
  };
  EXPECT_NE(tip(At("Normalize")).find("Normalize scales"), std::string::npos);
  // Mirror has no text of its own and answers with the help of its group, whereas Normalize has
  // its own.
  EXPECT_EQ(tip(At("Mirror")), "Whole-table operations applied across the frame range.");
  user.Click(At("SPECTRUM"));
  const ui::Rect area = editor::WtHarmonicView::Area(editor::WtViewLayout(KVWtEditor::kBounds).frame);
  EXPECT_EQ(tip(area.Centre()).substr(0, 31), "Drag to draw harmonic levels on");
}

TEST_F(WtEditorWindow, LoadFromOscAsksFirstOnlyWhenLayersWouldGo) {
  Wt().Open(0);
  user.Frame();
  // There are no layers yet, so the table is replaced without a question.
  user.Click(At("Load from OSC"));
  EXPECT_EQ(user.MessageText(), "");
  const struct {
    int layers;
    std::string_view counted;
  } cases[] = {{1, "The 1 layer will be removed"}, {3, "The 3 layers will be removed"}};
  // Cancel keeps the layers, so the second case starts with the one from the first and adds two
  // more. The two cases cover the singular and the plural wording.
  for (const auto& c : cases) {
    while (static_cast<int>(Session().Layers().size()) < c.layers) user.Click(At("Add Layer"));
    user.Click(At("Load from OSC"));
    const std::string text = user.MessageText();
    EXPECT_EQ(text.substr(0, 74), "Load from OSC replaces the editor table with the table OSC 1 is playing.\n\n");
    EXPECT_NE(text.find(c.counted), std::string::npos) << text;
    user.AnswerMessage(ui::Answer::Cancel);
    EXPECT_EQ(static_cast<int>(Session().Layers().size()), c.layers);
  }
  user.Click(At("Load from OSC"));
  user.AnswerMessage(ui::Answer::Ok);
  EXPECT_TRUE(Session().Layers().empty());
  user.Click(At("\u21B6"));
  // All three layers come back with one undo, so replacing the table is a single step.
  EXPECT_EQ(Session().Layers().size(), 3u);
}

TEST_F(WtEditorWindow, TheStatusLineSaysWhyTheEditedTableIsNotHeard) {
  Wt().Open(0);
  user.Frame();
  constexpr std::string_view kHint = ". Edit to play this table, or Load from OSC.";
  // Live, but the engine holds no table of the oscillator's own for "EditorLive" to play.
  Synth().Tables().SetEditorLive(0, true);
  Synth().EditParam(kWaveform, kEditorLiveWave, ParamSource::Host);
  EXPECT_EQ(Wt().StatusText(), "\u2022 Not playing: OSC 1 is set to EditorLive" + std::string(kHint));
  // Now the engine holds a table for the live wave to play, and the status line falls silent.
  ASSERT_TRUE(Synth().Tables().InstallOscEditTable(0));
  EXPECT_EQ(Wt().StatusText(), "");
  // The wave is still the live one, but the oscillator's source no longer uses it, so the line
  // returns with another reason.
  Synth().EditParam(kOsc1Source, 5, ParamSource::Host);
  EXPECT_EQ(Wt().StatusText(), "\u2022 Not playing: OSC 1 plays a sample" + std::string(kHint));
}

TEST_F(WtEditorWindow, AGeneratedLayerRefusedAtTheLimitLeavesTheOtherLayersAsTheyWere) {
  Wt().Open(0);
  user.Frame();
  user.Click(At("HARMONICS"));
  user.Click(At("Tesla"));
  // Fills the list up to its limit. Each table has a different level, so layers that were mixed up
  // or overwritten would show in the comparison at the end.
  for (int i = 0; i < kMaxWtLayers; ++i)
    ASSERT_TRUE(Session().AddLayer(std::vector<float>(kWtTableSamples, 0.1f * static_cast<float>(i)),
                                   LayerKind::Generate, 4, false, {}, 1));
  // These are copies of the samples, so a later change to a layer cannot reach them.
  std::vector<std::vector<float>> before;
  for (const WtLayer& layer : Session().Layers()) before.push_back(layer.table);
  user.Frame();
  user.Click(At("GENERATE"));
  user.Click(At("Layer"));
  user.Click(At("+ Harmonics"));
  // With this on, Generate has harmonics to blend in as well as a layer to add. When the layer is
  // refused, they must not end up in one that is already there.
  ASSERT_TRUE(Wt().Settings().addHarmonics);
  user.Click(At("Generate"));
  ASSERT_EQ(Session().Layers().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Session().Layers()[i].table, before[i]) << i;
}

TEST_F(WtEditorWindow, ABadObjFileIsRefusedWholeAndSaysWhatToCheck) {
  Wt().Open(0);
  user.Frame();
  user.Click(At("GENERATE"));
  user.Click(At("3D Mesh"));
  const auto load = [&](const std::string& path) {
    user.Click(At("Load OBJ..."));
    // A failed ASSERT in a lambda leaves only the lambda, so the test itself would go on.
    ASSERT_TRUE(user.OpenChooser());
    user.ChoosePath(path);
    user.Frame();
  };
  // The mesh is labelled with its file's name as it is written, also where that is not plain ASCII.
  load(library.Write("tri-ë.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
  EXPECT_EQ(user.MessageText(), "");
  EXPECT_TRUE(Wt().Settings().useObjMesh);
  EXPECT_EQ(Wt().MeshLabel(), "OBJ: tri-ë.obj");
  const struct {
    // The first file names a vertex 9 but has only two, so no usable face is left.
    std::string name, contents, problem;
  } cases[] = {{"points.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n", "no face"},
               {"empty.obj", "", "empty"},
               {"picture.obj", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "no face"}};
  for (const auto& c : cases) {
    load(library.Write(c.name, c.contents));
    const std::string text = user.MessageText();
    EXPECT_TRUE(text.starts_with("Unable to load this OBJ file.\n\n")) << c.name << ": " << text;
    EXPECT_NE(text.find(c.problem), std::string::npos) << c.name << ": " << text;
    user.AnswerMessage(ui::Answer::Ok);
    // The mesh loaded before stays in use.
    EXPECT_EQ(Wt().MeshLabel(), "OBJ: tri-ë.obj") << c.name;
  }
  // Here nothing can be read at all, which brings a different hint from the one for a file with
  // bad content.
  load(library.Path() + "/missing.obj");
  EXPECT_NE(user.MessageText().find("Check that the file exists"), std::string::npos);
}

TEST_F(WtEditorWindow, EachGeneratorPresetAndBrushIsLitInItsOwnColour) {
  Wt().Open(0);
  user.Frame();
  // The button is clicked first, since the colour is that of its lit state. The pixel is taken
  // close to the corner, 3 across and 4 down, instead of at the centre where the label would be.
  const auto fillOf = [&](std::string_view label) {
    user.Click(At(label));
    const ui::Image shot = user.Screenshot();
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    for (const editor::WtRegion& region : Wt().Regions())
      if (region.label == label)
        return shot.At(static_cast<int>((region.rect.left + 3) * scale),
                       static_cast<int>((region.rect.top + 4) * scale));
    return ui::Color{};
  };
  const struct {
    std::string_view page, button;
    int r, g, b;
  } cases[] = {{"GENERATE", "Julia", 190, 150, 245},   {"GENERATE", "Spiral", 255, 170, 80},
               {"GENERATE", "3D Mesh", 120, 200, 255}, {"HARMONICS", "Tesla", 255, 170, 80},
               {"SCULPT", "Lower", 110, 140, 255},     {"SCULPT", "Erase", 255, 120, 120},
               {"HARMONICS", "Pi", 190, 150, 245}};
  for (const auto& c : cases) {
    user.Click(At(c.page));
    const ui::Color fill = fillOf(c.button);
    // Alpha 235 over the dark panel.
    EXPECT_NEAR(fill.r, c.r * 0.92, 14) << c.button;
    EXPECT_NEAR(fill.g, c.g * 0.92, 14) << c.button;
    EXPECT_NEAR(fill.b, c.b * 0.92, 14) << c.button;
  }
}

TEST_F(WtEditorWindow, AnotherSoundShowsItsOwnTableWithNoOldLayers) {
  Wt().Open(1);
  // Gives the second oscillator a layer and an undo step, which are the two things that must not
  // be found there later.
  Session().AddLayer(std::vector<float>(kWtTableSamples, 0.5f), LayerKind::Generate, 0, false, {}, 1);
  user.Click(At("\u00D7"));
  (void)Synth().Presets().RequestFileAction(FileAction::Init, {}, "Init");
  // The request above is carried out while the host idles, so the editor is opened again only
  // after that.
  host.Idle(3);
  user.Frame();
  Wt().Open(1);
  user.Frame();
  EXPECT_TRUE(Session().Layers().empty());
  EXPECT_FALSE(Session().CanUndo());
  EXPECT_EQ(Session().Table().size(), kWtTableSamples);
}

}  // namespace
