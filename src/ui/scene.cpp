#include "ui/scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ranges>
#include <typeinfo>

#include "base/scope_guard.h"
#include "ui/canvas.h"

namespace ui {
namespace {

constexpr float kDisabledOpacity = 0.25f;
// A hidden page drawn ahead stops after a control that covers this share of the scene.
constexpr float kAheadStopShare = 4;
// A control cut by what changed over a page drawn ahead is drawn whole when it covers at most this share of the page:
// the small ones keep their pixels, and a larger one would draw most of the page again for a meter.
constexpr float kLeafShare = 16;

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Scene::Scene(float width, float height, ParamHost& params)
    : params_(params), clock_(SteadyMs), gestures_(params), input_(*this), root_({0, 0, width, height}) {
  root_.Attach(*this);
  popups_.Attach(*this);
}

Scene::~Scene() {
  input_.CancelPress();
  popups_.Detach();
  root_.Detach();
}

Control* Scene::TopPopup() const {
  for (const auto& popup : popups_.Children() | std::views::reverse)
    if (!popup->IsHidden()) return popup.get();
  return nullptr;
}

Control* Scene::ControlAt(Point pos) {
  Control* popup = TopPopup();
  if (!popup) return Bounds().Contains(pos) ? HitTest(root_, pos) : nullptr;
  Control* hit = HitTest(*popup, pos);
  return hit ? hit : popup;
}

Control* Scene::HitTest(Control& control, Point pos) {
  if (control.hidden_ || control.disabled_) return nullptr;
  if (!control.clipsChildren_ || control.ChildClip().Contains(pos)) {
    for (const auto& child : control.children_ | std::views::reverse)
      if (Control* hit = HitTest(*child, pos)) return hit;
  }
  return !control.ignoresMouse_ && !control.bounds_.IsEmpty() && control.IsHit(pos) ? &control : nullptr;
}

void Scene::SetSize(float width, float height) {
  if (Bounds() == Rect(0, 0, width, height)) return;
  root_.SetBounds({0, 0, width, height});
  desktop_->OnSceneResized();
}

void Scene::SetDrawScale(float scale) {
  if (std::isnan(scale) || ClampDrawScale(scale) == drawScale_) return;
  drawScale_ = ClampDrawScale(scale);
  desktop_->OnSceneResized();
}

void Scene::SetDrawScaleLimits(float smallest, float largest) {
  minDrawScale_ = smallest;
  maxDrawScale_ = largest;
  SetDrawScale(drawScale_);
}

void Scene::SetLargeLabels(bool large) {
  if (std::exchange(largeLabels_, large) != large) InvalidateAll();
}

void Scene::Tick() {
  removed_.clear();
  ticking_.clear();
  ListVisible(root_);
  ListVisible(popups_);
  for (Control* control : ticking_) {
    if (control->IsVisible()) control->FollowValues();
    if (control->IsVisible()) control->Tick();
  }
  input_.Refresh();
}

void Scene::ListVisible(Control& control) {
  if (control.hidden_) return;
  ticking_.push_back(&control);
  for (const auto& child : control.children_) ListVisible(*child);
}

void Scene::InvalidateFrom(const Control* source, const Rect& rect, const Control* drawer) {
  const Rect dirty = rect.Intersection(Bounds());
  if (dirty.IsEmpty()) return;
  dirty_.Add(dirty);
  NoteDirtFrom(source, dirty, drawer ? drawer : source);
  for (Move& move : moves_)
    if (const Rect part = move.area.Intersection(dirty); !part.IsEmpty()) move.since.Add(part);
}

void Scene::NoteDirtFrom(const Control* source, const Rect& dirty, const Control* drawer) {
  if (!pictures_.empty()) MarkPicturesStale(drawer, dirty);
  // Whose it is: the outermost covering control that holds the source, if any; else the popups' own, as what a popup
  // leaves where it goes; or the scene's own.
  const Control* cover = source ? nullptr : &root_;
  if (!covering_.empty())
    for (const Control* c = source; c; c = c->parent_)
      if (c->coversBeneath_ || (c == &popups_ && !cover)) cover = c;
  auto from = std::ranges::find_if(dirtFrom_, [cover](const DirtFrom& f) { return f.cover == cover && !f.renewal; });
  if (from == dirtFrom_.end()) from = dirtFrom_.insert(dirtFrom_.end(), {cover, {}});
  from->dirty.Add(dirty);
}

// Moves of one area add up, and what changed there before or between them is drawn where the later ones take it as
// well, so that what is to be drawn again stands where the frame shows it; one of another area by the same control is
// drawn again whole instead.
void Scene::MoveFrom(Control* source, const Rect& area, float dy) {
  const Rect moved = area.Intersection(Bounds());
  if (moved.IsEmpty() || dy == 0) return;
  // For whose change it is, the area counts as changed.
  NoteDirtFrom(source, moved, source);
  for (auto move = moves_.begin(); move != moves_.end(); ++move) {
    if (move->source.Get() != source) continue;
    if (move->area == moved) {
      const DirtyRegion since = std::exchange(move->since, {});
      for (const Rect& rect : since.Rects())
        if (const Rect went = rect.Moved(0, dy).Intersection(moved); !went.IsEmpty()) dirty_.Add(went);
      move->dy += dy;
      return;
    }
    dirty_.Add(move->area);
    dirty_.Add(moved);
    moves_.erase(move);
    return;
  }
  // What was to be drawn again there before the first move is drawn where the move takes it as well.
  DirtyRegion went;
  for (const Rect& rect : dirty_.Rects())
    if (const Rect part = rect.Intersection(moved).Moved(0, dy).Intersection(moved); !part.IsEmpty()) went.Add(part);
  for (const Rect& rect : went.Rects()) dirty_.Add(rect);
  moves_.push_back({source, moved, dy});
}

// As if every control beneath the covers had asked, but apart from what they ask themselves: a window may show what
// they asked first and what this adds after it.
void Scene::InvalidateControls() {
  ForgetPrepared();
  const Rect bounds = Bounds();
  if (bounds.IsEmpty()) return;
  dirty_.Add(bounds);
  auto from = std::ranges::find_if(dirtFrom_, &DirtFrom::renewal);
  if (from == dirtFrom_.end()) from = dirtFrom_.insert(dirtFrom_.end(), {nullptr, {}, true});
  from->dirty.Add(bounds);
}

DirtyRegion Scene::TakeDirty() {
  for (const Move& move : std::exchange(moves_, {})) dirty_.Add(move.area);
  dirtFrom_.clear();
  return std::exchange(dirty_, {});
}

const Control* Scene::LargestCover(Rect* hidden) const {
  const Rect bounds = Bounds();
  const Control* largest = nullptr;
  float area = bounds.Width() * bounds.Height() / 2;
  for (const Cover& cover : CoversIn(bounds, nullptr, true)) {
    if (cover.rect.Width() * cover.rect.Height() < area) continue;
    largest = cover.control;
    area = cover.rect.Width() * cover.rect.Height();
    if (hidden) *hidden = cover.rect;
  }
  return largest;
}

const Control* Scene::SmallCover(std::vector<Rect>* kept) const {
  if (LargestCover()) return nullptr;
  const Control* small = nullptr;
  std::vector<Rect> areas;
  for (const Cover& cover : CoversIn(Bounds(), nullptr, true)) {
    if (small && cover.control != small) return nullptr;
    small = cover.control;
    areas.push_back(cover.rect);
  }
  if (kept) *kept = std::move(areas);
  return small;
}

std::vector<const Control*> Scene::CoversShown() const {
  std::vector<const Control*> shown;
  for (const Control* control : covering_)
    if (control->IsVisible()) shown.push_back(control);
  return shown;
}

DirtyRegion Scene::DirtyBeside(const Control* cover, bool withRenewal) const {
  DirtyRegion beside;
  for (const DirtFrom& from : dirtFrom_)
    if (from.cover != cover && (withRenewal || !from.renewal))
      for (const Rect& rect : from.dirty.Rects()) beside.Add(rect);
  return beside;
}

DirtyRegion Scene::Renewed() const {
  const auto from = std::ranges::find_if(dirtFrom_, &DirtFrom::renewal);
  return from == dirtFrom_.end() ? DirtyRegion() : from->dirty;
}

std::vector<const Control*> Scene::CoversBeneath(const Control* cover) const {
  std::vector<const Control*> beneath;
  bool passed = false;
  const auto walk = [&](const auto& self, const Control& control) -> void {
    if (passed) return;
    if (&control == cover) {
      passed = true;
      return;
    }
    if (control.coversBeneath_) beneath.push_back(&control);
    for (const auto& child : control.children_) self(self, *child);
  };
  walk(walk, root_);
  walk(walk, popups_);
  return beneath;
}

DirtyRegion Scene::DirtyAbove(const Control* cover) const {
  // Those hidden since count too: what they leave as they go lies beneath `cover` as well.
  const std::vector<const Control*> beneath = CoversBeneath(cover);
  DirtyRegion above;
  for (const DirtFrom& from : dirtFrom_)
    if (from.cover && std::ranges::find(beneath, from.cover) == beneath.end())
      for (const Rect& rect : from.dirty.Rects()) above.Add(rect);
  return above;
}

DirtyRegion Scene::DirtyFrom(const Control* cover) const {
  const auto from =
      std::ranges::find_if(dirtFrom_, [cover](const DirtFrom& f) { return f.cover == cover && !f.renewal; });
  return from == dirtFrom_.end() ? DirtyRegion() : from->dirty;
}

void Scene::DrawWithout(Canvas& canvas, const Control* hidden) const {
  const auto clip = canvas.Clip(Bounds());
  std::vector<Cover> covers = CoversIn(canvas.ClipRect(), hidden);
  Walk walk;
  DrawTree(root_, canvas, covers, hidden, walk);
  DrawTree(popups_, canvas, covers, hidden, walk);
}

void Scene::DrawFrom(Canvas& canvas, const Control* first) const {
  const auto clip = canvas.Clip(Bounds());
  std::vector<Cover> covers = CoversIn(canvas.ClipRect());
  Walk walk{.first = first};
  DrawTree(root_, canvas, covers, nullptr, walk);
  DrawTree(popups_, canvas, covers, nullptr, walk);
}

DirtyRegion Scene::DrawnAfter(const Control* control, bool inNoCover) const {
  DirtyRegion drawn;
  bool passed = false;
  // The two layers themselves draw nothing.
  for (const Group* layer : {&root_, &popups_})
    for (const auto& child : layer->children_) AddDrawnAfter(*child, control, inNoCover, passed, drawn);
  return drawn;
}

void Scene::AddDrawnAfter(const Control& control, const Control* after, bool inNoCover, bool& passed,
                          DirtyRegion& drawn) {
  if (control.hidden_) return;
  if (&control == after) {
    passed = true;
    return;
  }
  if (inNoCover && passed && control.coversBeneath_) return;
  if (passed && !control.bounds_.IsEmpty()) drawn.Add(control.DrawArea());
  for (const auto& child : control.children_) AddDrawnAfter(*child, after, inNoCover, passed, drawn);
}

// A cover hides only what its drawing reaches: inside its own draw area and the clips of its parents, and at full
// opacity.
std::vector<Scene::Cover> Scene::CoversIn(const Rect& clip, const Control* hidden, bool kept) const {
  std::vector<Cover> covers;
  const size_t count = covering_.size() + (kept ? 0 : grounds_.size());
  for (size_t i = 0; i < count; ++i) {
    const Control* control = i < covering_.size() ? covering_[i] : grounds_[i - covering_.size()];
    if (!control->IsVisible() || control->bounds_.IsEmpty()) continue;
    const Rect second = kept ? control->SecondKeptArea() : control->SecondOpaqueArea();
    for (const Rect& area : {kept ? control->KeptArea() : control->OpaqueArea(), second}) {
      Rect rect = area.Intersection(control->DrawArea()).Intersection(clip);
      for (const Control* c = control; c && !rect.IsEmpty(); c = c->parent_) {
        if (c->disabled_ || c == hidden) rect = {};
        if (c != control && c->clipsChildren_) rect = rect.Intersection(c->ChildClip());
      }
      if (!rect.IsEmpty()) covers.push_back({control, rect});
    }
  }
  return covers;
}

bool Scene::PrepareHidden(Canvas& canvas, int64_t untilMs) {
  if (prepared_) return true;
  std::vector<Control*> hidden;
  const auto find = [&hidden](const auto& self, Control& control) -> void {
    if (control.hidden_) {
      if (control.preparedWhileHidden_) hidden.push_back(&control);
      return;
    }
    for (const auto& child : control.children_) self(self, *child);
  };
  find(find, root_);
  for (const Control* control : hidden)
    if (!PrepareUnder(*control, canvas, untilMs)) return false;
  prepared_ = true;
  ahead_.clear();
  aheadDrawn_ = 0;
  for (Control* page : hidden)
    if (Control* shown = page->parent_ ? ShownBeside(*page) : nullptr) ahead_.emplace_back(page, shown);
  return true;
}

std::optional<Scene::Ahead> Scene::NextAhead() {
  while (!ahead_.empty()) {
    auto& [page, shown] = ahead_.front();
    if (page && page->hidden_ && page->IsAttached() && page->parent_->IsVisible()) {
      if (shown && !shown->hidden_ && shown->parent_ == page->parent_)
        return Ahead{page.Get(), aheadDrawn_, AreaShownBy(*page.Get()).Union(AreaShownBy(*shown.Get()))};
      // Another page is shown now: it is drawn afresh in that one's place.
      aheadDrawn_ = 0;
      shown = ShownBeside(*page.Get());
      if (shown) return Ahead{page.Get(), 0, AreaShownBy(*page.Get()).Union(AreaShownBy(*shown.Get()))};
    }
    PassAhead();
  }
  return std::nullopt;
}

void Scene::NoteShownToKeep(const Control& page, const Control& over, std::span<Control* const> broughtAlong) {
  Picture picture{.page = const_cast<Control*>(&page),
                  .area = AreaShownBy(page).Intersection(page.DrawArea()),
                  .whole = true,
                  .over = const_cast<Control*>(&over)};
  if (picture.area.IsEmpty() || !page.IsVisible()) return noted_.reset();
  for (Control* along : broughtAlong)
    if (along) picture.broughtAlong.emplace_back(along, along->IsVisible() ? AreaShownBy(*along) : Rect());
  for (const Rect& rect : dirty_.Rects())
    if (const Rect part = rect.Intersection(picture.area); !part.IsEmpty()) picture.stale.Add(part);
  for (const Move& move : moves_)
    if (const Rect part = move.area.Intersection(picture.area); !part.IsEmpty()) picture.stale.Add(part);
  // Neither is drawn ahead: what they hide of the page is not in the picture as the page shows it.
  for (const auto& popup : popups_.children_)
    if (!popup->hidden_)
      if (const Rect area = AreaShownBy(*popup).Intersection(picture.area); !area.IsEmpty()) picture.stale.Add(area);
  AddFloatingShown(root_, picture.area, picture.stale);
  NoteCoversShown(picture);
  noted_ = std::move(picture);
}

void Scene::NoteCoversShown(Picture& picture) const {
  for (const Control* cover : CoversShown())
    if (std::ranges::none_of(picture.covers, [cover](const ControlRef& c) { return c.Get() == cover; }))
      picture.covers.emplace_back(const_cast<Control*>(cover));
}

void Scene::KeepNoted() {
  if (!noted_) return;
  Picture picture = std::move(*std::exchange(noted_, std::nullopt));
  const Control* page = picture.page.Get();
  // Only for a page that the switch hid.
  if (!page || !page->hidden_ || !picture.over) return;
  std::erase_if(pictures_, [page](const Picture& p) { return p.page.Get() == page; });
  pictures_.push_back(std::move(picture));
  pictureToKeep_ = page;
}

void Scene::InvalidateAllButKept() {
  prepared_ = false;
  ahead_.clear();
  // What the group just shown was drawn ahead as serves too, for the frame that shows it.
  std::erase_if(pictures_, [](const Picture& picture) {
    const Control* page = picture.page.Get();
    return !picture.over && !(page && picture.whole && !page->hidden_);
  });
  const Rect bounds = Bounds();
  if (bounds.IsEmpty()) return;
  // As the scene's own, but beside the pictures kept: all that changes inside them asks for itself.
  std::vector<Picture> kept = std::exchange(pictures_, {});
  InvalidateFrom(nullptr, bounds);
  pictures_ = std::move(kept);
}

void Scene::MarkPicturesStale(const Control* source, const Rect& rect) {
  // The popups and what floats over the pages are not drawn ahead, and whichever are shown are drawn over the picture
  // when it comes back.
  const Control* top = source;
  for (; top && top->parent_; top = top->parent_)
    if (top->floatsOverAhead_) return;
  if (top == &popups_) return;
  const Control* cover = nullptr;  // the outermost cover that holds the source
  for (const Control* c = source; c; c = c->parent_)
    if (c->coversBeneath_) cover = c;
  for (Picture& picture : pictures_) {
    const Control* page = picture.page.Get();
    if (!page || !page->parent_) continue;
    if (cover && std::ranges::none_of(picture.covers, [cover](const ControlRef& c) { return c.Get() == cover; }))
      continue;
    const Control* under = source;  // the child of the page's parent that holds the source
    while (under && under->parent_ != page->parent_) under = under->parent_;
    // Another page is hidden in the picture; what floats over the pages beside them shows in it.
    if (under && under != page && under->preparedWhileHidden_) continue;
    if (under && switching_ == page) continue;
    if (const Control* over = picture.over.Get()) {
      const Control* inside = source;
      while (inside && inside != over) inside = inside->parent_;
      if (inside) continue;
      // What the switch brought along changes the picture only where it showed in it; where it shows now is seen to
      // as the picture shows.
      if (const Rect* kept = BroughtAlongArea(picture, source)) {
        if (const Rect part = kept->Intersection(picture.area); !part.IsEmpty()) picture.stale.Add(part);
        continue;
      }
    }
    if (const Rect part = rect.Intersection(picture.area); !part.IsEmpty()) picture.stale.Add(part);
  }
}

bool Scene::KeepsAhead(const Control* page) const {
  return std::ranges::any_of(pictures_, [page](const Picture& p) { return p.whole && p.page.Get() == page; });
}

DirtyRegion Scene::StaleAhead(const Control* page) const {
  const auto picture = std::ranges::find_if(pictures_, [page](const Picture& p) { return p.page.Get() == page; });
  if (picture == pictures_.end()) return {};
  DirtyRegion stale = picture->stale;
  AddBroughtAlongMoved(*picture, stale);
  return stale;
}

const Rect* Scene::BroughtAlongArea(const Picture& picture, const Control* source) {
  for (const Control* control = source; control; control = control->parent_)
    for (const auto& [along, area] : picture.broughtAlong)
      if (along.Get() == control) return &area;
  return nullptr;
}

void Scene::AddBroughtAlongMoved(const Picture& picture, DirtyRegion& stale) {
  for (const auto& [along, kept] : picture.broughtAlong) {
    const Control* control = along.Get();
    const Rect now = control && control->IsVisible() ? AreaShownBy(*control) : Rect();
    if (now == kept && control) continue;
    for (const Rect& area : {kept, now})
      if (const Rect part = area.Intersection(picture.area); !part.IsEmpty()) stale.Add(part);
  }
}

std::optional<Scene::AheadPicture> Scene::TakeShownAhead() {
  std::optional<AheadPicture> shown;
  std::vector<ControlRef> shownCovers;
  std::erase_if(pictures_, [&shown, &shownCovers](const Picture& picture) {
    const Control* page = picture.page.Get();
    if (page && page->hidden_) return false;
    // What lies wholly outside the page is not drawn ahead.
    if (page && picture.whole && page->IsVisible() && !shown) {
      shown = AheadPicture{page, picture.area.Intersection(page->DrawArea()), picture.stale};
      AddBroughtAlongMoved(picture, shown->stale);
      shownCovers = picture.covers;
    }
    return true;
  });
  if (shown) {
    // A control of the page cut by what changed is drawn whole, so that one that keeps its pixels finds all its ground
    // beneath it; the grounds themselves are drawn only where they changed.
    DirtyRegion leaves, grown;
    for (const Rect& rect : shown->stale.Rects()) {
      leaves.Add(rect);
      AddLeavesMeeting(*shown->page, rect, shown->area, false, leaves);
    }
    // And the grounds beneath those, so that what lies beneath a control that keeps its pixels is drawn as it was.
    for (const Rect& rect : leaves.Rects()) {
      grown.Add(rect);
      AddLeavesMeeting(*shown->page, rect, shown->area, true, grown);
    }
    shown->stale = std::move(grown);
  }
  if (shown)
    for (const auto& popup : popups_.children_)
      if (!popup->hidden_)
        if (const Rect area = AreaShownBy(*popup).Intersection(shown->area); !area.IsEmpty()) shown->stale.Add(area);
  // A cover shown since is not in the picture: it is drawn over it, as the popups are.
  if (shown)
    for (const Control* cover : CoversShown())
      if (std::ranges::none_of(shownCovers, [cover](const ControlRef& c) { return c.Get() == cover; }))
        if (const Rect area = AreaShownBy(*cover).Intersection(shown->area); !area.IsEmpty()) shown->stale.Add(area);
  if (shown) AddFloatingShown(root_, shown->area, shown->stale);
  return shown;
}

void Scene::AddFloatingShown(const Control& control, const Rect& within, DirtyRegion& region) {
  if (control.hidden_) return;
  if (control.floatsOverAhead_) {
    if (const Rect area = AreaShownBy(control).Intersection(within); !area.IsEmpty()) region.Add(area);
    return;
  }
  for (const auto& child : control.children_) AddFloatingShown(*child, within, region);
}

void Scene::AddLeavesMeeting(const Control& control, const Rect& rect, const Rect& within, bool grounds,
                             DirtyRegion& region) {
  if (control.hidden_) return;
  if (control.children_.empty()) {
    const Rect area = control.DrawArea();
    if (!control.bounds_.IsEmpty() && control.opaqueGround_ == grounds && area.Intersects(rect) &&
        (grounds || area.Width() * area.Height() * kLeafShare <= within.Width() * within.Height()))
      region.Add(area.Intersection(within));
    return;
  }
  for (const auto& child : control.children_) AddLeavesMeeting(*child, rect, within, grounds, region);
}

void Scene::DrawAheadAgain(Control& page) {
  std::erase_if(pictures_, [&page](const Picture& picture) { return picture.page.Get() == &page; });
  // Until the walk that finds the hidden pages, and for a page still to be drawn, there is nothing to add.
  if (!prepared_ || !page.parent_ ||
      std::ranges::any_of(ahead_, [&page](const auto& ahead) { return ahead.first.Get() == &page; }))
    return;
  // In the place of whichever page is shown when its turn comes.
  ahead_.emplace_back(&page, nullptr);
}

Rect Scene::AreaShownBy(const Control& control) {
  Rect area = control.bounds_.IsEmpty() ? Rect() : control.DrawArea();
  for (const auto& child : control.children_)
    if (!child->hidden_)
      if (const Rect shown = AreaShownBy(*child); !shown.IsEmpty()) area = area.IsEmpty() ? shown : area.Union(shown);
  return area;
}

Control* Scene::ShownBeside(const Control& page) {
  for (const auto& sibling : page.parent_->children_)
    if (sibling->preparedWhileHidden_ && !sibling->hidden_) return sibling->holdsNoPageAhead_ ? nullptr : sibling.get();
  return nullptr;
}

bool Scene::DrawAhead(Canvas& canvas, int64_t untilMs) {
  const std::optional<Ahead> next = NextAhead();
  if (!next) return false;
  Control& page = *ahead_.front().first.Get();
  Control& shown = *ahead_.front().second.Get();
  // What the page shows follows the values and ticks first, as at a frame when shown, and as shown, since some
  // controls follow only then; what they ask to be drawn again is drawn here, not on the screen.
  if (aheadDrawn_ == 0) {
    const ScopedValue pageShown(page.hidden_, false), shownHidden(shown.hidden_, true),
        following(followingAhead_, true);
    const ScopedValue dirty(dirty_, dirty_);
    const ScopedValue dirtFrom(dirtFrom_, dirtFrom_);
    FollowShown(page);
    std::erase_if(pictures_, [&page](const Picture& picture) { return picture.page.Get() == &page; });
    pictures_.push_back({&page, next->repainted, {}});
  }
  {
    // Only for the drawing, which changes no state: nothing else sees the two swapped.
    const ScopedValue pageShown(page.hidden_, false), shownHidden(shown.hidden_, true);
    const auto clip = canvas.Clip(Bounds());
    std::vector<Cover> covers = CoversIn(canvas.ClipRect());
    const Rect bounds = Bounds();
    // What lies wholly outside the page does not lie beneath what it keeps.
    Walk walk{.within = page.DrawArea(),
              .skipped = aheadDrawn_,
              .clock = this,
              .untilMs = untilMs,
              .stopArea = bounds.Width() * bounds.Height() / kAheadStopShare,
              .ahead = true};
    DrawTree(root_, canvas, covers, nullptr, walk);
    aheadDrawn_ = walk.counted;
    if (const auto picture =
            std::ranges::find_if(pictures_, [&page](const Picture& p) { return p.page.Get() == &page; });
        picture != pictures_.end())
      NoteCoversShown(*picture);
    if (walk.stopped) return false;
  }
  PassAhead();
  const auto picture = std::ranges::find_if(pictures_, [&page](const Picture& p) { return p.page.Get() == &page; });
  if (picture == pictures_.end()) return false;
  picture->whole = true;
  return true;
}

void Scene::FollowShown(Control& control) {
  control.FollowValues();
  control.Tick();
  for (const auto& child : control.children_)
    if (!child->hidden_) FollowShown(*child);
}

void Scene::PrepareForFrame(Canvas& canvas) {
  for (const ControlRef& group : std::exchange(prepareNext_, {}))
    if (const Control* control = group.Get(); control && control->IsVisible())
      (void)PrepareUnder(*control, canvas, INT64_MAX);
}

bool Scene::PrepareUnder(const Control& control, Canvas& canvas, int64_t untilMs) const {
  if (!control.bounds_.IsEmpty() && control.Prepare(canvas) && NowMs() >= untilMs) return false;
  // What the group would show: a tab hidden inside it makes its pictures when shown, but for a group hidden inside
  // that asks to prepare while hidden, as a pop-up of the page does.
  for (const auto& child : control.children_)
    if ((!child->hidden_ || child->preparedWhileHidden_) && !PrepareUnder(*child, canvas, untilMs)) return false;
  return true;
}

void Scene::DrawTree(const Control& control, Canvas& canvas, std::vector<Cover>& covers, const Control* hidden,
                     Walk& walk) {
  if (control.hidden_ || &control == hidden || walk.stopped || (walk.ahead && control.floatsOverAhead_)) return;
  if (&control == walk.first) walk.first = nullptr;
  // From here on the cover lies beneath what is drawn.
  if (!covers.empty()) std::erase_if(covers, [&](const Cover& cover) { return cover.control == &control; });
  const Rect drawn = control.DrawArea().Intersection(canvas.ClipRect());
  const bool inSight = !control.bounds_.IsEmpty() && !drawn.IsEmpty() &&
                       std::ranges::none_of(covers, [&](const Cover& cover) { return cover.rect.Contains(drawn); });
  if (!inSight && control.children_.empty()) return;

  const auto opacity = canvas.Opacity(control.disabled_ ? kDisabledOpacity : 1);
  const bool within = walk.within.IsEmpty() || drawn.Intersects(walk.within);
  if (inSight && within && !walk.first && walk.counted++ >= walk.skipped) {
    const auto clip = canvas.Clip(control.DrawArea());
    std::vector<Rect> ahead;
    for (const Cover& cover : covers)
      if (cover.rect.Intersects(drawn)) ahead.push_back(cover.rect);
    canvas.SetGroundsAhead(ahead);
    control.Draw(canvas);
    // Handed to the driver at once, which sets it up on this thread, so that the clock counts that too.
    if (walk.clock) {
      canvas.Suspend();
      canvas.Resume();
    }
    canvas.SetGroundsAhead({});
    if (walk.clock && (walk.clock->NowMs() >= walk.untilMs || drawn.Width() * drawn.Height() >= walk.stopArea)) {
      walk.stopped = true;
      return;
    }
  }
  const auto clip = canvas.Clip(control.clipsChildren_ ? control.ChildClip() : canvas.ShownRect());
  for (const auto& child : control.children_) DrawTree(*child, canvas, covers, hidden, walk);
}

}  // namespace ui
