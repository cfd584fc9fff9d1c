#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/events.h"
#include "ui/param_host.h"

namespace ui {

class Canvas;
class Control;
class Scene;

inline constexpr int kNoTag = -1;

/// Points to a control until that is removed from its scene.
class ControlRef {
 public:
  ControlRef() = default;
  ControlRef(Control* control);

  Control* Get() const { return target_ ? *target_ : nullptr; }
  Control* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  std::shared_ptr<Control*> target_;
};

/// A rectangle that draws and takes input, and may hold further controls. All coordinates are the scene's, also those
/// of children. Later children lie above earlier ones, and all above their parent.
class Control {
 public:
  explicit Control(const Rect& bounds = {}, int param = kNoParam);
  /// A destructor must not use the scene: see `OnDetached`.
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // ---- The tree

  template <class T, class... Args>
  T& Add(Args&&... args) {
    return Add(std::make_unique<T>(std::forward<Args>(args)...));
  }
  template <class T>
  T& Add(std::unique_ptr<T> child) {
    return static_cast<T&>(AddChild(std::move(child)));
  }
  /// Safe inside any handler, even the control's own: it leaves the tree at once, but lives until the next frame.
  void Remove();
  void RemoveChildren();
  /// Above its siblings.
  void BringToFront();

  Control* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<Control>>& Children() const { return children_; }
  bool IsAttached() const { return attached_; }
  /// From `OnAttached` on.
  Scene& GetScene() const { return *scene_; }

  /// This control and all below it in drawing order, hidden ones included, as far as they are a `T`.
  template <class T = Control>
  std::vector<T*> All() {
    std::vector<T*> found;
    Visit([&found](Control& control) {
      if (auto* match = dynamic_cast<T*>(&control)) found.push_back(match);
    });
    return found;
  }
  // The first such control among this one and all below it, or null.
  Control* FindByTag(int tag);
  Control* FindByParam(int param);

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  const std::string& Tooltip() const { return tooltip_; }
  void SetTooltip(std::string text) { tooltip_ = std::move(text); }

  // ---- Place and state

  /// With empty bounds a control draws nothing and takes no click; its children still do.
  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);

  bool IsHidden() const { return hidden_; }
  /// Leaves the children's own flags alone.
  void SetHidden(bool hidden);
  /// Attached, and neither it nor a parent is hidden.
  bool IsVisible() const;

  /// Drawn at a quarter of its opacity, and the mouse passes through it; the same goes for its children.
  bool IsDisabled() const { return disabled_; }
  void SetDisabled(bool disabled);
  /// Greyed: it has no effect on the sound just now, but still works. Each kind of control draws that in its own way.
  bool IsInactive() const { return inactive_; }
  virtual void SetInactive(bool inactive);

  /// The mouse passes through this control, though not through its children.
  void SetIgnoresMouse(bool ignores) { ignoresMouse_ = ignores; }
  bool IgnoresMouse() const { return ignoresMouse_; }
  /// Children show, and take the mouse, only inside `ChildClip`.
  void SetClipsChildren(bool clips);
  void SetRedrawsOnHover(bool redraws) { redrawsOnHover_ = redraws; }
  /// Has the scene ask `OpaqueArea` and `KeptArea` whenever it draws: for the few controls that cover much of the
  /// window.
  void SetCoversBeneath(bool covers);
  /// Has the scene ask `OpaqueArea` whenever it draws, for a control whose opaque ground hides part of what lies
  /// beneath it: controls drawn before it that lie wholly inside are not drawn, and those that draw around the grounds
  /// ahead (`Canvas::GroundsAhead`) leave out what it hides. Unlike a cover, it keeps nothing of the window.
  void SetOpaqueGround(bool opaque);
  bool HasOpaqueGround() const { return opaqueGround_; }
  /// While it is hidden, its controls prepare their drawing as the window rests (`Prepare`): for a page that is likely
  /// to be shown, whose first showing would make many pictures at once, or a pop-up inside a page, which would make
  /// them in the frame that shows it, each waiting for the renderer. Other hidden groups make theirs when shown.
  void SetPreparedWhileHidden(bool prepared) { preparedWhileHidden_ = prepared; }
  /// For such a group that stands in for all the pages beside it while shown, as a view of its own: no page is drawn
  /// ahead in its place, since going back shows the page as it was kept.
  void SetHoldsNoPageAhead(bool holds) { holdsNoPageAhead_ = holds; }
  /// Lies above the pages and changes apart from them, as a tooltip does: the pictures of pages drawn ahead leave it
  /// out, and it is drawn over such a picture when its page is shown, as the popups are.
  void SetFloatsOverPagesAhead(bool floats) { floatsOverAhead_ = floats; }

  bool IsHovered() const;
  bool IsPressed() const;
  bool HasFocus() const;
  /// Takes the keyboard from the host until `ReleaseFocus`, a press elsewhere, or until the control is hidden.
  void TakeFocus();
  void ReleaseFocus();
  /// Hides the pointer and holds it in place until the press ends; drags go on without meeting the screen's edge.
  void LockPointer();

  /// Asks for a redraw in the next frame: of its draw area, or of what it draws there, for a control whose drawing
  /// leaves much of that area bare.
  virtual void SetDirty();

  // ---- Values: one by default, each 0..1 and either bound to a parameter or the control's own

  int ValueCount() const { return static_cast<int>(values_.size()); }
  int Param(int index = 0) const { return values_[static_cast<size_t>(index)].param; }
  /// Adds values as needed.
  void Bind(int param, int index = 0);
  /// During a press this is the value as last set, not as the parameter rounded it, so that small moves add up.
  double Value(int index = 0) const;
  /// For a value that is not bound: shows it, and tells nobody.
  void SetValue(double value, int index = 0);
  /// Clamps, sends the value to its parameter inside a gesture, redraws, and calls `onChange`.
  void SetValueFromUser(double value, int index = 0);
  void ResetToDefault(int index = 0);

  std::function<void()> onChange;

  // ---- What a control overrides

  /// Clipped to `DrawArea`.
  virtual void Draw(Canvas&) const {}
  /// The bounds, and a little more for an outline drawn on them.
  virtual Rect DrawArea() const { return bounds_.Inset(-1); }
  /// Where the control's own drawing hides all beneath it in opaque colour; empty where it hides nothing. Asked only
  /// of a control that `SetCoversBeneath` or `SetOpaqueGround`: controls drawn before it that lie wholly inside are not
  /// drawn.
  virtual Rect OpaqueArea() const { return {}; }
  /// A second such area, for a control whose opaque parts do not make one rectangle.
  virtual Rect SecondOpaqueArea() const { return {}; }
  /// Where the window keeps a picture of what lies beneath the control while it shows, so that its going costs a copy
  /// and the repainting of what changed beneath meanwhile: by default where it is opaque; a veil that shades the
  /// window keeps what it shades. Asked only of a control that `SetCoversBeneath`.
  virtual Rect KeptArea() const { return OpaqueArea(); }
  /// A second such area, for a cover whose parts do not make one rectangle.
  virtual Rect SecondKeptArea() const { return {}; }
  virtual Rect ChildClip() const { return bounds_; }
  virtual bool IsHit(Point pos) const { return bounds_.Contains(pos); }
  /// While the window is idle and the control out of sight, builds ahead what its next drawing would build once and
  /// keep (a picture on the graphics card), so that its first showing costs what a later one does. True when it built
  /// something; it draws nothing on `canvas`, which only lends the graphics context and the scale.
  virtual bool Prepare(Canvas&) const { return false; }
  /// Once a frame while visible, before drawing: the place to poll, to animate and to call `SetDirty`.
  virtual void Tick() {}

  virtual void OnAttached() {}
  /// It has been removed, or the scene is about to end.
  virtual void OnDetached() {}
  /// After every `SetBounds`: the place to lay out children.
  virtual void OnResize() {}
  /// It or a parent was shown or hidden.
  virtual void OnVisibilityChanged(bool /*visible*/) {}
  /// A bound value was changed from elsewhere. The control is redrawn then, unless `RedrawsWhenFollowing` says no.
  virtual void OnValueChanged(int /*index*/) {}
  /// False for a value that the control shows at a pace of its own, calling `SetDirty` itself.
  virtual bool RedrawsWhenFollowing(int /*index*/) const { return true; }

  /// A press captures the mouse and opens a gesture for each bound value; `OnMouseUp` always ends both.
  virtual void OnMouseDown(const MouseEvent&) {}
  /// Comes in place of the second `OnMouseDown`.
  virtual void OnDoubleClick(const MouseEvent& event) { OnMouseDown(event); }
  virtual void OnMouseDrag(const MouseEvent&) {}
  virtual void OnMouseUp(const MouseEvent&) {}
  /// On every move over the control with no button down.
  virtual void OnMouseOver(const MouseEvent&) {}
  virtual void OnMouseOut() {}
  /// False passes the event on to the parent.
  virtual bool OnWheel(const WheelEvent&) { return false; }
  virtual Cursor CursorAt(Point) const { return Cursor::Arrow; }
  /// When false, a right click on a bound value opens the host's menu and the control sees nothing of it.
  virtual bool HandlesRightClick() const { return false; }
  /// Which of its values the part of the control at `pos` edits; -1 where that is none alone, as between the handles of
  /// a control that edits several.
  virtual int ValueIndexAt(Point) const { return ValueCount() == 1 ? 0 : -1; }
  /// UTF-8 paths, at least one.
  virtual void OnDrop(std::span<const std::string> /*paths*/, Point) {}

  /// Offered to the top pop-up alone, if there is one. Else to the control with the focus, the one under the mouse and
  /// its parents, the scene's handler and the host, until one returns true.
  virtual bool OnKeyDown(const KeyEvent&) { return false; }
  virtual bool OnKeyUp(const KeyEvent&) { return false; }
  /// Typed characters in UTF-8, for the top pop-up or the control with the focus.
  virtual void OnText(std::string_view) {}
  virtual void OnFocusLost() {}
  /// A pop-up that returns false leaves the keys and the text to the scene under it, as if it were not there.
  virtual bool TakesKeys() const { return true; }
  /// With the focus, a control that returns false takes only the keys it handles: a list that is stepped by its arrows
  /// leaves what is typed to the scene, as to the computer-keyboard piano.
  virtual bool TakesTyping() const { return true; }
  /// A pop-up that leaves the keys but is chosen from as a menu is: while it is open, what it leaves reaches no control
  /// beneath it and no shortcut; only the scene's handler, where the computer keyboard plays its notes.
  virtual bool HoldsKeysBack() const { return TakesKeys(); }

 protected:
  /// Asks for a redraw of that part of its draw area in the next frame.
  void SetAreaDirty(const Rect& area);
  /// What it drew in that part of its draw area moves `dy` down as it stands, and only what the move brings in is new:
  /// the window may move those pixels rather than draw them again. Nothing else may draw there but the control itself.
  void MoveDrawn(const Rect& area, float dy);

 private:
  friend class ControlRef;
  friend class InputRouter;
  friend class Scene;

  struct BoundValue {
    int param = kNoParam;
    double value = 0;
    double hostValue = 0;  // what the parameter held when `value` was set
  };

  Control& AddChild(std::unique_ptr<Control> child);
  /// `visit` must not change the tree.
  void Visit(const std::function<void(Control&)>& visit);
  void Attach(Scene& scene);
  void Detach();
  void AnnounceVisibility(bool visible);
  void SetTreeDirty();
  /// The hidden page drawn ahead that `from`, or the nearest group above it that is hidden, is, if any: drawn ahead
  /// again, as what it was drawn as may no longer serve.
  void DrawPageAheadAgain(Control& from);
  void ReadValues();
  void FollowValues();

  Scene* scene_ = nullptr;
  Control* parent_ = nullptr;
  std::vector<std::unique_ptr<Control>> children_;
  std::shared_ptr<Control*> self_;
  std::vector<BoundValue> values_;
  Rect bounds_;
  std::string tooltip_;
  int tag_ = kNoTag;
  bool attached_ = false, hidden_ = false, disabled_ = false, inactive_ = false;
  bool ignoresMouse_ = false, clipsChildren_ = false, redrawsOnHover_ = false, coversBeneath_ = false;
  bool opaqueGround_ = false, preparedWhileHidden_ = false, floatsOverAhead_ = false, holdsNoPageAhead_ = false;
};

/// Only holds other controls.
class Group : public Control {
 public:
  explicit Group(const Rect& bounds = {}) : Control(bounds) { SetIgnoresMouse(true); }
};

}  // namespace ui
