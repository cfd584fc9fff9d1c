// The effect displays on one page with a chord sounding, as a screenshot: OSTRALUNE_SCREENSHOTS=<folder>
// scripts/with-display build/linux/tests/editor_fxdisplays_tests --gtest_filter='FxGallery*'.

#include <gtest/gtest.h>

#include "editor/fxdisplays/eq_display.h"
#include "editor_rig.h"

namespace {

using editor::DisplayKind;

class FxGallery : public test::EditorRig {};

TEST_F(FxGallery, EveryDisplayDrawsWhereItIsPlaced) {
  const int fx = editor::PageIndex(editor::PageKind::Fx);
  editor->Controls().pages.Show(fx);
  ui::Control& page = editor->Controls().pages.Page(fx);
  // A display that cannot be made is recorded as a failure and the lambda returns null, so the
  // remaining displays are still placed.
  const auto place = [&](DisplayKind kind, int index, ui::Rect bounds) {
    ui::Control* control = editor::AddDisplay(editor->Context(), page, kind, index);
    EXPECT_NE(control, nullptr) << static_cast<int>(kind);
    if (control) control->SetBounds(bounds);
    return control;
  };
  auto* eq = dynamic_cast<editor::EqDisplay*>(place(DisplayKind::EqDisplay, 0, {20, 90, 520, 330}));
  place(DisplayKind::EqDisplay, 1, {530, 90, 590, 110});
  place(DisplayKind::FilterResponse, -1, {20, 350, 520, 560});
  place(DisplayKind::LevelMeter, -1, {540, 350, 680, 520});
  place(DisplayKind::GainReductionMeter, FxIndex(FxId::Compressor), {700, 350, 760, 520});
  place(DisplayKind::GainReductionMeter, FxIndex(FxId::Gate), {780, 350, 820, 520});
  // The parameters of one band lie 7 apart, so bands 0 to 3 are switched on at offsets 0, 7, 14
  // and 21.
  for (int band = 0; band < 4; ++band) Set(static_cast<ParamId>(kEqB0On + 7 * band), 1);
  Set(kEqB0Gain, 6);
  // Offset 14 is two strides of 7, which makes this the gain of the band at index 2, while the
  // handle checked below belongs to index 1.
  Set(static_cast<ParamId>(kEqB0Gain + 14), -8);
  Set(kOsc1FiltBind, 1);
  Set(kFilterCutoff, 1500);
  Set(kFilterRes, 0.6);
  Set(kSampToF2, 1);
  Set(kF2Type, 1);
  Set(kF2Cutoff, 300);
  for (const int note : {48, 55, 64}) host.NoteOn(note);
  PlayFrames(30);
  const ui::Image image = user.Screenshot("fx_displays");
  // Checked only after the screenshot, so the picture is taken even when the EQ display is
  // missing; a failed cast in the line that sets it also ends here.
  ASSERT_NE(eq, nullptr);
  // The handle's place is worked out from the display's present bounds and band values, so the
  // test holds no pixel position of its own.
  const ui::Point handle = editor::EqHandle(editor::EqPlot(eq->Bounds()), eq->Bands()[1], false);
  // Beside the number in its middle.
  const ui::Color drawn = image.At(static_cast<int>(handle.x + 4), static_cast<int>(handle.y + 3));
  EXPECT_GT(drawn.r, 150) << "band 2's orange handle";
}

}  // namespace
