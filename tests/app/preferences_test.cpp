/*
 * Tests the preferences first as a bare form and then as a panel driven by mouse and keys over an
 * editor. A form works on the host's settings: a choice changes its lists, Apply and Ok bring the
 * audio choices to the devices, and Cancel goes back to what was there before. Results are read
 * from the fake devices and from the settings file, so a test sees both what runs and what is
 * stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/preferences_panel.h"
#include "editor/editor.h"
#include "fake_devices.h"
#include "support/ui/drawing_counter.h"
#include "support/ui/ui_driver.h"

namespace app {
namespace {

using enum FormList;

TEST(PreferencesForm, ListsFollowTheChosenDevices) {
  test::AppRig rig;
  rig.Start("[audio]\nbuffer=320\nin1=5\nin2=6");
  PreferencesForm form(*rig.host);
  // The list has no entry for 320, so none is selected.
  EXPECT_EQ(form.Contents(BufferSize).selected, -1);
  // Mic and Speakers share both rates; entry 1 is 44100.
  EXPECT_EQ(form.Contents(SampleRate), (ListContents{{"48000", "44100"}, 1}));
  // Mic has one channel, so the stored channels 5 and 6 give way to 1.
  for (const FormList mono : {InputLeft, InputRight}) EXPECT_EQ(form.Contents(mono), (ListContents{{"1"}, 0}));

  form.Select(InputDevice, 1);
  // Desk takes 44100 and 96000, Speakers 44100 and 48000, which leaves one rate in common.
  EXPECT_EQ(form.Contents(SampleRate), (ListContents{{"44100"}, 0}));
  // Desk has 8 channels, but the left one stops at 7 to leave room for the right one after it.
  EXPECT_EQ(form.Contents(InputLeft), (ListContents{{"1", "2", "3", "4", "5", "6", "7"}, 0}));
  form.Select(InputLeft, 3);
  form.Select(InputRight, 7);
  // The right channel stays next to the left: entry 3 on the left is channel 4, so asking for
  // entry 7, channel 8, ends at entry 4, channel 5.
  EXPECT_EQ(form.Contents(InputRight).selected, 4);
  // Choosing alone does not restart the stream.
  EXPECT_EQ(rig.devices.starts, 1);

  form.Apply();
  form.Ok();
  EXPECT_EQ(rig.devices.starts, 2) << "OK after Apply does not restart";
  // Counted from 0 here and from 1 in the file, where the same channel is 4.
  EXPECT_EQ(rig.devices.stream->input->firstChannel, 3);
  EXPECT_TRUE(rig.FileHas("indev= Desk\noutdev=Built-in Output\nin1=4\nin2=5"));
}

TEST(PreferencesForm, CancelRestoresSoundAndMidiAndWritesNothing) {
  test::AppRig rig;
  rig.Start("[audio]\nindev=Mic\noutdev=Desk\n[midi]\nindev=Keys");
  const std::string file = rig.File();
  PreferencesForm form(*rig.host);
  form.Select(Driver, 1);
  form.Select(MidiInput, 0);
  form.Select(MidiInputChannel, 3);
  // The choices of driver and MIDI input act at once: the old stream and port are closed before
  // Apply.
  EXPECT_FALSE(rig.devices.stream || rig.devices.receive);
  form.Apply();
  EXPECT_EQ(rig.devices.stream->output.device, 7u);

  form.Cancel();
  EXPECT_EQ(rig.devices.stream->output.device, 3u);
  // This is a message on channel 1, so its arrival shows that the channel is restored along with
  // the port.
  rig.devices.receive(Bytes{0x90, 60, 100});
  rig.Render(64);
  EXPECT_EQ(rig.Synth().midi.back().data1, 60);
  EXPECT_EQ(rig.File(), file);
}

TEST(PreferencesForm, AChangeOfDriverIsStoredWithItsDevice) {
  test::AppRig rig;
  rig.Start("[audio]\noutdev=Desk");
  PreferencesForm form(*rig.host);
  form.Select(Driver, 1);
  form.Ok();
  // Only the driver was chosen; the device stored with it is the one that driver 2 has.
  EXPECT_TRUE(rig.FileHas("driver=2") && rig.FileHas("outdev=Server"));
}

TEST(PreferencesForm, OkAndCancelBothStartAStreamThatIsNotRunning) {
  test::AppRig rig;
  rig.Start();
  for (const auto close : {&PreferencesForm::Ok, &PreferencesForm::Cancel}) {
    // Tick() closes a stream that has failed. Opening the next one clears the failure, so each
    // round sets it again.
    rig.devices.failure = "";
    rig.host->Tick();
    ASSERT_FALSE(rig.devices.stream);
    (PreferencesForm(*rig.host).*close)();
    EXPECT_TRUE(rig.devices.stream);
  }
}

TEST(PreferencesPanel, AChoiceMadeWithTheMouseIsAppliedByEnter) {
  test::AppRig rig;
  rig.Start();
  Editor editor(rig.Synth());
  test::UiDriver user(editor.GetScene());
  ui::Dialog::Open<PreferencesPanel>(editor.GetScene().Root(), *rig.host);
  const auto& panel = static_cast<PreferencesPanel&>(*editor.GetScene().TopPopup());
  // Taken from the panel's own layout table, so the click follows the list when it is moved there.
  const layout::Box box = std::ranges::find(layout::kLists, BufferSize, &layout::List::list)->box;
  user.Click(panel.Place(box).TopStrip(10).Centre());
  user.ChooseMenuItem({"128"});
  user.PressKey(ui::Key::Enter);
  EXPECT_FALSE(editor.GetScene().TopPopup());
  EXPECT_EQ(rig.devices.stream->bufferFrames, 128);
  EXPECT_TRUE(rig.FileHas("buffer=128"));
}

// As under a message box, the keys the panel does not use go on to the editor's own handler, where the computer
// keyboard plays, and no further: it stays open until Escape.
TEST(PreferencesPanel, TheKeysItDoesNotUseGoOnToTheEditor) {
  test::AppRig rig;
  rig.Start();
  Editor editor(rig.Synth());
  test::UiDriver user(editor.GetScene());
  ui::Scene& scene = editor.GetScene();
  std::vector<ui::Key> heard;
  // The capture copies the editor's handler before the assignment replaces it, so the new handler
  // can pass keys on to it.
  scene.onKeyDown = [&heard, editorKeys = scene.onKeyDown](const ui::KeyEvent& event) {
    heard.push_back(event.key);
    return editorKeys(event);
  };
  ui::Dialog::Open<PreferencesPanel>(scene.Root(), *rig.host);
  user.PressKey(ui::Key{U'z'});
  EXPECT_EQ(heard, std::vector{ui::Key{U'z'}});
  EXPECT_TRUE(scene.TopPopup());
  user.PressKey(ui::Key::Escape);
  EXPECT_FALSE(scene.TopPopup());
  EXPECT_EQ(heard.size(), 1u) << "Escape went past the panel";
}

// The window keeps what the panel shades: opened over the editor and closed, by Cancel or by Escape, the panel draws
// none of the editor again, and the window shows what a whole drawing of it gives.
TEST(PreferencesPanel, ItShadesTheEditorAndGivesItBackWithoutDrawingItAgain) {
  test::AppRig rig;
  rig.Start();
  Editor editor(rig.Synth());
  test::UiDriver user(editor.GetScene());
  ui::Scene& scene = editor.GetScene();
  // Lies in the editor's root, beneath the panel, and counts how often it is drawn.
  const test::DrawingCounter& beneath = scene.Root().Add<test::DrawingCounter>(ui::Rect(10, 860, 60, 900));
  (void)user.Screenshot();
  const struct {
    const char* how;
    std::function<void(const PreferencesPanel&)> close;
  } ways[] = {{"Cancel",
               [&](const PreferencesPanel& panel) {
                 const auto cancel =
                     std::ranges::find(layout::kButtons, layout::Action::Cancel, &layout::Button::action);
                 user.Click(panel.Place(cancel->caption.box).Centre());
               }},
              {"Escape", [&](const PreferencesPanel&) { user.PressKey(ui::Key::Escape); }}};
  for (const auto& way : ways) {
    // Taken anew for each way, because the full drawing at the end of a round raises the count.
    const int drawn = beneath.draws;
    ui::Dialog::Open<PreferencesPanel>(scene.Root(), *rig.host);
    (void)user.Screenshot();
    EXPECT_EQ(beneath.draws, drawn) << way.how << ": the opening drew again what the panel shades";
    way.close(static_cast<const PreferencesPanel&>(*scene.TopPopup()));
    ASSERT_FALSE(scene.TopPopup()) << way.how;
    const ui::Image closed = user.Screenshot();
    EXPECT_EQ(beneath.draws, drawn) << way.how << ": what the panel shaded was drawn again";
    // Forces a full drawing, to compare with the picture that was put back.
    scene.InvalidateAll();
    const ui::Image whole = user.Screenshot();
    ASSERT_EQ(whole.pixels.size(), closed.pixels.size());
    int apart = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) {
      const ui::Color a = whole.pixels[i], b = closed.pixels[i];
      // A pixel counts as different when its red, green or blue is off by more than 4; a
      // difference of 4 still passes.
      apart += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 4;
    }
    EXPECT_LE(apart, 16) << way.how << ": not what the window shows";
  }
}

}  // namespace
}  // namespace app
