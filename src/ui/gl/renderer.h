#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "ui/dirty_region.h"
#include "ui/gl/framebuffer.h"
#include "ui/scene.h"
#include "ui/viewport.h"

namespace ui {

/// Keeps a window's picture between frames, and repaints what has changed in it. Needs the window's context.
class Renderer {
 public:
  explicit Renderer(std::unique_ptr<Gpu> gpu);
  ~Renderer();

  /// Brings the picture up to date. False when there is none.
  bool Paint(Scene& scene, const Viewport& viewport, int width, int height);
  Framebuffer& Picture() { return picture_; }
  /// It would draw in a further frame even if nothing changed.
  bool HasWorkLeft() const;
  /// The pixels of the picture drawn into since the last call, from its top left: empty after a frame that only marked
  /// what changed beneath a cover as stale, or drew into the picture kept beneath it, which leaves what the window
  /// shows as it was.
  DirtyRegion TakeShownChange() { return std::exchange(shownChange_, {}); }
  /// Between frames, lets a few of the controls out of sight make what their first drawing would
  /// (`Scene::PrepareHidden`), so that a page shown for the first time draws as fast as when shown again. Nothing
  /// before the first frame, which has the window's own to make.
  void PrepareHidden(Scene& scene);

 private:
  /// While a control covers most of the window: the picture of what it hides, as the window would show it without
  /// that control, so that closing it costs a copy and the repainting of what changed beneath it meanwhile.
  struct Beneath {
    explicit Beneath(Gpu& gpu) : picture(gpu, Framebuffer::Stencil::Lent) {}

    ControlRef cover;
    const Control* shown = nullptr;  // the cover as it was kept, for comparing once it has been removed
    Rect hidden;                     // the whole pixels that the cover hides
    // A cover under half the window keeps only what its parts touch, and all else shows as it is drawn; a large one
    // keeps `hidden`.
    bool small = false;
    std::vector<Rect> parts;
    Framebuffer picture;
    // Squares of kTile pixels in rows, from the top left, that changed beneath the cover since they were drawn.
    std::vector<char> stale;
    int columns = 0, rows = 0;
    // Beneath a small cover, the very pixels instead: what touches its edges is drawn there no further than it reaches.
    DirtyRegion staleArea;
    // Once begun, the refresh goes on until no square is stale, so that the cover's closing finds all fresh.
    bool refreshing = false;
  };

  /// What of the scene's dirty region shows while `cover` hides `hidden`, in pixels, but for what `InvalidateControls`
  /// added, which joins `aroundCover_`. Call before `TakeDirty`.
  DirtyRegion ShownDirt(const Scene& scene, const Control& cover, const Rect& hidden);
  /// A cover's opaque pixels, and what is drawn after it there, which shows.
  struct Hider {
    Rect opaque;
    DirtyRegion above;
  };
  /// Of `others`, the pixels that no hider hides.
  void AddShown(DirtyRegion& shown, const DirtyRegion& others, const std::vector<Hider>& hiders) const;
  /// The next part of `aroundCover_`.
  void DrawAround(Scene& scene);
  /// Moves the pixels that `move` asks for where it can, and adds to `dirty`, in pixels, what must be drawn for it.
  void Move(const Scene& scene, const Scene::Move& move, DirtyRegion& dirty);
  /// Whether the picture holds `cover` drawn.
  bool WasDrawn(const Control* cover) const;
  /// The one covering control shown that the picture does not hold drawn, if only one is new: null otherwise.
  const Control* SmallCoverShownFirst(const Scene& scene) const;
  void Repaint(Framebuffer& picture, const Rect& pixels, Scene& scene, const Control* without);
  /// Draws `first` and what lies above it over the picture as it stands.
  void DrawOver(const Rect& pixels, Scene& scene, const Control& first);
  /// Keeps the picture beneath `cover`, which this frame shows for the first time, drawing `dirty`.
  void Keep(Scene& scene, const Control& cover, const Rect& hidden, const DirtyRegion& dirty);
  /// Keeps `beneath` as the picture beneath `cover`, which hides `hidden`, none of it stale.
  void KeepLarge(std::unique_ptr<Beneath> beneath, const Control& cover, const Rect& hidden);
  /// Keeps a picture beneath `cover`, which hides `hidden` and is drawn in the picture already.
  void KeepDrawn(const Control& cover, const Rect& hidden);
  /// Keeps the picture beneath `cover`, which is under half the window and shows for the first time: what lies within
  /// `parts`, its pixels, before it is drawn.
  void KeepSmall(const Control& cover, std::vector<Rect> parts);
  /// The parts of the small cover kept are now `parts`: what they newly reach is taken from the picture as it stands.
  void Extend(std::vector<Rect> parts);
  /// Lets the picture kept beneath a cover go; it becomes the spare.
  void DropBeneath();
  /// Takes `picture` as the spare when there is none and it has the picture's size; else it is let go with its owner.
  void KeepSpare(Framebuffer& picture);
  void MarkStale(const DirtyRegion& dirty);
  void MarkStalePixels(const Rect& pixels);
  /// Of the stale squares, those in `rows` from `firstRow`, as rectangles of pixels inside the hidden ones, and makes
  /// them fresh.
  DirtyRegion TakeStale(int firstRow, int rowCount);
  void RefreshBeneath(Scene& scene);
  /// The next part of a hidden page drawn ahead (`Scene::DrawAhead`).
  void DrawAhead(Scene& scene, int64_t untilMs);
  void EndAhead();
  /// The picture as it stands, kept as `page`'s drawn ahead (`Scene::TakePictureToKeep`).
  void KeepShownAhead(const Control& page);

  std::unique_ptr<Gpu> gpu_;
  // The pictures kept only hold colour. Those repainted (the picture shown, and the one beneath a cover) clear what
  // they draw over first, so they share one depth and stencil; a page drawn ahead in parts keeps what its last part
  // left in its own until it is drawn whole.
  DepthStencil stencil_, aheadStencil_;
  Framebuffer picture_;
  Viewport viewport_;
  std::unique_ptr<Beneath> beneath_;
  // A picture of the window's size that nothing shows, kept for the next that needs one (beneath a cover opened, or
  // where a hidden page is drawn ahead): making one costs the window's thread 10-20 ms at the largest scale.
  Framebuffer spare_;
  /// Where a hidden page is drawn ahead, with what was drawn there so far; only while one is left to draw.
  struct Ahead {
    explicit Ahead(Gpu& gpu) : picture(gpu, Framebuffer::Stencil::Lent) {}

    Framebuffer picture;
    std::vector<Canvas::Drawn> drawn;
  };
  std::unique_ptr<Ahead> ahead_;
  // Passed once the renderer has drawn all that was asked of it for the last part.
  void* aheadDrawnByRenderer_ = nullptr;
  /// The pages drawn ahead whole, while their pictures serve (`Scene::KeepsAhead`): the page's first showing copies it.
  std::vector<std::pair<const Control*, std::unique_ptr<Ahead>>> keptAhead_;
  /// Shows `page`'s picture drawn ahead within `shown.area`, and draws what changed since and the rest of `dirty`.
  /// False when there is none.
  bool ShowAhead(const Scene::AheadPicture& shown, const DirtyRegion& dirty, Scene& scene, float& repainted);
  // The covering controls shown in the last frame, which the picture holds, and those shown since that have stopped
  // covering, which it holds all the same.
  std::vector<ControlRef> coversDrawn_;
  bool drewMuch_ = false;  // in the last frame
  // Frames since work was left for later that put something on the screen, each of which it waited for.
  int framesWaited_ = 0;
  // The pixels that showed what a renewal of every control changed around a cover, a new sound say, left for later
  // frames: the frame that shows what the hand did there, the next row of a list, is not held back by them.
  DirtyRegion aroundCover_;
  DirtyRegion shownChange_;
};

}  // namespace ui
