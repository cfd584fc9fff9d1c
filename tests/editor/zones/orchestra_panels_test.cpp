/*
 * Checks the orchestra page's panels: the order of names, the seating chart's geometry, and what
 * clicks on seats and articulation cards change. The fixture turns an angle and a share of the
 * radius into a point on the chart, so the tests name seats by position and hold at other chart
 * sizes. Results are read from the synth's parameters and from the sampler content's solo and mute
 * masks.
 */
#include "editor/zones/orchestra_panels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editor/fxdisplays/editor_rig.h"
#include "model/params/param_ids.h"
#include "model/sampler/sampler_content.h"

namespace {

using editor::DisplayKind;

TEST(OrchestraOrder, NamesAreListedIgnoringCaseWithAPrefixFirst) {
  // The result holds indices into the input, in sorted order: alpha is 2, Beta 1, gamma 0. A plain
  // byte comparison would put the capital B first and give 1, 2, 0.
  EXPECT_EQ(editor::NameOrder({"gamma", "Beta", "alpha"}), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(editor::NameOrder({"Strings Long", "strings"}), (std::vector<int>{1, 0}));
}

class OrchestraPanels : public test::EditorRig {
 protected:
  void SetUp() override {
    seating = dynamic_cast<editor::OrchestraSeating*>(Display(DisplayKind::OrchestraSeating, 0, {100, 100, 500, 300}));
    ASSERT_NE(seating, nullptr);
    user.Frame();
  }
  /// The point at this angle (degrees) and share of the seating radius.
  ui::Point At(float degrees, float share) const {
    // Angles run anticlockwise from the right, with 90 straight up. Screen y grows downwards, so
    // the sine is subtracted.
    const float a = degrees * std::numbers::pi_v<float> / 180, r = share * seating->Radius();
    return {seating->Centre().x + r * std::cos(a), seating->Centre().y - r * std::sin(a)};
  }
  int Section() { return static_cast<int>(std::lround(Synth().Params().Get(kSampSection))); }

  editor::OrchestraSeating* seating = nullptr;
};

TEST_F(OrchestraPanels, SeatsLieOnTheirRingsAndABoundaryBelongsToTheEarlierSeat) {
  // Seats count from left to right within a ring as the angle falls: on the ring at 0.7, 90
  // degrees is seat 8 and 80 is seat 9. Shares 0.1 and 1.25 miss the rings, inside the podium disc
  // and beyond the outer edge, and give -1.
  const struct {
    float degrees, share;
    int seat;
  } cases[] = {{140, 0.5f, 0}, {150, 0.5f, 0}, {100, 0.5f, 2}, {90, 0.7f, 8},
               {80, 0.7f, 9},  {3, 1.1f, 32},  {90, 0.1f, -1}, {90, 1.25f, -1}};
  for (const auto& c : cases) EXPECT_EQ(seating->SeatAt(At(c.degrees, c.share)), c.seat) << c.degrees;
}

TEST_F(OrchestraPanels, TheChartAndItsCentreDiscStayInsideTheirBounds) {
  // The podium disc (a fifth of the radius) and the outer ring (1.2 of it) at the shapes the page gives the chart.
  for (const ui::Rect bounds : {ui::Rect{100, 100, 500, 300}, ui::Rect{0, 0, 240, 100}, ui::Rect{0, 0, 180, 140}}) {
    seating->SetBounds(bounds);
    const ui::Point c = seating->Centre();
    const float g = seating->Radius();
    // Together the two vertical checks need 1.4 radii of height. At 240 x 100 the height is the
    // tighter limit (about 71, against 100 from the width); at 180 x 140 it is the width (75
    // against 100).
    EXPECT_LE(c.y + 0.2f * g, bounds.bottom) << bounds.Height();
    EXPECT_GE(c.y - 1.2f * g, bounds.top) << bounds.Height();
    EXPECT_LE(1.2f * g, bounds.Width() / 2) << bounds.Width();
  }
}

TEST_F(OrchestraPanels, AClickChoosesTheSectionAndShiftOrAltSoloOrMuteIt) {
  user.Click(At(90, 0.5f));
  EXPECT_EQ(Section(), 2);  // VIOLAS
  kvnode::SamplerContent& content = Synth().Engine().Inputs().sampler;
  user.Click(At(150, 0.5f), ui::kShift);
  // Bit n of a mask stands for section n, so seat 0 gives 1 and seat 3 gives 1 << 3. Soloing
  // leaves the chosen section at 2.
  EXPECT_EQ(content.soloSections.Get(), 1u);
  EXPECT_EQ(Section(), 2);
  user.Click(At(60, 0.5f), ui::kAlt);
  EXPECT_EQ(content.mutedSections.Get(), 1u << 3);
  user.Screenshot("orchestra-seating");
  user.Click(At(3, 1.1f), ui::kShift);  // the 33rd seat has no mark: it is chosen
  EXPECT_EQ(Section(), 32);
  // A second Shift-click on the same seat takes its solo bit away again.
  user.Click(At(150, 0.5f), ui::kShift);
  EXPECT_EQ(content.soloSections.Get(), 0u);
}

TEST_F(OrchestraPanels, CardsChooseTheArticulationAndTheListWaitsForAScan) {
  auto* card = dynamic_cast<editor::ArticulationCard*>(Display(DisplayKind::ArticulationCard, 2, {600, 100, 660, 160}));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Display(DisplayKind::ArticulationCard, 5, {}), nullptr);
  EXPECT_TRUE(card->IsAvailable());  // no library: every articulation
  user.Click(*card);
  EXPECT_EQ(std::lround(Synth().Params().Get(kSampArticul)), 2);
  auto* list = dynamic_cast<editor::OrchestraGrid*>(Display(DisplayKind::OrchestraGrid, 0, {700, 100, 900, 300}));
  ASSERT_NE(list, nullptr);
  user.Frame();
  EXPECT_TRUE(list->Order().empty());
  EXPECT_EQ(list->MaxScroll(), 0);
  user.Screenshot("orchestra-cards");
}

}  // namespace
