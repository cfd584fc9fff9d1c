#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "ui/control.h"
#include "ui/desktop.h"
#include "ui/dialog_style.h"
#include "ui/dirty_region.h"
#include "ui/gestures.h"
#include "ui/input_router.h"

namespace ui {

/// The controls of one window with their input and their need for repainting. It works without a window, and is used
/// on one thread only.
class Scene {
 public:
  /// `params` outlives the scene.
  Scene(float width, float height, ParamHost& params);
  ~Scene();

  /// Add controls here.
  Control& Root() { return root_; }
  template <class T = Control>
  T* Find(int tag) {
    return dynamic_cast<T*>(root_.FindByTag(tag));
  }
  /// Controls added here lie above all others. The topmost one takes all input, wherever the mouse is, until it
  /// removes itself.
  Control& Popups() { return popups_; }
  Control* TopPopup() const;
  /// The topmost control that takes the mouse there.
  Control* ControlAt(Point pos);
  /// The user is in the middle of something that rebuilding the controls would cut short.
  bool IsBusy() const { return input_.Pressed() || input_.WantsKeyboard(); }

  Rect Bounds() const { return root_.Bounds(); }
  void SetSize(float width, float height);
  /// The user's zoom. The window follows it.
  float DrawScale() const { return drawScale_; }
  void SetDrawScale(float scale);
  void SetDrawScaleLimits(float smallest, float largest);
  float ClampDrawScale(float scale) const { return std::clamp(scale, minDrawScale_, maxDrawScale_); }

  bool LargeLabels() const { return largeLabels_; }
  void SetLargeLabels(bool large);

  ParamHost& Params() const { return params_; }
  GestureCounter& Gestures() { return gestures_; }
  InputRouter& Input() { return input_; }
  const InputRouter& Input() const { return input_; }
  Desktop& GetDesktop() const { return *desktop_; }

  /// The steady clock, unless a test has set its own. Controls take their time from here.
  int64_t NowMs() const { return clock_(); }
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

  void Invalidate(const Rect& rect) { InvalidateFrom(nullptr, rect); }
  /// What `floating` (`Control::SetFloatsOverPagesAhead`) leaves where it no longer draws: drawn again as the scene's
  /// own, as it lay above everything, covers too; no picture of a page drawn ahead held it.
  void InvalidateLeftBy(const Control& floating, const Rect& rect) { InvalidateFrom(nullptr, rect, &floating); }
  void InvalidateAll() {
    ForgetPrepared();
    Invalidate(Bounds());
  }
  /// Every control drawn again, as if each had asked: what an opaque cover hides of them waits until it shows, and the
  /// covers themselves are drawn again only where they ask. For a change that the controls show and the scene's look
  /// does not, such as a new sound.
  void InvalidateControls();
  /// Lets the controls that hidden groups asking for it would show (`Control::SetPreparedWhileHidden`) prepare their
  /// drawing (`Control::Prepare`), until one that built something finds the clock at `untilMs`. Once a whole walk has
  /// found nothing left to build, there is none until the whole scene is drawn again (`InvalidateAll`,
  /// `InvalidateControls`), which may have changed what they show.
  /// True once a whole walk has found nothing left to build.
  bool PrepareHidden(Canvas& canvas, int64_t untilMs);
  /// Then each of those groups that is a hidden page beside a shown one is drawn ahead: the whole scene as it would
  /// look with that page shown in its place, a part at a time on the same canvas's target, so that what its controls
  /// keep of their drawing (`KeptPixels`) is there when the page is first shown; and so, again, is a page hidden after
  /// that walk, when another takes its place, and one whose controls ask to be drawn again while it is hidden
  /// (`DrawAheadAgain`). The page to draw next, and how many controls of the scene were drawn for it before (none: a
  /// fresh target); none when all have been drawn.
  struct Ahead {
    const Control* page;
    size_t drawn;
    Rect repainted;  // by a change from the page shown to it: the draw areas of all that the two show
  };
  std::optional<Ahead> NextAhead();
  /// Draws the next part of `NextAhead` on `canvas`, which holds what the calls before drew for it, until the clock
  /// finds `untilMs` after a control, or after one that covers a quarter of the scene: the renderer's threads may take
  /// long over that, and a part that waits for them should wait for less. True when that page is drawn whole.
  bool DrawAhead(Canvas& canvas, int64_t untilMs);
  /// A page drawn ahead whole stays a picture of the window with it shown, within `area` (the whole pixels inside, as
  /// what lies wholly outside the page is not drawn), until one of its controls or the whole scene changes; what others
  /// drew since in that area is `stale`, and the popups shown lie there too.
  struct AheadPicture {
    const Control* page;
    Rect area;
    DirtyRegion stale;
  };
  /// Whether what `page` was drawn ahead as still serves: otherwise its picture may go.
  bool KeepsAhead(const Control* page) const;
  /// The picture drawn ahead of `page` has gone to another use while it still served: `page` is drawn ahead again.
  void LostAhead(const Control& page) { DrawAheadAgain(const_cast<Control&>(page)); }
  /// What of `page`'s picture drawn ahead or kept is stale, as it stands: empty without one.
  DirtyRegion StaleAhead(const Control* page) const;
  /// Of the pages drawn ahead whole whose pictures still serve, the one now shown, if any. Every page shown is let go.
  std::optional<AheadPicture> TakeShownAhead();
  /// The window as it was last drawn shows `page`, whose place `over` is about to take while it is hidden: the
  /// window's picture is kept as the page's drawn ahead, so that its next showing copies it, but where something was
  /// asked to be drawn again and was not yet, or where a popup or what floats over the pages lies. What `over` and
  /// what lies inside it ask to be drawn again does not make it stale. Call before hiding the page, then `KeepNoted`
  /// once it is hidden. `broughtAlong` are controls outside both that the switch moves into `over`'s company and back:
  /// what they ask while away leaves the picture as it was, but where they lay as it was kept or lie as it shows.
  void NoteShownToKeep(const Control& page, const Control& over, std::span<Control* const> broughtAlong = {});
  void KeepNoted();
  /// For the window, at the start of a frame: the page whose picture drawn ahead is the window as it stands, if any.
  const Control* TakePictureToKeep() { return std::exchange(pictureToKeep_, nullptr); }
  /// As `InvalidateAll`, but a page's picture kept from the window as it stood (`NoteShownToKeep`) serves still, for
  /// what stands in its place and goes; and so does the picture drawn ahead of a group just shown, for its first frame.
  void InvalidateAllButKept();
  /// Goes on to the next page, leaving this one to be drawn when shown: there is nowhere to draw it ahead.
  void PassAhead() {
    if (!ahead_.empty()) ahead_.erase(ahead_.begin());
    aheadDrawn_ = 0;
  }
  bool HasHiddenToPrepare() { return !prepared_ || NextAhead(); }
  /// Has `group` and what it shows prepare their drawing (`Control::Prepare`) all at once before the next frame draws,
  /// for a group laid out anew as it shows: what each would build in the middle of that frame, waiting there for all
  /// that was drawn before it, is built together ahead of it.
  void PrepareBeforeNextFrame(Control& group) { prepareNext_.emplace_back(&group); }
  /// For the window, before it draws a frame.
  bool HasToPrepareForFrame() const { return !prepareNext_.empty(); }
  void PrepareForFrame(Canvas& canvas);

  DialogStyle dialogStyle;
  /// Keys that no control took; false leaves them to the host.
  std::function<bool(const KeyEvent&)> onKeyDown, onKeyUp;
  /// The keys that are down will not be seen to go up: the window lost the keyboard or was hidden.
  std::function<void()> onKeysLost;

  // For the window, or the test that stands in for it.

  /// Null when there is none any more.
  void SetDesktop(Desktop* desktop) { desktop_ = desktop ? desktop : &noDesktop_; }
  /// Starts a frame. Never from inside a control's handler.
  void Tick();
  /// A hidden page is following its values as if shown, to be drawn ahead: what its controls start only while in
  /// sight, such as measuring an input or telling others they show, stays as it is.
  bool FollowingAhead() const { return followingAhead_; }
  bool NeedsRepaint() const { return !dirty_.IsEmpty() || !moves_.empty(); }
  /// What a control asked to move as it was drawn (`Control::MoveDrawn`): all that it moved there since the last
  /// `TakeDirty`, with what was marked in the area before a move also marked where the move took it. Take it first:
  /// `TakeDirty` counts each area that was not taken so dirty.
  struct Move {
    ControlRef source;
    Rect area;
    float dy = 0;
    DirtyRegion since;  // what else in the area asked to be drawn again after the last move there
  };
  std::vector<Move> TakeMoves() { return std::exchange(moves_, {}); }
  DirtyRegion TakeDirty();
  /// Draws the controls that reach into the canvas's clip.
  void Draw(Canvas& canvas) const { DrawWithout(canvas, nullptr); }

  // So that the window may keep a picture of what lies beneath a control that covers most of it, and show it again
  // when that control goes.

  /// Of the controls that cover what lies beneath them, the one whose kept area takes the most of the window, if it
  /// takes at least half of it; `hidden` is that area.
  const Control* LargestCover(Rect* hidden = nullptr) const;
  /// When no cover takes half the window, the one cover shown whose kept areas (`KeptArea`, `SecondKeptArea`) are not
  /// empty, if only one is, with those areas as its parents' clips leave them: the window may keep what lies beneath
  /// them too. Null otherwise.
  const Control* SmallCover(std::vector<Rect>* kept = nullptr) const;
  /// The covering controls that are shown.
  std::vector<const Control*> CoversShown() const;
  /// What has been made dirty since `TakeDirty` by all but `cover` and the controls inside it; `cover` is only
  /// compared, and may have been removed since. Null gives what the covers, the popups and the scene itself made
  /// dirty, not the controls beneath them. Call before `TakeDirty`. Without `withRenewal`, leaves out what
  /// `InvalidateControls` made dirty, which `Renewed` gives.
  DirtyRegion DirtyBeside(const Control* cover, bool withRenewal = true) const;
  DirtyRegion Renewed() const;
  /// As `DirtyBeside(nullptr)`, but for what the covers drawn before `cover`, and those inside them, made dirty: they
  /// lie beneath it.
  DirtyRegion DirtyAbove(const Control* cover) const;
  /// What the controls in no cover made dirty, but for a renewal; or, given a cover, what it and the controls inside it
  /// made dirty.
  DirtyRegion DirtyFrom(const Control* cover) const;
  /// The covering controls drawn before `cover`, shown or not.
  std::vector<const Control*> CoversBeneath(const Control* cover) const;
  /// Draws as if `hidden`, when there is one, were hidden.
  void DrawWithout(Canvas& canvas, const Control* hidden) const;
  /// Draws only `first` and what is drawn after it, over what the canvas holds.
  void DrawFrom(Canvas& canvas, const Control* first) const;
  /// The draw areas of the controls shown that are drawn after `control` and do not lie inside it.
  /// With `inNoCover`, only of the controls that lie in no cover.
  DirtyRegion DrawnAfter(const Control* control, bool inNoCover = false) const;

 private:
  friend class Control;

  void ForgetPrepared() {
    prepared_ = false;
    ahead_.clear();
    pictures_.clear();
    noted_.reset();
    pictureToKeep_ = nullptr;
  }
  /// `page`, hidden, is drawn ahead once more: just hidden, its controls last drew it as shown beside what lay around
  /// it then, such as a cover over part of it; or one of them has changed since it was drawn ahead. What they keep may
  /// not serve when it is shown.
  void DrawAheadAgain(Control& page);
  /// What `source` (null: the scene) asks to draw again in `rect` no longer shows in the pictures drawn ahead as it
  /// was, unless it lies in a popup or in a page that they show hidden, or is the showing of the page they show.
  void MarkPicturesStale(const Control* source, const Rect& rect);
  struct Picture;
  /// The area that the control brought along by a kept picture's switch which holds `source` showed in it, if any.
  static const Rect* BroughtAlongArea(const Picture& picture, const Control* source);
  /// Where what the switch brought along lies otherwise than in the picture: stale there.
  static void AddBroughtAlongMoved(const Picture& picture, DirtyRegion& stale);
  /// To `region`, within `within`, what the controls inside `control` that float over the pages drawn ahead show.
  static void AddFloatingShown(const Control& control, const Rect& within, DirtyRegion& region);
  /// To `region`, within `within`, the draw areas of the controls shown inside `control` that reach into `rect` and
  /// have no children: the opaque grounds, or the small ones of the others.
  static void AddLeavesMeeting(const Control& control, const Rect& rect, const Rect& within, bool grounds,
                               DirtyRegion& region);
  /// The draw areas of `control` and of what it would show.
  static Rect AreaShownBy(const Control& control);
  /// The page beside `page`, which has a parent, that is shown and asks to prepare while hidden; none while that one
  /// holds no page ahead (`Control::SetHoldsNoPageAhead`).
  static Control* ShownBeside(const Control& page);
  /// `control` and what it would show follow their values and tick.
  static void FollowShown(Control& control);
  // False when the walk stopped for the clock.
  bool PrepareUnder(const Control& control, Canvas& canvas, int64_t untilMs) const;

  /// What a control that covers those beneath it hides of them.
  struct Cover {
    const Control* control;
    Rect rect;
  };

  /// What a covering control and those inside it have made dirty; a null control stands for all the others, the root
  /// for what the scene itself was asked to draw again (the whole window, say), which may change what the covers show
  /// as well as what lies beneath them, and the popups' layer for what the popups that are no covers made dirty: they
  /// lie above every cover, and what one leaves as it goes shows too.
  struct DirtFrom {
    const Control* cover;
    DirtyRegion dirty;
    bool renewal = false;  // every control's, as `InvalidateControls` asks, kept apart from what controls asked
  };

  static Control* HitTest(Control& control, Point pos);
  /// `source` is the control that asks, or null.
  /// `drawer`, when not `source`: the control whose drawing changed there.
  void InvalidateFrom(const Control* source, const Rect& rect, const Control* drawer = nullptr);
  void MoveFrom(Control* source, const Rect& area, float dy);
  /// Notes whose change `rect` is, for `DirtyBeside`, and that what `drawer` drew there no longer shows in the pictures
  /// drawn ahead as it was.
  void NoteDirtFrom(const Control* source, const Rect& rect, const Control* drawer);
  /// Of the controls in `covering_` and `grounds_`, those that hide something inside `clip`, but for `hidden` and those
  /// inside it; or, with `kept`, the covers whose kept area reaches into it.
  std::vector<Cover> CoversIn(const Rect& clip, const Control* hidden = nullptr, bool kept = false) const;
  /// Where a drawing of the tree starts and stops: until `first` (when not null) is reached, which then becomes null,
  /// nothing is drawn; only what reaches into `within`, unless that is empty; then the first `skipped` controls that
  /// would be drawn are not; with a clock, the walk stops after a control that finds it at `untilMs` or that drew as
  /// much as `stopArea`. `counted` counts the controls drawn or skipped.
  struct Walk {
    const Control* first = nullptr;
    Rect within;
    size_t skipped = 0, counted = 0;
    const Scene* clock = nullptr;
    int64_t untilMs = 0;
    float stopArea = 0;
    bool ahead = false;  // a page drawn ahead, which leaves out what floats over the pages
    bool stopped = false;
  };
  /// `covers` holds the covers not yet drawn, which lie above the controls drawn before them.
  static void DrawTree(const Control& control, Canvas& canvas, std::vector<Cover>& covers, const Control* hidden,
                       Walk& walk);
  static void AddDrawnAfter(const Control& control, const Control* after, bool inNoCover, bool& passed,
                            DirtyRegion& drawn);
  void ListVisible(Control& control);

  ParamHost& params_;
  std::function<int64_t()> clock_;
  Desktop noDesktop_;
  Desktop* desktop_ = &noDesktop_;
  float drawScale_ = 1, minDrawScale_ = 0.25f, maxDrawScale_ = 4;
  bool largeLabels_ = false;
  bool prepared_ = false;        // nothing inside hidden controls is left to prepare
  bool followingAhead_ = false;  // a page drawn ahead follows its values as if shown
  // The pages left to draw ahead, each with the shown page it takes the place of, and the controls drawn for the first.
  std::vector<std::pair<ControlRef, ControlRef>> ahead_;
  size_t aheadDrawn_ = 0;
  // The pages drawn ahead, from their first part: a picture serves once `whole`.
  struct Picture {
    ControlRef page;
    Rect area;
    DirtyRegion stale;
    bool whole = false;
    ControlRef over;  // for a picture kept from the window as it stood: what took the page's place
    // With it, what the switch brought along, each with the area it showed in the picture (empty while hidden).
    std::vector<std::pair<ControlRef, Rect>> broughtAlong;
    // The covers shown while it was drawn, which it may hold: what another draws, or leaves as it goes, it never held.
    std::vector<ControlRef> covers;
  };
  void NoteCoversShown(Picture& picture) const;
  std::vector<Picture> pictures_;
  std::optional<Picture> noted_;  // by `NoteShownToKeep`, until `KeepNoted`
  const Control* pictureToKeep_ = nullptr;
  // The control whose showing or hiding asks for its tree to be drawn again: what a picture drawn ahead of it holds.
  const Control* switching_ = nullptr;
  DirtyRegion dirty_;
  std::vector<Move> moves_;
  GestureCounter gestures_;  // before all that may hold a gesture
  InputRouter input_;
  Group root_, popups_;
  std::vector<std::unique_ptr<Control>> removed_;
  std::vector<Control*> ticking_;
  std::vector<ControlRef> prepareNext_;  // for `PrepareForFrame`
  std::vector<const Control*> covering_;
  std::vector<const Control*> grounds_;  // those that `SetOpaqueGround`
  std::vector<DirtFrom> dirtFrom_;       // since `TakeDirty`
};

}  // namespace ui
