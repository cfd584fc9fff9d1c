#include "editor/editor_context.h"
#include "editor/pages/display_kind.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_builders.h"
#include "editor/pages/page_frame.h"
#include "editor/pages/section.h"
#include "editor/routing/remap_editor.h"
#include "editor/shell/pages.h"
#include "editor/theme/palette.h"
#include "editor/widgets/frames.h"

namespace editor {
namespace {

/// The route table with its remap curves on the left; the overview of the routes, the chain of effects and the live
/// source meters on the right. The macros, which this page never shows, are not made here; the displays of the right
/// column draw their own framed panels, so they need no group boxes behind them.
class MatrixSection final : public Section {
 public:
  explicit MatrixSection(EditorContext& context) : Section(context) {}

  void Build(ui::Control& page) override {
    const Palette& palette = Context().GetPalette();
    const ui::Color panel = palette.Skin(SkinRole::Panel, ui::Rgb(22, 24, 28));
    routing_ = &page.Add<Panel>(Context(), ui::Rect{}, panel, palette.FrameColor(), 9.0f);
    routing_->SetTitle("MOD ROUTING", RouteColour());
    list_ = AddDisplay(Context(), page, DisplayKind::RouteList);
    overview_ = AddDisplay(Context(), page, DisplayKind::RoutingOverview);
    chainMap_ = AddDisplay(Context(), page, DisplayKind::ChainMap);
    meters_ = AddDisplay(Context(), page, DisplayKind::ModSourceMeters);
    remap_ = &page.Add<RemapEditor>(Context());
  }

  void Layout(const ui::Rect& area) override {
    const float l = area.left + 8, t = area.top + 8, r = area.right - 8, b = area.bottom - 8;
    const float s = l + 0.6f * (r - l);
    const float g = b - 6 - 0.32f * (b - 6 - (t + 24)) - 6;
    Place(routing_, {l, t, s - 3, b});
    Place(list_, {l + 6, t + 24, s - 9, remap_ ? g : b - 6});
    Place(remap_, {l + 6, g + 6, s - 9, b - 6});
    const float x1 = s + 5, x2 = r - 2, h1 = t + 0.44f * (b - t), h2 = h1 + 0.28f * (b - t);
    Place(overview_, {x1, t + 2, x2, h1 - 2});
    Place(chainMap_, {x1, h1 + 4, x2, h2 - 2});
    Place(meters_, {x1, h2 + 4, x2, b - 2});
  }

  void DocumentsReloaded() override { remap_->Refresh(); }

 private:
  static ui::Color RouteColour() { return ui::Rgb(120, 200, 220); }

  Panel* routing_ = nullptr;
  ui::Control* list_ = nullptr;
  ui::Control* overview_ = nullptr;
  ui::Control* chainMap_ = nullptr;
  ui::Control* meters_ = nullptr;
  RemapEditor* remap_ = nullptr;
};

}  // namespace

void BuildMatrixPage(TabPage& page) {
  page.AddSection<MatrixSection>();
  // The cards' frames and titles over their contents.
  page.Add<PanelFrames>(page.Context());
  page.SetLayout(LayoutMatrixPage);
}

void LayoutMatrixPage(TabPage& page, const ui::Rect& area) { page.LayoutSections(area); }

}  // namespace editor
