#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/routing/chain_map.h"
#include "editor/routing/remap_editor.h"
#include "editor/routing/route_list.h"
#include "editor/routing/routing_overview.h"
#include "model/params/param_ids.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;

class MatrixPage : public test::LibraryFixture {
 protected:
  MatrixPage() {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Matrix));
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  template <class T>
  T* One() {
    auto found = editor->GetScene().Root().All<T>();
    return found.size() == 1 ? found.front() : nullptr;
  }
  void SetFromHost(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

TEST_F(MatrixPage, ItsDisplaysShowSideBySideAndEachTakesItsOwnClick) {
  const std::vector<ui::Control*> shown{One<editor::RouteList>(), One<editor::RemapEditor>(),
                                        One<editor::RoutingOverview>(), One<editor::ChainMap>()};
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_NE(shown[i], nullptr) << i;
    EXPECT_TRUE(shown[i]->IsVisible()) << i;
    EXPECT_TRUE(editor::kPageRect.Contains(shown[i]->Bounds())) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(shown[i]->Bounds().Intersects(shown[j]->Bounds())) << i << " " << j;
  }
  // A click on a display's free part lands on that display and changes nothing elsewhere.
  auto* remap = One<editor::RemapEditor>();
  user.Click(remap->Geometry().Tab(5).Centre());
  EXPECT_EQ(remap->Curve(), 5);
  auto* list = One<editor::RouteList>();
  user.Click(list->Geometry().ButtonRect(editor::RouteListGeometry::AddRoute).Centre());
  EXPECT_EQ(Synth().Engine().Inputs().routes.ModRouteCount(), 1);
  EXPECT_EQ(remap->Curve(), 5);
}

TEST_F(MatrixPage, TheChainMapListsWhatReceivesSoundAndDashesSilentSources) {
  auto* map = One<editor::ChainMap>();
  ASSERT_NE(map, nullptr);
  user.Wait(200);
  ASSERT_EQ(map->Model().targets.size(), 1u) << "oscillator 1 goes to filter 1";
  EXPECT_EQ(map->Model().sources, std::vector<int>{0});

  SetFromHost(kOsc1ToReverb, 1);
  SetFromHost(kFxReverbOn, 0);
  user.Wait(200);
  EXPECT_EQ(map->Model().targets.size(), 1u) << "a switched-off effect is no target";
  SetFromHost(kFxReverbOn, 1);
  SetFromHost(kFxAllOn, 1);
  SetFromHost(kOsc1Level, 0);
  user.Wait(200);
  ASSERT_EQ(map->Model().targets.size(), 2u);
  EXPECT_EQ(map->Model().targets[1].label, "Reverb");
  ASSERT_EQ(map->Model().links.size(), 2u);
  EXPECT_TRUE(map->Model().links[1].inactive) << "a silent oscillator";
  EXPECT_FLOAT_EQ(map->MaxScroll(), 0);
  user.Wheel(map->Bounds().Centre(), -2);
  EXPECT_FLOAT_EQ(map->Scroll(), 0);
}

}  // namespace
