#pragma once

#include <functional>
#include <vector>

#include "editor/routing/route_view.h"
#include "model/routes/mod_route.h"

namespace editor {

class EditorContext;

/// Where the routes of the overview lie: the distinct sources on the left, the distinct destinations on the right,
/// and each drawn route between them. Pure, for the drawing and the hover alike. The oscillators' binds to the filters
/// are signal paths, not modulation: the route table and the signal chain show them, the overview does not.
struct OverviewLayout {
  static constexpr int kMaxDrawn = 64;
  static constexpr float kNodePitch = 34;

  struct Drawn {
    ModSourceId source{};
    ModDestId destination{};
    float value = 0;
    bool inert = false;
  };
  std::vector<Drawn> routes;  ///< at most kMaxDrawn, in list order
  std::vector<ModSourceId> sources;
  std::vector<ModDestId> destinations;
  int active = 0;  ///< all active routes, drawn or not

  /// `ignored` says which destinations their oscillator does not hear now; their routes are drawn as inert.
  static OverviewLayout Of(const std::vector<ModRoute>& routes,
                           const std::function<bool(ModDestId)>& ignored = nullptr);
  int Rows() const {
    return std::max<int>({static_cast<int>(sources.size()), static_cast<int>(destinations.size()), 2});
  }
  /// The centre of node `index` of a column of `count`, in a rectangle whose top is `top`.
  float NodeY(float top, float scroll, int index, int count) const;
  float Content() const { return Rows() * kNodePitch + 32; }
};

/// The "ROUTING" picture of the MATRIX page: every active route as a curve from its source to its destination,
/// thicker and brighter with its amount, labelled with its percentage, with a dot that shows what it does now.
/// Apart from hovering and scrolling it takes no input.
class RoutingOverview : public RouteView {
 public:
  explicit RoutingOverview(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

  const OverviewLayout& Layout() const { return layout_; }

 private:
  /// Marks the node of a source and of a destination, as a hover lights or dims them; Off for none.
  void MarkNodes(ModSourceId source, ModDestId destination);
  void Refresh() override;
  uint64_t LiveDigest() const override;
  void MarkLiveChanges(const LiveValues& before) override;
  /// Where the node of a source or a destination lies.
  float SourceY(ModSourceId source) const;
  float DestinationY(ModDestId destination) const;
  /// Which destinations are ignored changes with the oscillators' sources, not with the routes.
  void TickMore() override;
  uint64_t IgnoredDigest() const;
  float MaxScroll() const override { return std::max(0.0f, layout_.Content() - Visible()); }
  float Visible() const { return Bounds().Height() - 22; }
  bool HasScrollbar() const { return Visible() > 0 && layout_.Content() > Visible(); }
  ui::Rect Track() const override;
  ui::Rect Thumb() const override;
  void Released() override { OnMouseOut(); }

  OverviewLayout layout_;
  uint64_t ignored_ = 0;
  ModSourceId hoveredSource_{};
  ModDestId hoveredDestination_{};
};

}  // namespace editor
