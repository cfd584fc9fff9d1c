#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/routing/route_rows.h"
#include "ui/canvas.h"
#include "ui/control.h"

namespace editor {

class EditorContext;

/// A scrollbar's thumb that the pointer drags.
struct ThumbDrag {
  bool active = false;
  float grab = 0;  ///< the pointer's height inside the thumb

  /// A press in the track takes the thumb where it was pressed, or by its middle when the press missed it.
  void Press(const ui::Rect& thumb, float y);
  /// The scroll that puts the thumb under the pointer at `y`, 0..range.
  float ScrollFor(float y, const ui::Rect& track, const ui::Rect& thumb, float range) const;
};

/// What the route table, the routing rail and the routing overview share: they follow the route list and the
/// oscillators' filter binds, redraw for the live values they show at most eight times a second, and scroll with the
/// wheel. Editor thread.
class RouteView : public ui::Control {
 public:
  void Tick() final;
  void OnAttached() override;
  void OnVisibilityChanged(bool visible) override;
  bool OnWheel(const ui::WheelEvent& event) final;
  /// Moves the scrollbar's thumb, or the amount of the route that the press took.
  void OnMouseDrag(const ui::MouseEvent& event) final;
  void OnMouseUp(const ui::MouseEvent& event) final;

  float Scroll() const { return scroll_; }

 protected:
  struct Pacing {
    float wheelStep = 0;  ///< pixels a wheel notch scrolls
    /// The live values redraw the view only while the instrument sounds, and stand still when it goes quiet.
    bool onlyWhileSounding = false;
  };
  RouteView(EditorContext& context, Pacing pacing);

  EditorContext& Context() const { return context_; }
  RouteRows& Routes() { return rows_; }
  const RouteRows& Routes() const { return rows_; }

  /// The routes or the binds changed since the last tick.
  virtual void Refresh() = 0;
  /// A digest of the engine's live values that the view draws, in the steps in which they show. The view redraws when
  /// it changes rather than on a clock, so values that stand still cost nothing.
  virtual uint64_t LiveDigest() const = 0;
  /// Takes the live values that the view draws, at the tick that marks it to be drawn for them, as what it shows until
  /// it takes them again: a repaint of its neighbours between two such ticks draws it as the window shows it.
  virtual void TakeLiveValues();
  /// Marks what the live values taken at this tick change, where they stood at `before` (by `Index(ModDestId)`): the
  /// whole view by default.
  using LiveValues = std::array<float, kNumModDests>;
  virtual void MarkLiveChanges(const LiveValues& /*before*/) { SetDirty(); }
  /// What else a tick looks at.
  virtual void TickMore() {}
  virtual float MaxScroll() const = 0;
  /// The scrollbar's track and thumb; none by default.
  virtual ui::Rect Track() const { return {}; }
  virtual ui::Rect Thumb() const { return {}; }
  /// How far a drag since the press moves a route's amount.
  virtual float AmountChange(const ui::MouseEvent& /*event*/) const { return 0; }
  /// After the button is let go.
  virtual void Released() {}

  /// A press in the scrollbar's track takes its thumb; false elsewhere.
  bool PressThumb(const ui::MouseEvent& event);
  bool DraggingThumb() const { return thumb_.active; }

  /// Takes the rows again after an edit, keeps the scroll in range and redraws.
  void Changed();
  void ClampScroll();
  /// A route's amount dragged by the pointer, from its value at the press: one undo step when it is let go, none when
  /// it changed nothing. Bind rows take no drag. The drag holds its route by index, so rows that move under it (a bind
  /// switched on meanwhile) never hand it to another route.
  void BeginAmountDrag(const RouteRow& row);
  /// The amount becomes its value at the press plus `change`, within -1..1.
  void DragAmount(float change);

  /// The rows whose source has turned its polarity since the last call, which their polarity's look follows: a new
  /// sound may keep the routes and turn an LFO's, and so may the host or undo. Rows of another count start afresh, as
  /// rows taken anew are drawn whole.
  std::vector<int> RowsWhoseSourceTurned(const std::vector<RouteRow>& rows);

  /// What the engine adds to a destination now, -1..1; 0 for none.
  float DestinationModulation(ModDestId destination) const;
  /// The same as the view last took it, in the steps by which the live dots move: what it draws.
  float ShownModulation(ModDestId destination) const;
  /// Whether what the view shows for `destination` differs from what it showed at `before`.
  bool LiveValueMoved(const LiveValues& before, ModDestId destination) const;

  float scroll_ = 0;

 private:
  bool RoutesChanged();

  EditorContext& context_;
  RouteRows rows_;
  Pacing pacing_;
  uint32_t revision_ = ~0u;
  // The binds and routes that the rows were last taken from.
  bool taken_ = false;
  std::vector<ParamId> binds_;
  std::vector<ModRoute> routes_;
  uint64_t liveDigest_ = 0;
  LiveValues shownModulation_{};      // by Index(ModDestId)
  std::vector<bool> sourcesBipolar_;  // by row, as last looked at
  ThumbDrag thumb_;
  int dragRoute_ = -1;
  float dragStart_ = 0;
  bool dragMoved_ = false;
};

/// Adds a value to a digest of the live values.
uint64_t MixDigest(uint64_t digest, int64_t value);
inline constexpr uint64_t kEmptyDigest = 1469598103934665603ull;
/// The live dots move in steps of 1/this of the way along their cables, and the route numbers glow in steps of 1/this.
inline constexpr int kLiveDotSteps = 24;
/// How far beside its point a live dot's drawing reaches, with a pixel of soft edge.
inline constexpr float kLiveDotReach = 5;
/// A live value in those steps.
float InLiveSteps(float value);

/// The texts of a bind row: "OSC %d" and "Filter %d".
std::string BindSourceLabel(const FilterBind& bind);
std::string BindDestinationLabel(const FilterBind& bind);

/// A point of a cable between two nodes, a cubic curve, at t in 0..1.
ui::Point CablePoint(ui::Point from, ui::Point pull, ui::Point push, ui::Point to, float t);
/// The dot that rides a cable where the destination's modulation puts it.
void DrawLiveDot(ui::Canvas& canvas, ui::Point at, ui::Color colour);
/// The title of a routing panel: a pill from `left` on the panel's top edge, a small bar and the text.
void DrawTitlePill(ui::Canvas& canvas, std::string_view title, ui::Point topLeft, ui::Color colour, ui::Color fill,
                   float radius);

}  // namespace editor
