/*
 * Keeps a tree of controls, each owned by its parent, in step with the scene it is attached to.
 * Attaching walks down the tree, giving each control the scene and its parameter values; detaching
 * walks the same way and empties the cell that every ControlRef to that control shares. Changes of
 * state become redraw requests, sent to the scene while the control is visible and otherwise to
 * the hidden page above it that was drawn ahead. Bound values keep what was set beside what the
 * parameter held then, so a change from elsewhere can be told from the control's own edit.
 */
#include "ui/control.h"

#include <optional>

#include "base/scope_guard.h"
#include "ui/scene.h"

namespace ui {
namespace {

// Handlers may add and remove controls, so loops that call them run over a copy.
std::vector<Control*> ChildrenOf(const Control& parent) {
  std::vector<Control*> children;
  for (const auto& child : parent.Children()) children.push_back(child.get());
  return children;
}

template <class Predicate>
Control* FindFirst(Control& control, const Predicate& matches) {
  if (matches(control)) return &control;
  for (const auto& child : control.Children())
    if (Control* found = FindFirst(*child, matches)) return found;
  return nullptr;
}

}  // namespace

ControlRef::ControlRef(Control* control) : target_(control ? control->self_ : nullptr) {}

Control::Control(const Rect& bounds, int param)
    : self_(std::make_shared<Control*>(this)), values_{{.param = param}}, bounds_(bounds) {}

Control::~Control() { *self_ = nullptr; }

Control& Control::AddChild(std::unique_ptr<Control> child) {
  Control& added = *children_.emplace_back(std::move(child));
  added.parent_ = this;
  // Under an unattached parent the child just waits: the parent's own Attach reaches it later.
  if (attached_) added.Attach(*scene_);
  return added;
}

// The order matters: SetDirty does nothing until attached_ is set, and OnAttached comes last so
// that it finds the children attached and the values read.
void Control::Attach(Scene& scene) {
  scene_ = &scene;
  attached_ = true;
  if (coversBeneath_) scene.covering_.push_back(this);
  if (opaqueGround_) scene.grounds_.push_back(this);
  ReadValues();
  SetDirty();
  // An OnAttached further down may remove a sibling or attach it first, hence both checks on each
  // child of the copied list.
  for (Control* child : ChildrenOf(*this))
    if (!child->attached_ && child->parent_ == this) child->Attach(scene);
  OnAttached();
}

void Control::Detach() {
  if (!attached_) return;
  attached_ = false;
  *self_ = nullptr;
  if (coversBeneath_) std::erase(scene_->covering_, this);
  if (opaqueGround_) std::erase(scene_->grounds_, this);
  for (Control* child : ChildrenOf(*this)) child->Detach();
  OnDetached();
}

// With a scene, ownership passes to removed_ before Detach runs the handlers, so a control can
// remove itself from its own handler. Without one it is destroyed when this method returns, so the
// caller must not touch it again.
void Control::Remove() {
  if (!parent_) return;
  // Must come before the control leaves the tree, while its visibility can still be worked out
  // through its parent.
  SetTreeDirty();
  auto& siblings = parent_->children_;
  const auto place = std::ranges::find(siblings, this, &std::unique_ptr<Control>::get);
  std::unique_ptr<Control> self = std::move(*place);
  siblings.erase(place);
  Scene* scene = parent_->scene_;
  // A pop-up that is already hidden was reported by SetHidden, so it is not reported twice.
  if (scene && attached_ && parent_ == &scene->popups_ && !hidden_) scene->Input().NotePopupClosed();
  parent_ = nullptr;
  if (scene) scene->removed_.push_back(std::move(self));
  Detach();
}

void Control::RemoveChildren() {
  while (!children_.empty()) children_.back()->Remove();
}

void Control::BringToFront() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const auto place = std::ranges::find(siblings, this, &std::unique_ptr<Control>::get);
  if (place + 1 == siblings.end()) return;
  // Moves this control last and keeps the others in order: A, B, C with A brought forward becomes
  // B, C, A.
  std::rotate(place, place + 1, siblings.end());
  SetTreeDirty();
}

void Control::Visit(const std::function<void(Control&)>& visit) {
  visit(*this);
  for (const auto& child : children_) child->Visit(visit);
}

Control* Control::FindByTag(int tag) {
  // Untagged controls hold -1, so a negative tag would otherwise match the first of them.
  return tag < 0 ? nullptr : FindFirst(*this, [tag](const Control& control) { return control.tag_ == tag; });
}

Control* Control::FindByParam(int param) {
  // Compares the value at index 0 alone; a parameter bound at a higher index is not found.
  return param < 0 ? nullptr : FindFirst(*this, [param](const Control& control) { return control.Param() == param; });
}

// Both the old and the new place need drawing, hence a request on each side of the assignment.
// OnResize runs even when the bounds are unchanged.
void Control::SetBounds(const Rect& bounds) {
  if (bounds != bounds_) {
    SetDirty();
    bounds_ = bounds;
    SetDirty();
  }
  OnResize();
}

bool Control::IsVisible() const { return attached_ && !hidden_ && (!parent_ || parent_->IsVisible()); }

void Control::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  const bool wasVisible = IsVisible();
  // What a picture drawn ahead of it shows.
  std::optional<ScopedValue<const Control*>> switching;
  if (attached_) switching.emplace(scene_->switching_, this);
  // Asked on both sides of the change, because only the visible side reaches the window: the first
  // call counts when hiding, the second when showing.
  SetTreeDirty();
  hidden_ = hidden;
  SetTreeDirty();
  switching.reset();
  // A page that follows as if shown while it is drawn ahead stays hidden for all else.
  if (IsVisible() != wasVisible && !(attached_ && scene_->followingAhead_)) AnnounceVisibility(!wasVisible);
  if (hidden && attached_ && parent_ == &scene_->popups_) scene_->Input().NotePopupClosed();
  if (hidden && preparedWhileHidden_ && attached_) scene_->DrawAheadAgain(*this);
}

void Control::AnnounceVisibility(bool visible) {
  OnVisibilityChanged(visible);
  if (!visible) ReleaseFocus();
  // Children with their own hidden flag are skipped, since for them nothing changed.
  for (Control* child : ChildrenOf(*this))
    if (child->attached_ && !child->hidden_) child->AnnounceVisibility(visible);
}

void Control::SetDisabled(bool disabled) {
  if (std::exchange(disabled_, disabled) != disabled) SetTreeDirty();
}

void Control::SetInactive(bool inactive) {
  if (std::exchange(inactive_, inactive) != inactive) SetDirty();
}

void Control::SetClipsChildren(bool clips) {
  if (std::exchange(clipsChildren_, clips) != clips) SetTreeDirty();
}

void Control::SetCoversBeneath(bool covers) {
  // Before attaching, only the flag is stored; Attach enters the control in the scene's list.
  if (std::exchange(coversBeneath_, covers) == covers || !attached_) return;
  covers ? scene_->covering_.push_back(this) : static_cast<void>(std::erase(scene_->covering_, this));
  SetTreeDirty();
}

void Control::SetOpaqueGround(bool opaque) {
  if (std::exchange(opaqueGround_, opaque) == opaque || !attached_) return;
  opaque ? scene_->grounds_.push_back(this) : static_cast<void>(std::erase(scene_->grounds_, this));
  SetDirty();
}

void Control::SetDirty() { SetAreaDirty(DrawArea()); }

void Control::SetAreaDirty(const Rect& area) {
  if (bounds_.IsEmpty() || !attached_) return;
  if (IsVisible()) return scene_->InvalidateFrom(this, area.Intersection(DrawArea()));
  // What a page drawn ahead kept of this control, or of those drawn over it, may no longer serve.
  DrawPageAheadAgain(*this);
}

void Control::DrawPageAheadAgain(Control& from) {
  // Climbs to the nearest hidden control, or to the root if none is hidden, where the check below
  // then fails.
  Control* hidden = &from;
  while (!hidden->hidden_ && hidden->parent_) hidden = hidden->parent_;
  if (hidden->hidden_ && hidden->preparedWhileHidden_) scene_->DrawAheadAgain(*hidden);
}

void Control::MoveDrawn(const Rect& area, float dy) {
  if (bounds_.IsEmpty() || !attached_) return;
  if (!IsVisible()) return SetAreaDirty(area);
  scene_->MoveFrom(this, area.Intersection(DrawArea()), dy);
}

void Control::SetTreeDirty() {
  if (IsVisible()) return Visit([](Control& control) { control.SetDirty(); });
  // Shown, hidden, greyed or moved in front inside a hidden page: the page's picture drawn ahead showed it as it was.
  if (attached_ && parent_ && !Scene::AreaShownBy(*this).IsEmpty()) DrawPageAheadAgain(*parent_);
}

bool Control::IsHovered() const { return attached_ && scene_->Input().Hovered() == this; }

bool Control::IsPressed() const { return attached_ && scene_->Input().Pressed() == this; }

bool Control::HasFocus() const { return attached_ && scene_->Input().Focused() == this; }

void Control::TakeFocus() {
  if (IsVisible()) scene_->Input().SetFocus(this);
}

void Control::ReleaseFocus() {
  if (HasFocus()) scene_->Input().SetFocus(nullptr);
}

void Control::LockPointer() {
  if (IsPressed()) scene_->Input().LockPointer();
}

void Control::Bind(int param, int index) {
  // Never shrinks. Binding index 2 on a control with one value makes three, the middle one
  // unbound.
  values_.resize(std::max(values_.size(), static_cast<size_t>(index) + 1));
  values_[static_cast<size_t>(index)].param = param;
  if (attached_) ReadValues();
  SetDirty();
}

// Suppose a parameter keeps steps of 0.1 and a drag sets 0.52: hostValue is 0.5 and the press
// still reads 0.52, so a further 0.03 gives 0.55. After the press, or once the parameter changes,
// the parameter's value is returned.
double Control::Value(int index) const {
  const BoundValue& bound = values_[static_cast<size_t>(index)];
  if (bound.param < 0 || !scene_) return bound.value;
  const double hostValue = scene_->Params().Value(bound.param);
  return hostValue == bound.hostValue && IsPressed() ? bound.value : hostValue;
}

void Control::SetValue(double value, int index) {
  // NaN would pass through the clamp and, being unequal to itself, count as a change every time.
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.0, 1.0);
  if (std::exchange(values_[static_cast<size_t>(index)].value, value) != value) SetDirty();
}

void Control::SetValueFromUser(double value, int index) {
  if (std::isnan(value)) return;
  SetValue(value, index);
  if (const int param = Param(index); param >= 0 && scene_) {
    GestureSet().Edit(*scene_, param, value);
    // Read back after the edit, so that FollowValues does not take the parameter's rounding for a
    // change from elsewhere.
    values_[static_cast<size_t>(index)].hostValue = scene_->Params().Value(param);
    SetDirty();
  }
  if (const auto callback = onChange) callback();  // a copy, since the callback may replace itself
}

// Goes the way of a user's edit, onChange included; an unbound value has no default and stays as
// it is.
void Control::ResetToDefault(int index) {
  if (Param(index) >= 0 && scene_) SetValueFromUser(scene_->Params().DefaultValue(Param(index)), index);
}

void Control::ReadValues() {
  for (BoundValue& bound : values_) {
    if (bound.param < 0) continue;
    const double shown = bound.value;
    bound.value = bound.hostValue = scene_->Params().Value(bound.param);
    if (bound.value != shown) SetDirty();
  }
}

void Control::FollowValues() {
  // Goes by index because OnValueChanged may call Bind, which can reallocate the values; `bound`
  // is not used after that call.
  for (size_t i = 0; i < values_.size(); ++i) {
    BoundValue& bound = values_[i];
    if (bound.param < 0) continue;
    const double hostValue = scene_->Params().Value(bound.param);
    if (hostValue == bound.hostValue) continue;
    bound.value = bound.hostValue = hostValue;
    if (RedrawsWhenFollowing(static_cast<int>(i))) SetDirty();
    OnValueChanged(static_cast<int>(i));
  }
}

}  // namespace ui
