/*
 * The rate and shape laws are checked as plain functions. The fixture then builds previews on
 * editor pages and, where movement matters, sends a note through the chorus so that the engine
 * publishes a level for the preview to follow. Those tests compare the level, phase and activity
 * while the note sounds, after it has died away, and after the preview was hidden in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/fxdisplays/effect_previews.h"
#include "editor_rig.h"
#include "model/effects/fx_sends.h"

namespace {

using editor::EffectPreview;

TEST(EffectPreviewLaws, SyncedRatesAndRotaryShapes) {
  EXPECT_FLOAT_EQ(editor::TempoSyncedRate(0, 3.5f, 140), 3.5f);
  // 120 beats a minute are two quarter notes a second, hence 2 Hz; the free rate of 3.5 is ignored
  // once a note length is chosen.
  EXPECT_FLOAT_EQ(editor::TempoSyncedRate(3, 3.5f, 120), 2) << "a quarter note at 120";
  // An index past the end gives the longest note, 2/1, and a tempo of 0 counts as 120: eight
  // quarter notes take four seconds, hence 0.25 Hz.
  EXPECT_FLOAT_EQ(editor::TempoSyncedRate(9, 1, 0), 0.25f) << "beyond 2/1, and no tempo yet";
  const struct {
    int shape;
    double x;
    float value;
  } shapes[] = {{0, 0.5, 1}, {1, 0.25, 0.5f}, {2, 0.75, 0}, {3, 2.25, 0.25f}, {4, 0.25, 0.75f}, {7, 0, 0}};
  // Only the position within the cycle matters: shape 3 at 2.25 gives 0.25, as a rising ramp does
  // a quarter of the way in, and shape 4 gives the mirrored 1 - 0.25 = 0.75.
  for (const auto& c : shapes) EXPECT_NEAR(editor::RotaryShapeValue(c.shape, c.x, 0), c.value, 1e-6) << c.shape;
  for (const double x : {0.0, 1.0, 2.0, 3.0}) {
    const float random = editor::RotaryShapeValue(5, x, 1);
    EXPECT_GE(random, 0);
    EXPECT_LE(random, 1);
    // Just before a cycle ends the value must almost equal the next cycle's first one, or the
    // random shape would jump at each boundary.
    EXPECT_NEAR(editor::RotaryShapeValue(5, x + 0.999, 1), editor::RotaryShapeValue(5, x + 1, 1), 1e-3)
        << "joins the next cycle's value";
  }
  EXPECT_NE(editor::RotaryShapeValue(5, 0.5, 0), editor::RotaryShapeValue(5, 0.5, 2)) << "each band its own";
}

class Previews : public test::EditorRig {
 protected:
  // A negative index means the effect's own index. An explicit one replaces it, and `fx` then has
  // no influence, as in the request for the rotary preview.
  EffectPreview& Preview(FxId fx, int index = -1) {
    return dynamic_cast<EffectPreview&>(
        *Display(editor::DisplayKind::EffectPreview, index < 0 ? FxIndex(fx) : index, {100, 100, 300, 170}));
  }
  // Folds side and height into one signed number: taps on the negative side come out below zero,
  // and a side of 0 counts as 1, so centred taps keep their height.
  std::vector<float> Heights(const EffectPreview& delay) {
    std::vector<float> heights;
    for (const EffectPreview::Tap& tap : delay.DelayTaps())
      heights.push_back(tap.height * static_cast<float>(tap.side ? tap.side : 1));
    return heights;
  }
  /// The effect on the master bus, and a note through it.
  void Sound(FxId fx) {
    // The switches come from the effect's own send entry, so the effect passed in must have one:
    // the result is dereferenced unchecked.
    const FxSendInfo& sends = *FindFxSends(fx);
    Set(kFxAllOn, 1);
    Set(sends.onSwitch, 1);
    Set(sends.masterSwitch, 1);
    host.NoteOn(60);
    PlayFrames(15);
  }
  /// The chorus's preview on the shown effects page, a note sounding through the chorus.
  EffectPreview& SoundingChorus() {
    // The preview goes on the effects page, which must be the shown one, because a preview out of
    // sight follows no level.
    const int fx = editor::PageIndex(editor::PageKind::Fx);
    editor->Controls().pages.Show(fx);
    auto& chorus =
        dynamic_cast<EffectPreview&>(*editor::AddDisplay(editor->Context(), editor->Controls().pages.Page(fx),
                                                         editor::DisplayKind::EffectPreview, FxIndex(FxId::Chorus)));
    chorus.SetBounds({100, 100, 300, 170});
    Set(kChorusMix, 0.8);
    Sound(FxId::Chorus);
    return chorus;
  }
};

TEST_F(Previews, EveryTimeAndModulationEffectHasOne) {
  for (const FxId fx :
       {FxId::Chorus, FxId::Delay, FxId::Reverb, FxId::Flanger, FxId::Phaser, FxId::Bitcrusher, FxId::RingMod}) {
    EXPECT_NE(dynamic_cast<EffectPreview*>(editor::AddDisplay(editor->Context(), editor->Controls().pages.Page(0),
                                                              editor::DisplayKind::EffectPreview, FxIndex(fx))),
              nullptr)
        << FxName(fx);
  }
  EXPECT_EQ(Preview(FxId::Phaser, editor::kRotaryPreviewIndex).GetLook(), EffectPreview::Look::Rotary);
  EXPECT_EQ(editor::AddDisplay(editor->Context(), editor->Controls().pages.Page(0), editor::DisplayKind::EffectPreview,
                               FxIndex(FxId::Eq)),
            nullptr);
}

TEST_F(Previews, TheDelaysTapsFallByItsFeedback) {
  EffectPreview& delay = Preview(FxId::Delay);
  Set(kDelayFeedback, 0.5);
  Set(kDelaySacred, 0);
  Set(kDelayPingPong, 0);
  // Each tap is half the one before, and powers of two are exact in a float, so comparing for
  // equality works. The next, 0.03125, is no longer drawn.
  EXPECT_EQ(Heights(delay), (std::vector<float>{1, 0.5f, 0.25f, 0.125f, 0.0625f}));
  Set(kDelayPingPong, 1);
  const float pair = editor::DelayRepeatGain(true, false, 0, 0.5f);
  EXPECT_EQ(Heights(delay), (std::vector<float>{1, -1, pair, -pair, pair * pair, -pair * pair, pair * pair * pair,
                                                -pair * pair * pair}))
      << "in pairs, above and below";
  Set(kDelayHold, 1);
  // Ping-pong is still on, so holding keeps the same eight taps, four pairs, rather than an
  // endless row.
  EXPECT_EQ(delay.DelayTaps().size(), 8u);
}

TEST_F(Previews, MoveWhileTheEffectSoundsAndRestWhenItIsSilent) {
  EffectPreview& chorus = SoundingChorus();
  EXPECT_GT(chorus.Level(), 0.01f) << "the level that the engine published";
  const float phase = chorus.Phase();
  PlayFrames(10);
  EXPECT_NE(chorus.Phase(), phase);

  host.NoteOff(60);
  // Some 6.6 seconds for the release and the chorus to fall silent; the level must then be exactly
  // 0, not merely small.
  PlayFrames(200);
  EXPECT_EQ(chorus.Level(), 0);
  const float still = chorus.Phase();
  EXPECT_EQ(RepaintsOver(30), 0);
  EXPECT_EQ(chorus.Phase(), still);
  Set(kChorusDepth, 0.2);
  user.Frame(33);
  EXPECT_TRUE(user.TakeRepaint()) << "a silent picture still follows its settings";
}

// Out of sight it followed no level: a sound that ended while its page was hidden leaves it, shown again, no brighter
// than it stands at rest in sight, not as bright as it was left.
TEST_F(Previews, ShownAgainAfterItsSoundEndedOutOfSightItStandsAsAtRest) {
  EffectPreview& chorus = SoundingChorus();
  host.NoteOff(60);
  PlayFrames(200);
  // The resting activity is measured after a sound has ended in sight, and serves as the yardstick
  // instead of an assumed zero.
  const float atRest = chorus.Activity();

  host.NoteOn(60);
  PlayFrames(15);
  ASSERT_GT(chorus.Activity(), atRest + 0.1f) << "it brightens with the sound";
  chorus.SetHidden(true);
  host.NoteOff(60);
  PlayFrames(200);
  chorus.SetHidden(false);
  // One frame only, so the preview cannot reach the resting value by a slow fade that starts when
  // it is shown.
  user.Frame(33);
  EXPECT_LE(chorus.Activity(), atRest + 1e-3f);
}

}  // namespace
