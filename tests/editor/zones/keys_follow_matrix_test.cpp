/*
 * Checks that the small keyboard follows the zone matrix: zooming the matrix turns the keys into a
 * strip over the same key range, and selecting a zone highlights its root. The tests act on the
 * matrix through the pointer, then run a frame before they read the keys or the shared
 * ZoneMatrixView state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/fxdisplays/editor_rig.h"
#include "editor/keys/mini_keys.h"
#include "editor/zones/zone_matrix.h"
#include "editor/zones/zone_selection.h"

namespace {

using editor::DisplayKind;
using editor::ZoneMatrix;

class KeysFollowMatrix : public test::EditorRig {
 protected:
  void SetUp() override {
    matrix = dynamic_cast<ZoneMatrix*>(Display(DisplayKind::ZoneMatrix, 0, {100, 200, 580, 400}));
    ASSERT_NE(matrix, nullptr);
    keys = editor->Controls().keyboard.keys;
    ASSERT_NE(keys, nullptr);
    user.Frame();
  }
  MiniKeys* keys = nullptr;
  ZoneMatrix* matrix = nullptr;
};

TEST_F(KeysFollowMatrix, TheKeysShowTheZoomedMatrixsKeysSideBySide) {
  EXPECT_FALSE(keys->InStripMode());
  // Zoomed about its left edge the matrix shows 96 / 1.2^4 = 46.3 keys from key 12.
  user.Wheel({101, 300}, 4);
  user.Frame();
  ASSERT_TRUE(keys->InStripMode());
  // The strip spreads 46.3 keys evenly over its width. The view ends near key 58.3, so 57 is the
  // last key shown whole.
  const float width = 96 / std::pow(1.2f, 4.0f), keyWidth = keys->Bounds().Width() / width;
  for (const int note : {12, 13, 30, 57}) {
    const ui::Point at{keys->Bounds().left + (note - 12 + 0.5f) * keyWidth, keys->Bounds().CentreY()};
    EXPECT_EQ(keys->KeyAt(at), note);
  }
  user.Screenshot("keys-strip");
  user.DoubleClick({570, 210});  // empty space: the view resets
  user.Frame();
  EXPECT_FALSE(keys->InStripMode());
}

TEST_F(KeysFollowMatrix, TheSelectedZonesRootIsTheKeysHighlightedKey) {
  kvnode::Zone z;
  z.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(64, 0.25f));
  z.lowKey = 40, z.highKey = 50, z.rootKey = 45;
  Synth().Engine().Inputs().sampler.AddZone(z);
  host.Idle();
  user.Frame();
  EXPECT_EQ(editor->Context().State<editor::ZoneMatrixView>().highlightedKey, -1);
  // 480 px over 96 keys is 5 px a key, so this clicks key 44, inside the zone but not its root: 45
  // below can only come from the zone.
  user.Click({100 + (44 - 12) * 5.0f, 300});
  user.Frame();
  EXPECT_EQ(editor->Context().State<editor::ZoneMatrixView>().highlightedKey, 45);
  user.Screenshot("keys-highlight");
}

}  // namespace
