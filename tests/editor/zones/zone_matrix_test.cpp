#include "editor/zones/zone_matrix.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/fxdisplays/editor_rig.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/undo/undo_history.h"

namespace {

using editor::DisplayKind;
using editor::ZoneMatrix;

class ZoneMatrixTest : public test::EditorRig {
 protected:
  // 96 keys over 480 px: 5 px a key, key 12 at x 100; velocity 0 at y 390, 1 at y 202.
  static constexpr ui::Rect kBounds{100, 200, 580, 400};

  void SetUp() override {
    matrix = dynamic_cast<ZoneMatrix*>(Display(DisplayKind::ZoneMatrix, 0, kBounds));
    ASSERT_NE(matrix, nullptr);
    Synth().History().StartIfEmpty();
  }
  int AddZone(int low, int high, float velLow = 0, float velHigh = 1, int root = 60) {
    kvnode::Zone z;
    z.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(64, 0.25f));
    z.lowKey = low, z.highKey = high, z.velLow = velLow, z.velHigh = velHigh, z.rootKey = root;
    const int index = Synth().Engine().Inputs().sampler.AddZone(z);
    host.Idle();
    return index;
  }
  kvnode::Zone Zone(int n) {
    std::vector<kvnode::Zone> zones;
    Synth().Editing().Zones().TryCopyZones(zones);
    return zones.at(n);
  }
  float X(int key) const { return kBounds.left + (key - 12) * 5.0f; }
  float Y(float velocity) const { return 390 - velocity * 188; }

  ZoneMatrix* matrix = nullptr;
};

TEST_F(ZoneMatrixTest, MapsKeysAndVelocitiesBothWays) {
  EXPECT_EQ(matrix->KeyAtX(X(60) + 2), 60);
  EXPECT_EQ(matrix->KeyAtX(X(12)), 12);
  EXPECT_EQ(matrix->KeyAtX(0), 0);
  EXPECT_NEAR(matrix->VelocityAtY(Y(0.5f)), 0.5f, 1e-4);
  EXPECT_EQ(matrix->VelocityAtY(1000), 0);
}

TEST_F(ZoneMatrixTest, RepeatedClicksWalkThroughTheZonesUnderThePointerAndAMovedClickDoesNot) {
  AddZone(40, 80);
  AddZone(50, 70, 0, 0.5f);
  AddZone(55, 65, 0, 0.25f);
  const ui::Point spot{X(60) + 2, Y(0.1f)};
  // The narrowest velocity span first.
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 2);
  user.Screenshot("zone-matrix-selected");
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 1);
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 0);
  user.Click(spot);
  EXPECT_EQ(matrix->SelectedZone(), 2);
  user.Drag(spot, {spot.x, spot.y + 4});
  EXPECT_EQ(matrix->SelectedZone(), 2);
}

TEST_F(ZoneMatrixTest, DraggingEdgesAndTheBodyChangesTheZoneInOneUndoStep) {
  AddZone(40, 50, 0, 1, 45);
  const int steps = Synth().History().Count();
  // The left edge past the right one swaps the edges.
  user.Drag({X(40), Y(0.5f)}, {X(55) + 2, Y(0.5f)});
  EXPECT_EQ(Zone(0).lowKey, 50);
  EXPECT_EQ(Zone(0).highKey, 55);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  Synth().History().Undo();
  host.Idle();
  EXPECT_EQ(Zone(0).lowKey, 40);
  EXPECT_EQ(Zone(0).highKey, 50);

  // The body keeps its width and its root's offset, and stops at the top of the keyboard.
  user.Drag({X(45), Y(0.5f)}, {X(140), Y(0.5f)});
  EXPECT_EQ(Zone(0).highKey, 127);
  EXPECT_EQ(Zone(0).lowKey, 117);
  EXPECT_EQ(Zone(0).rootKey, 122);

  Synth().History().Undo();
  host.Idle();
  ASSERT_EQ(Zone(0).lowKey, 40);

  // The top edge dragged to the bottom keeps one velocity step.
  user.Drag({X(45), Y(1)}, {X(45), Y(0) + 8});
  EXPECT_LT(Zone(0).velHigh, 0.05f);
  EXPECT_GT(Zone(0).velHigh, Zone(0).velLow);
}

TEST_F(ZoneMatrixTest, TheWheelZoomsAboutThePointerAndADoubleClickOnEmptySpaceResetsTheView) {
  AddZone(40, 50);
  const ui::Point at{X(60), Y(0.5f)};
  const int before = matrix->KeyAtX(at.x);
  user.Wheel(at, 3);
  EXPECT_GT(matrix->View().zoomX, 1.5f);
  EXPECT_NEAR(matrix->KeyAtX(at.x), before, 1);
  user.Wheel(at, 3, {.ctrl = true});
  EXPECT_GT(matrix->View().zoomY, 1.5f);
  user.DoubleClick(at);
  EXPECT_EQ(matrix->View().zoomX, 1);
  EXPECT_EQ(matrix->View().keyOffset, 12);
  // At zoom 1 nothing scrolls.
  user.Wheel(at, 2, {.shift = true});
  EXPECT_EQ(matrix->View().keyOffset, 12);
}

}  // namespace
