#include "ui/gl/renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/canvas.h"
#include "ui/gl/gl.h"
#include "ui/gl/gpu.h"
#include "ui/scene.h"

namespace ui {
namespace {

// The picture beneath a cover is kept fresh in squares of this many pixels.
constexpr int kTile = 64;
// While the cover is open, what changed beneath it is drawn there a band of a row of squares every other frame, in
// frames that put nothing on the screen, once it has reached this share of the window: a new sound changes most
// controls at once, and drawing them all when the cover closes would hold the window for a frame that draws the whole
// of it. A frame that shows what the hand did is not held back by it, and the band is small enough that input which
// comes while it is drawn does not wait long for it.
constexpr int kRefreshShare = 8;
// A frame that draws this share of the window or more is not followed at once by a band beneath the cover.
constexpr int kBandsAWindow = 4;
// Where something moves in every frame, as a meter does while sound plays, work left for later is done after this many
// frames that put something on the screen, in one that drew little.
constexpr int kFramesBeforeCatchingUp = 4;
// How long controls out of sight may go on making their pictures between two frames, on the window's thread: the
// renderer's threads take longer over them, and a frame that follows at once waits for that.
constexpr int64_t kPrepareMsAFrame = 6;
// A move of pixels goes ahead only by whole rows, within this many, and by at least this many: a move of a few rows
// would take as many copies as it saves.
constexpr float kWholeRow = 0.01f;
constexpr int kFewestRowsMoved = 8;
// A stencil to be cleared over this share of the picture or more is cleared whole.
constexpr float kWholeStencilShare = 0.5f;

// The stencil too: the vector drawing takes it for clear where it starts, and a fill of a shape that crosses itself
// leaves marks in it along its edge, a pixel outside what it clears after itself. Left there, they would keep a later
// frame from drawing the anti-aliased edges that fall on them, so that what a repaint shows would hang on what was
// drawn there before. The depth goes with it, which spares a masked clear of their shared buffer.
void Clear(const RenderTarget& target, unsigned colour) {
  const Rect& pixels = target.pixels;
  gl::glEnable(GL_SCISSOR_TEST);
  gl::glScissor(static_cast<int>(pixels.left), target.height - static_cast<int>(pixels.bottom),
                static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()));
  gl::glClearColor(0, 0, 0, 1);
  gl::glStencilMask(0xff);
  gl::glDepthMask(GL_TRUE);
  gl::glClear(colour | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  gl::glDisable(GL_SCISSOR_TEST);
}
void ClearToBlack(const RenderTarget& target) { Clear(target, GL_COLOR_BUFFER_BIT); }
// What is drawn over the picture as it stands finds the stencil clear all the same. Over most of the picture the whole
// of it is cleared: a software renderer sets each pixel of a clear cut by the scissor as it draws a shape, at twice the
// cost of a whole clear, and clear is what every drawing leaves or finds.
void ClearStencil(const RenderTarget& target) {
  const Rect& whole = target.whole.IsEmpty() ? target.pixels : target.whole;
  if (target.pixels.Width() * target.pixels.Height() < kWholeStencilShare * whole.Width() * whole.Height())
    return Clear(target, 0);
  gl::glDisable(GL_SCISSOR_TEST);
  gl::glStencilMask(0xff);
  gl::glDepthMask(GL_TRUE);
  gl::glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The whole pixels that lie inside `rect`.
Rect PixelsInside(const Viewport& viewport, const Rect& rect) {
  const Rect r = rect.Scaled(viewport.scale).Moved(viewport.origin.x, viewport.origin.y);
  return {std::ceil(r.left), std::ceil(r.top), std::floor(r.right), std::floor(r.bottom)};
}

// What `rect` leaves outside `hole`: at most four rectangles.
void AddOutside(DirtyRegion& region, const Rect& rect, const Rect& hole) {
  for (const Rect& part : CutOut({&rect, 1}, hole)) region.Add(part);
}

}  // namespace

Renderer::Renderer(std::unique_ptr<Gpu> gpu)
    : gpu_(std::move(gpu)), picture_(*gpu_, Framebuffer::Stencil::Lent), spare_(*gpu_, Framebuffer::Stencil::Lent) {}

Renderer::~Renderer() {
  if (aheadDrawnByRenderer_) gl::glDeleteSync(static_cast<GLsync>(aheadDrawnByRenderer_));
}

bool Renderer::Paint(Scene& scene, const Viewport& viewport, int width, int height) {
  gpu_->CollectGarbage();
  const bool fresh = width != picture_.Width() || height != picture_.Height() || viewport != viewport_;
  if (fresh) {
    beneath_.reset();
    spare_.Release();
    keptAhead_.clear();
    coversDrawn_.clear();
    aroundCover_ = {};
    if (!picture_.SetSize(width, height)) return false;
    stencil_.SetSize(width, height);
    picture_.DrawWith(stencil_);
    picture_.BindAndClear(kBlack);
    shownChange_.Add(picture_.Target({}, 1).pixels);
    viewport_ = viewport;
    scene.InvalidateAll();
  }
  // A group laid out anew as it shows builds what its drawing would all at once, not each piece in the middle of the
  // frame, where it would wait for the renderer to finish all that was drawn before it.
  if (scene.HasToPrepareForFrame()) {
    // Nothing is drawn on the picture, as between frames.
    Canvas canvas(*gpu_, picture_.Target(viewport_.origin, viewport_.scale), scene.LargeLabels());
    scene.PrepareForFrame(canvas);
  }

  const Rect window = picture_.Target({}, 1).pixels;
  Rect hidden;
  const Control* cover = scene.LargestCover(&hidden);
  hidden = PixelsInside(viewport, hidden).Intersection(window);
  // A smaller cover keeps every pixel that its parts touch: all that it draws lies there.
  std::vector<Rect> smallParts;
  const Control* small = cover ? nullptr : scene.SmallCover(&smallParts);
  for (Rect& part : smallParts) part = viewport.ToPixels(part).Intersection(window);
  std::erase_if(smallParts, [](const Rect& part) { return part.IsEmpty(); });
  // A picture kept beneath a cover that is still shown serves only while that cover hides the same; beneath a small
  // one, what its parts come to cover is taken from the picture as it stands. One hidden or removed has gone.
  const Control* kept = beneath_ ? beneath_->cover.Get() : nullptr;
  const bool gone = beneath_ && (!kept || !kept->IsVisible());
  if (beneath_ && !gone) {
    if (beneath_->small ? kept != small || smallParts.empty() : kept != cover || hidden != beneath_->hidden)
      DropBeneath();
    else if (beneath_->small)
      Extend(smallParts);
  }
  // Drawn afresh, beneath and above, when a cover is drawn over the picture as it stands.
  DirtyRegion afresh, above, others;
  bool keep = false, keepSmall = false, overPicture = false;
  std::optional<DirtyRegion> shown;
  // A cover too small for a picture of the window to be kept beneath it, such as the wave browser, is drawn over the
  // picture as well when it shows for the first time: what lies beneath its panels stands there already.
  const Control* first = cover ? cover : SmallCoverShownFirst(scene);
  if (beneath_) {
    first = nullptr;
    others = scene.DirtyBeside(beneath_->shown);
    MarkStale(others);
    if (!gone && !beneath_->small) shown = ShownDirt(scene, *kept, beneath_->hidden);
  } else if (first && !WasDrawn(first)) {
    // Shown for the first time, it has not been drawn yet: the picture holds what lies beneath it, but for what has
    // changed since it was drawn. So it is drawn over that picture, with what lies above it, but where something
    // else changed or something above it was already drawn, which is drawn whole again.
    keep = first == cover;
    afresh = scene.DirtyBeside(first);
    above = scene.DrawnAfter(first);
    overPicture = !fresh;
    keepSmall = overPicture && first == small && !smallParts.empty();
  } else {
    first = nullptr;
  }

  // Pictures of pages drawn ahead that no longer serve become the spare, if there is none.
  std::erase_if(keptAhead_, [&](auto& kept) {
    if (scene.KeepsAhead(kept.first)) return false;
    KeepSpare(kept.second->picture);
    return true;
  });
  if (const Control* page = scene.TakePictureToKeep()) KeepShownAhead(*page);
  const std::optional<Scene::AheadPicture> shownAhead = scene.TakeShownAhead();
  std::vector<Scene::Move> moves = scene.TakeMoves();
  DirtyRegion dirty = scene.TakeDirty();
  // Pixels moved as they stand, with what the moves bring in and what changed beside them; where a cover is kept or
  // drawn for the first time, what was moved is drawn again instead.
  const bool moving = !moves.empty() && (!beneath_ || beneath_->small) && !keep && !overPicture;
  if (!moving)
    for (const Scene::Move& move : moves) dirty.Add(move.area);
  if (keep) {
    Keep(scene, *cover, hidden, dirty);
    if (beneath_) MarkStale(afresh);
  }
  if (keepSmall) {
    KeepSmall(*small, std::move(smallParts));
    if (beneath_) MarkStale(afresh);
  }
  if (first) {
    // What lies above the cover is drawn again only where the cover is drawn over it; elsewhere it stands as it was.
    for (const Rect& over : above.Rects())
      for (const Rect& rect : dirty.Rects())
        if (const Rect part = over.Intersection(rect); !part.IsEmpty()) afresh.Add(part);
  }
  std::vector<ControlRef> covers;
  for (const Control* shown : scene.CoversShown()) covers.emplace_back(const_cast<Control*>(shown));
  for (const ControlRef& drawn : coversDrawn_)
    if (const Control* control = drawn.Get();
        control && control->IsVisible() &&
        std::ranges::none_of(covers, [&](const ControlRef& c) { return c.Get() == control; }))
      covers.push_back(drawn);
  coversDrawn_ = std::move(covers);
  std::optional<DirtyRegion> movedDirt;
  if (moving) {
    movedDirt = DirtyRegion();
    for (const Rect& rect : dirty.Rects()) movedDirt->Add(viewport.ToPixels(rect));
    for (const Scene::Move& move : moves) Move(scene, move, *movedDirt);
  }
  if (beneath_ && gone && beneath_->small) {
    // What its parts hid comes back as kept, but where it changed since; what the cover itself asked is all there. The
    // rest of the window stands.
    for (const Rect& part : beneath_->parts) {
      picture_.CopyFrom(beneath_->picture, part);
      shownChange_.Add(part);
    }
    DirtyRegion outside = std::exchange(beneath_->staleArea, {});
    for (const Rect& rect : others.Rects()) {
      std::vector<Rect> left{viewport.ToPixels(rect)};
      for (const Rect& part : beneath_->parts) left = CutOut(left, part);
      for (const Rect& pixels : left) outside.Add(pixels);
    }
    DropBeneath();
    for (const Rect& pixels : outside.Rects()) Repaint(picture_, pixels, scene, nullptr);
    return true;
  }
  if (beneath_ && gone) {
    // The cover has gone: what it hid comes back with the picture kept of it, which takes the rest as it stands.
    DirtyRegion around;
    AddOutside(around, picture_.Target({}, 1).pixels, beneath_->hidden);
    for (const Rect& pixels : around.Rects()) beneath_->picture.CopyFrom(picture_, pixels);
    picture_.Swap(beneath_->picture);
    shownChange_.Add(beneath_->hidden);
    DirtyRegion outside = TakeStale(0, beneath_->rows);
    for (const Rect& rect : dirty.Rects()) AddOutside(outside, viewport.ToPixels(rect), beneath_->hidden);
    for (const Rect& pixels : aroundCover_.Rects()) outside.Add(pixels);
    aroundCover_ = {};
    DropBeneath();
    for (const Rect& pixels : outside.Rects()) Repaint(picture_, pixels, scene, nullptr);
    // A cover it lay over, still shown, hides what lies beneath it from now on.
    Rect left;
    if (const Control* still = scene.LargestCover(&left); still && WasDrawn(still))
      KeepDrawn(*still, PixelsInside(viewport, left).Intersection(window));
    return true;
  }
  float repainted = 0;
  if (shown) {
    for (const Rect& pixels : shown->Rects()) {
      repainted += pixels.Width() * pixels.Height();
      Repaint(picture_, pixels, scene, nullptr);
    }
  }
  if (movedDirt) {
    for (const Rect& pixels : movedDirt->Rects()) {
      repainted += pixels.Width() * pixels.Height();
      Repaint(picture_, pixels, scene, nullptr);
    }
    dirty = {};
  }
  // A page shown as it was drawn ahead comes from that picture, but for what changed since.
  const bool fromAhead = !shown && !overPicture && !beneath_ && !movedDirt && shownAhead &&
                         ShowAhead(*shownAhead, dirty, scene, repainted);
  // Rounded out to whole pixels, two parts drawn over the picture may share a row or a column, which the second would
  // shade again: each pixel is drawn over once.
  std::vector<Rect> drawnOver;
  for (const Rect& rect : dirty.Rects()) {
    if (shown || fromAhead) break;
    const Rect pixels = viewport.ToPixels(rect);
    repainted += pixels.Width() * pixels.Height();
    if (overPicture) {
      if (std::ranges::none_of(afresh.Rects(), [&rect](const Rect& r) { return r.Contains(rect); })) {
        std::vector<Rect> parts{pixels};
        for (const Rect& done : drawnOver) parts = CutOut(parts, done);
        for (const Rect& part : parts) DrawOver(part, scene, *first);
        drawnOver.push_back(pixels);
      }
    } else
      Repaint(picture_, pixels, scene, nullptr);
  }
  if (overPicture)
    for (const Rect& rect : afresh.Rects()) Repaint(picture_, viewport.ToPixels(rect), scene, nullptr);
  // Not right after a frame that drew much, so that the two do not hold the window as one.
  const bool drewMuch = repainted * kBandsAWindow >= static_cast<float>(width) * static_cast<float>(height);
  // Work left for later goes in a frame that put nothing on the screen, so that one that shows what the hand did is
  // not held back by it; what a renewal changed around the cover first, since it shows.
  const bool quiet = shownChange_.IsEmpty();
  if (HasWorkLeft() && !drewMuch && !drewMuch_ && (quiet || ++framesWaited_ >= kFramesBeforeCatchingUp)) {
    framesWaited_ = 0;
    drewMuch_ = true;
    if (!aroundCover_.IsEmpty()) {
      DrawAround(scene);
    } else {
      RefreshBeneath(scene);
      // A frame that drew only beneath the cover is not put on the screen, whose swap waited for the drawing to end:
      // it waits here, so that the window's thread does not go on into the next frame beside the renderer's threads.
      if (shownChange_.IsEmpty()) gl::glFinish();
    }
  } else {
    drewMuch_ = drewMuch;
  }
  return true;
}

void Renderer::PrepareHidden(Scene& scene) {
  if (picture_.Width() == 0) return;
  const int64_t untilMs = scene.NowMs() + kPrepareMsAFrame;
  {
    // Nothing is drawn on the picture: the canvas lends the graphics context and the window's scale.
    Canvas canvas(*gpu_, picture_.Target(viewport_.origin, viewport_.scale), scene.LargeLabels());
    if (!scene.PrepareHidden(canvas, untilMs) || scene.NowMs() >= untilMs) return;
  }
  // Not beneath a cover, such as a browser, through which the sound may change at each step.
  if (!scene.LargestCover()) DrawAhead(scene, untilMs);
}

bool Renderer::ShowAhead(const Scene::AheadPicture& shown, const DirtyRegion& dirty, Scene& scene, float& repainted) {
  const auto kept = std::ranges::find_if(keptAhead_, [&shown](const auto& k) { return k.first == shown.page; });
  if (kept == keptAhead_.end()) return false;
  const std::unique_ptr<Ahead> ahead = std::move(kept->second);
  keptAhead_.erase(kept);
  if (ahead->picture.Width() != picture_.Width() || ahead->picture.Height() != picture_.Height()) return false;
  const Rect area = PixelsInside(viewport_, shown.area).Intersection(picture_.Target({}, 1).pixels);
  if (area.IsEmpty()) return false;
  picture_.CopyFrom(ahead->picture, area);
  shownChange_.Add(area);
  DirtyRegion rest;
  for (const Rect& rect : dirty.Rects()) AddOutside(rest, viewport_.ToPixels(rect), area);
  for (const Rect& rect : shown.stale.Rects()) rest.Add(viewport_.ToPixels(rect).Intersection(area));
  for (const Rect& pixels : rest.Rects()) {
    repainted += pixels.Width() * pixels.Height();
    Repaint(picture_, pixels, scene, nullptr);
  }
  KeepSpare(ahead->picture);
  return true;
}

void Renderer::DrawAhead(Scene& scene, int64_t untilMs) {
  const std::optional<Scene::Ahead> next = scene.NextAhead();
  if (!next) return EndAhead();
  // Not while the renderer's threads still draw the last part, which a kept drawing's copy would wait for.
  if (aheadDrawnByRenderer_) {
    const auto fence = static_cast<GLsync>(std::exchange(aheadDrawnByRenderer_, nullptr));
    if (gl::glClientWaitSync(fence, 0, 0) == GL_TIMEOUT_EXPIRED) {
      aheadDrawnByRenderer_ = fence;
      return;
    }
    gl::glDeleteSync(fence);
  }
  const bool fresh = next->drawn == 0;
  // A picture of the window's size, so that every control finds beneath it what it will find there.
  if (fresh && !ahead_) {
    ahead_ = std::make_unique<Ahead>(*gpu_);
    ahead_->picture.Swap(spare_);
  }
  if (!ahead_ || (fresh && !ahead_->picture.SetSize(picture_.Width(), picture_.Height()))) {
    ahead_.reset();
    return scene.PassAhead();
  }
  if (fresh) aheadStencil_.SetSize(ahead_->picture.Width(), ahead_->picture.Height());
  ahead_->picture.DrawWith(aheadStencil_);
  // Drawn inside what the change from the page shown repaints, the pixels of both pages, so that every drawing there is
  // clipped as it is then.
  RenderTarget target = ahead_->picture.Target(viewport_.origin, viewport_.scale);
  target.whole = target.pixels;
  target.pixels = viewport_.ToPixels(next->repainted).Intersection(target.whole);
  bool whole = false;
  {
    Canvas canvas(*gpu_, target, scene.LargeLabels());
    if (fresh)
      ClearToBlack(target);
    else
      canvas.GoOnFrom(std::move(ahead_->drawn));
    whole = scene.DrawAhead(canvas, untilMs);
    ahead_->drawn = canvas.TakeDrawn();
  }
  // Begun at once, while the window rests.
  aheadDrawnByRenderer_ = gl::glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  gl::glFlush();
  if (whole) {
    std::erase_if(keptAhead_, [&next](const auto& kept) { return kept.first == next->page; });
    ahead_->drawn.clear();
    ahead_->picture.GiveBackStencil();
    keptAhead_.emplace_back(next->page, std::move(ahead_));
  }
  if (!scene.NextAhead()) EndAhead();
}

void Renderer::KeepShownAhead(const Control& page) {
  // Only the window as it was drawn, with no cover over it nor work left for later.
  if (beneath_ || !aroundCover_.IsEmpty() || picture_.Width() == 0) return;
  auto kept = std::make_unique<Ahead>(*gpu_);
  kept->picture.Swap(spare_);
  if (!kept->picture.SetSize(picture_.Width(), picture_.Height())) return;
  kept->picture.CopyFrom(picture_, picture_.Target({}, 1).pixels);
  std::erase_if(keptAhead_, [&page](const auto& k) { return k.first == &page; });
  keptAhead_.emplace_back(&page, std::move(kept));
}

// Once the last page is drawn, a picture left unfinished waits as the spare. The stencil it drew with stays for the
// next page drawn ahead: made again, it would cost the window's thread its pages at the next change of page.
void Renderer::EndAhead() {
  if (ahead_) {
    ahead_->picture.GiveBackStencil();
    KeepSpare(ahead_->picture);
  }
  ahead_.reset();
}

DirtyRegion Renderer::ShownDirt(const Scene& scene, const Control& cover, const Rect& hidden) {
  DirtyRegion shown;
  // The changes of `cover` and of the covers above it, and what lies above them, show anywhere.
  const DirtyRegion covers = scene.DirtyAbove(&cover);
  for (const Rect& rect : covers.Rects()) shown.Add(viewport_.ToPixels(rect));
  // Those of a cover beneath it, and of what lies in no cover, are hidden where a cover drawn over them is opaque, but
  // where what lies in no cover is drawn after that cover. From the top down, so that each meets the covers above it.
  std::vector<Hider> hiders{
      {PixelsInside(viewport_, cover.OpaqueArea()).Intersection(hidden), scene.DrawnAfter(&cover)}};
  std::vector<const Control*> beneath = scene.CoversBeneath(&cover);
  for (auto lower = beneath.rbegin(); lower != beneath.rend(); ++lower) {
    AddShown(shown, scene.DirtyFrom(*lower), hiders);
    if ((*lower)->IsVisible())
      hiders.push_back({PixelsInside(viewport_, (*lower)->OpaqueArea()), scene.DrawnAfter(*lower, true)});
  }
  AddShown(shown, scene.DirtyFrom(nullptr), hiders);
  AddShown(aroundCover_, scene.Renewed(), hiders);
  return shown;
}

void Renderer::AddShown(DirtyRegion& shown, const DirtyRegion& others, const std::vector<Hider>& hiders) const {
  // Where a cover is opaque, what the others changed beneath it does not show: it is stale in the kept picture until
  // the cover goes. Around an opaque panel, a veil's shade shows what changes beneath it.
  for (const Rect& rect : others.Rects()) {
    std::vector<Rect> left{viewport_.ToPixels(rect)};
    for (const Hider& hider : hiders) {
      if (hider.opaque.IsEmpty()) continue;
      std::vector<Rect> kept;
      for (const Rect& pixels : left) {
        for (const Rect& part : CutOut({&pixels, 1}, hider.opaque)) kept.push_back(part);
        for (const Rect& over : hider.above.Rects())
          if (const Rect part = pixels.Intersection(hider.opaque).Intersection(viewport_.ToPixels(over));
              !part.IsEmpty())
            kept.push_back(part);
      }
      left = std::move(kept);
    }
    for (const Rect& pixels : left) shown.Add(pixels);
  }
}

// A renewal asks for more than changes, and what is drawn again as it was goes to the screen only when it changed:
// so that an unchanged part of the window is not put there again.
void Renderer::DrawAround(Scene& scene) {
  const DirtyRegion parts = std::exchange(aroundCover_, {});
  for (size_t i = 1; i < parts.Rects().size(); ++i) aroundCover_.Add(parts.Rects()[i]);
  const Rect next = parts.Rects().front().Intersection(picture_.Target({}, 1).pixels);
  if (next.IsEmpty()) return;
  const std::vector<uint8_t> before = picture_.ReadBytes(next);
  const DirtyRegion shownBefore = shownChange_;
  Repaint(picture_, next, scene, nullptr);
  shownChange_ = shownBefore;
  if (picture_.ReadBytes(next) != before) shownChange_.Add(next);
}

void Renderer::Move(const Scene& scene, const Scene::Move& move, DirtyRegion& dirty) {
  const Rect touched = viewport_.ToPixels(move.area).Intersection(picture_.Target({}, 1).pixels);
  const Control* source = move.source.Get();
  const float dy = move.dy * viewport_.scale;
  const int rows = static_cast<int>(std::lround(dy));
  // Whole rows at the top and bottom, and every column it touches: what a column holds moves down it with the rows.
  const Rect inside = PixelsInside(viewport_, move.area);
  const Rect moved{touched.left, inside.top, touched.right, inside.bottom};
  const auto coveredBy = [&touched](const Rect& pixels) { return pixels.Contains(touched); };
  const bool movable =
      source && source->IsVisible() && std::abs(dy - static_cast<float>(rows)) <= kWholeRow &&
      std::abs(rows) >= kFewestRowsMoved && std::abs(rows) < static_cast<int>(moved.Height()) &&
      std::ranges::none_of(dirty.Rects(), coveredBy) &&
      std::ranges::none_of(aroundCover_.Rects(), [&touched](const Rect& r) { return r.Intersects(touched); }) &&
      std::ranges::none_of(scene.DrawnAfter(source).Rects(),
                           [&](const Rect& rect) { return viewport_.ToPixels(rect).Intersects(touched); });
  if (!movable) return dirty.Add(touched);
  picture_.MoveRows(moved, rows);
  shownChange_.Add(touched);
  // What changed there before the move the scene has already marked where the move takes it.
  AddOutside(dirty, touched, moved.Moved(0, static_cast<float>(rows)).Intersection(moved));
}

bool Renderer::WasDrawn(const Control* cover) const {
  return std::ranges::any_of(coversDrawn_, [cover](const ControlRef& drawn) { return drawn.Get() == cover; });
}

const Control* Renderer::SmallCoverShownFirst(const Scene& scene) const {
  const Control* first = nullptr;
  for (const Control* shown : scene.CoversShown()) {
    if (WasDrawn(shown)) continue;
    if (first) return nullptr;
    first = shown;
  }
  return first;
}

void Renderer::Repaint(Framebuffer& picture, const Rect& pixels, Scene& scene, const Control* without) {
  const RenderTarget whole = picture.Target(viewport_.origin, viewport_.scale);
  RenderTarget target = whole;
  target.pixels = pixels.Intersection(whole.pixels);
  target.whole = whole.pixels;
  if (target.pixels.IsEmpty()) return;
  if (&picture == &picture_) shownChange_.Add(target.pixels);
  picture.DrawWith(stencil_);
  Canvas canvas(*gpu_, target, scene.LargeLabels());
  ClearToBlack(target);
  scene.DrawWithout(canvas, without);
}

void Renderer::DrawOver(const Rect& pixels, Scene& scene, const Control& first) {
  const RenderTarget whole = picture_.Target(viewport_.origin, viewport_.scale);
  RenderTarget target = whole;
  target.pixels = pixels.Intersection(whole.pixels);
  target.whole = whole.pixels;
  // What lies beneath was drawn by an earlier frame, so no drawing here may show or keep pixels kept over it.
  target.beneathUnknown = true;
  if (target.pixels.IsEmpty()) return;
  shownChange_.Add(target.pixels);
  picture_.DrawWith(stencil_);
  Canvas canvas(*gpu_, target, scene.LargeLabels());
  ClearStencil(target);
  scene.DrawFrom(canvas, &first);
}

void Renderer::Keep(Scene& scene, const Control& cover, const Rect& hidden, const DirtyRegion& dirty) {
  auto beneath = std::make_unique<Beneath>(*gpu_);
  // The picture as it stands goes beneath the cover whole, and the spare one is shown from now on: it takes from the
  // other all but what this frame draws over opaquely, the cover's opaque middle. Without a spare, the picture of a
  // page drawn ahead serves, sooner than a new one: that page is drawn ahead again once the cover has gone.
  if (spare_.Width() == 0 && !keptAhead_.empty()) {
    KeepSpare(keptAhead_.front().second->picture);
    scene.LostAhead(*keptAhead_.front().first);
    keptAhead_.erase(keptAhead_.begin());
  }
  if (!spare_.SetSize(picture_.Width(), picture_.Height())) return;
  beneath->picture.Swap(spare_);
  beneath->picture.Swap(picture_);
  const Rect whole = picture_.Target({}, 1).pixels;
  const Rect opaque = PixelsInside(viewport_, cover.OpaqueArea()).Intersection(hidden);
  const bool drawnOver = !opaque.IsEmpty() && std::ranges::any_of(dirty.Rects(), [&](const Rect& rect) {
    return viewport_.ToPixels(rect).Contains(opaque);
  });
  DirtyRegion taken;
  if (drawnOver)
    AddOutside(taken, whole, opaque);
  else
    taken.Add(whole);
  for (const Rect& pixels : taken.Rects()) picture_.CopyFrom(beneath->picture, pixels);
  KeepLarge(std::move(beneath), cover, hidden);
}

void Renderer::KeepLarge(std::unique_ptr<Beneath> beneath, const Control& cover, const Rect& hidden) {
  beneath->cover = const_cast<Control*>(&cover);
  beneath->shown = &cover;
  beneath->hidden = hidden;
  beneath->parts = {hidden};
  beneath->columns = (picture_.Width() + kTile - 1) / kTile;
  beneath->rows = (picture_.Height() + kTile - 1) / kTile;
  beneath->stale.assign(static_cast<size_t>(beneath->columns * beneath->rows), 0);
  beneath_ = std::move(beneath);
}

// The picture holds the cover drawn: what lies beneath it is all stale, drawn there while the hand rests, or as it
// goes.
void Renderer::KeepDrawn(const Control& cover, const Rect& hidden) {
  auto beneath = std::make_unique<Beneath>(*gpu_);
  beneath->picture.Swap(spare_);
  if (!beneath->picture.SetSize(picture_.Width(), picture_.Height())) return;
  KeepLarge(std::move(beneath), cover, hidden);
  MarkStalePixels(hidden);
}

// The picture as it stands holds what lies beneath the cover there: a copy of those pixels, where the picture of a
// large cover takes the whole picture shown. Without a spare a new picture is made, rather than taking that of a page
// drawn ahead, whose first showing it would cost.
void Renderer::KeepSmall(const Control& cover, std::vector<Rect> parts) {
  auto beneath = std::make_unique<Beneath>(*gpu_);
  beneath->picture.Swap(spare_);
  if (!beneath->picture.SetSize(picture_.Width(), picture_.Height())) return;
  beneath->cover = const_cast<Control*>(&cover);
  beneath->shown = &cover;
  beneath->small = true;
  beneath_ = std::move(beneath);
  Extend(std::move(parts));
}

void Renderer::Extend(std::vector<Rect> parts) {
  Beneath& beneath = *beneath_;
  if (parts == beneath.parts) return;
  for (const Rect& part : parts) {
    std::vector<Rect> added{part};
    for (const Rect& old : beneath.parts) added = CutOut(added, old);
    for (const Rect& pixels : added) beneath.picture.CopyFrom(picture_, pixels);
  }
  beneath.parts = std::move(parts);
  beneath.hidden = {};
  for (const Rect& part : beneath.parts) beneath.hidden = beneath.hidden.IsEmpty() ? part : beneath.hidden.Union(part);
  // What is stale outside the parts no longer counts: it is taken afresh when covered again.
  const DirtyRegion stale = std::exchange(beneath.staleArea, {});
  for (const Rect& rect : stale.Rects())
    for (const Rect& part : beneath.parts)
      if (const Rect pixels = rect.Intersection(part); !pixels.IsEmpty()) beneath.staleArea.Add(pixels);
}

void Renderer::DropBeneath() {
  if (beneath_) KeepSpare(beneath_->picture);
  beneath_.reset();
}

void Renderer::KeepSpare(Framebuffer& picture) {
  if (spare_.Width() == 0 && picture.Width() == picture_.Width() && picture.Height() == picture_.Height())
    spare_.Swap(picture);
}

void Renderer::MarkStale(const DirtyRegion& dirty) {
  for (const Rect& rect : dirty.Rects()) MarkStalePixels(viewport_.ToPixels(rect));
}

void Renderer::MarkStalePixels(const Rect& rect) {
  Beneath& beneath = *beneath_;
  for (const Rect& part : beneath.parts) {
    const Rect pixels = rect.Intersection(part);
    if (pixels.IsEmpty()) continue;
    if (beneath.small) {
      beneath.staleArea.Add(pixels);
      continue;
    }
    const int left = static_cast<int>(pixels.left) / kTile, right = (static_cast<int>(pixels.right) - 1) / kTile;
    const int top = static_cast<int>(pixels.top) / kTile, bottom = (static_cast<int>(pixels.bottom) - 1) / kTile;
    for (int row = top; row <= bottom; ++row)
      std::fill_n(beneath.stale.begin() + row * beneath.columns + left, right - left + 1, 1);
  }
}

DirtyRegion Renderer::TakeStale(int firstRow, int rowCount) {
  Beneath& beneath = *beneath_;
  // Runs of stale squares in each row, a run joined to the one above it when they span the same columns.
  std::vector<Rect> runs;
  for (int row = firstRow; row < std::min(firstRow + rowCount, beneath.rows); ++row) {
    char* tiles = &beneath.stale[static_cast<size_t>(row * beneath.columns)];
    for (int column = 0; column < beneath.columns;) {
      if (!tiles[column]) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < beneath.columns && tiles[column]) tiles[column++] = 0;
      const Rect run(static_cast<float>(first * kTile), static_cast<float>(row * kTile),
                     static_cast<float>(column * kTile), static_cast<float>((row + 1) * kTile));
      const auto above = std::ranges::find_if(
          runs, [&run](const Rect& r) { return r.left == run.left && r.right == run.right && r.bottom == run.top; });
      if (above != runs.end())
        above->bottom = run.bottom;
      else
        runs.push_back(run);
    }
  }
  DirtyRegion stale;
  for (const Rect& run : runs)
    for (const Rect& part : beneath.parts)
      if (const Rect pixels = run.Intersection(part); !pixels.IsEmpty()) stale.Add(pixels);
  return stale;
}

bool Renderer::HasWorkLeft() const {
  if (!aroundCover_.IsEmpty()) return true;
  if (!beneath_) return false;
  // Beneath a small cover, all that changed is drawn there while the hand rests.
  if (beneath_->small) return !beneath_->staleArea.IsEmpty();
  const auto staleCount = std::ranges::count(beneath_->stale, 1);
  return staleCount > 0 &&
         (beneath_->refreshing || staleCount * kRefreshShare >= static_cast<long>(beneath_->stale.size()));
}

void Renderer::RefreshBeneath(Scene& scene) {
  Beneath& beneath = *beneath_;
  if (beneath.small) {
    // The band of a row of squares from the top of what is stale, as beneath a large cover.
    const DirtyRegion stale = std::exchange(beneath.staleArea, {});
    float top = stale.Rects().front().top;
    for (const Rect& rect : stale.Rects()) top = std::min(top, rect.top);
    const Rect band(0, top, static_cast<float>(picture_.Width()), top + kTile);
    for (const Rect& rect : stale.Rects()) {
      for (const Rect& left : CutOut({&rect, 1}, band)) beneath.staleArea.Add(left);
      Repaint(beneath.picture, rect.Intersection(band), scene, beneath.cover.Get());
    }
    return;
  }
  const int firstRow = static_cast<int>(std::ranges::find(beneath.stale, 1) - beneath.stale.begin()) / beneath.columns;
  const DirtyRegion band = TakeStale(firstRow, 1);
  beneath.refreshing = std::ranges::find(beneath.stale, 1) != beneath.stale.end();
  for (const Rect& pixels : band.Rects()) Repaint(beneath.picture, pixels, scene, beneath.cover.Get());
}

}  // namespace ui
