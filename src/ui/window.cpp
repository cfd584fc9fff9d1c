#include "ui/window.h"

#include "base/product.h"
#include "base/scope_guard.h"
#include "platform/partial_present.h"
#include "ui/gl/gpu.h"
#include "ui/gl/renderer.h"
#include "ui/scene.h"
#include "ui/shielded.h"
#include "ui/window_desktop.h"

namespace ui {
namespace {

// Sizes are rounded to whole pixels; a scale worked out from them must not creep.
constexpr float kScaleHysteresis = 0.004f;
// Controls out of sight prepare their first drawing only once the hand has rested this long.
constexpr int64_t kPrepareAfterInputMs = 400;
// A frame that changed at least this share of the window's pixels puts the whole picture on the screen, in one copy
// rather than one for each of its rectangles.
constexpr float kWholeShare = 0.9f;

bool IsFromTheHand(PuglEventType type) {
  switch (type) {
    case PUGL_BUTTON_PRESS:
    case PUGL_BUTTON_RELEASE:
    case PUGL_MOTION:
    case PUGL_SCROLL:
    case PUGL_KEY_PRESS:
    case PUGL_KEY_RELEASE:
    case PUGL_TEXT: return true;
    default: return false;
  }
}

// Window classes belong to the process, which may hold several copies of this module.
std::string WindowClassName() {
  static const char kMarker = 0;
  return product::kName + std::to_string(reinterpret_cast<uintptr_t>(&kMarker));
}

class CurrentContext {
 public:
  explicit CurrentContext(PuglView* view) : view_(view), entered_(puglEnterContext(view) == PUGL_SUCCESS) {}
  ~CurrentContext() { puglLeaveContext(view_); }
  explicit operator bool() const { return entered_; }

 private:
  PuglView* view_;
  bool entered_;
};

class PuglWindow final : public Window {
 public:
  PuglWindow(Scene& scene, WindowOptions options) : scene_(scene), options_(std::move(options)) {}
  ~PuglWindow() override;
  bool Create();

  void Pump() override;
  bool CloseRequested() const override { return closeRequested_; }
  PixelSize Size() const override { return size_; }
  void Resize(PixelSize size) override;
  void SetScreenScale(float scale) override;
  uintptr_t NativeHandle() const override { return puglGetNativeView(view_); }
  uintptr_t NativeConnection() const override { return reinterpret_cast<uintptr_t>(puglGetNativeWorld(world_)); }
  std::optional<platform::WindowPlace> Place() const override { return desktop_->Native().Place(); }
  void MoveFrame(int left, int top) override { desktop_->Native().MoveFrame(left, top); }
  Image Screenshot() override;
  int64_t PicturesShown() const override { return picturesShown_; }

 private:
  static PuglStatus OnEvent(PuglView* view, const PuglEvent* event);
  void Handle(const PuglEvent& event);
  void ConfigureView(float screenScale);
  PixelSize SizeAt(float scale) const;
  void SetPixelSize(PixelSize size);
  void FitScene(PixelSize size);
  void FollowScene();
  void ApplyScreenScale(float scale);
  void FollowKeyRepeat();
  bool Paint() {
    pictured_ = renderer_->Paint(scene_, viewport_, size_.width, size_.height);
    const DirtyRegion changed = renderer_->TakeShownChange();
    for (const Rect& pixels : changed.Rects()) unshown_.Add(pixels);
    return pictured_;
  }
  /// Whether what changed can go to the screen alone, beside what the screen already holds of the picture.
  bool CanShowPart() const;
  void ShowPart();
  void ShowWhole();

  Scene& scene_;
  WindowOptions options_;
  PuglWorld* world_ = nullptr;
  PuglView* view_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<WindowDesktop> desktop_;
  PixelSize size_;
  // Null where the system cannot put part of a picture on the screen.
  std::unique_ptr<platform::PartialPresent> partialPresent_;
  PixelSize presentedSize_;  // of the last picture shown
  bool presentAgain_ = false;
  bool screenHoldsPicture_ = false;  // what the screen shows is the picture as it was last put there, whole
  bool pictured_ = false;            // the last paint left a picture
  bool ticked_ = false;              // the scene has followed its values at least once
  DirtyRegion unshown_;              // the pixels of the picture changed since it was last put on the screen
  int64_t picturesShown_ = 0;
  int64_t lastInputMs_ = 0;  // by the scene's clock
  Viewport viewport_;
  bool busy_ = false;     // inside a handler, which may run a message loop of the system's that pumps again
  bool fitting_ = false;  // the scene follows the window, not the other way round
  bool closeRequested_ = false;
};

bool PuglWindow::Create() {
  const platform::WindowErrorTrap trap;
  world_ = puglNewWorld(PUGL_MODULE, 0);
  view_ = world_ ? puglNewView(world_) : nullptr;
  if (!view_) return false;
  puglSetClassName(world_, WindowClassName().c_str());
  puglSetParentWindow(view_, options_.parent);
  const float screenScale =
      options_.screenScale > 0 ? options_.screenScale : static_cast<float>(puglGetScaleFactor(view_));
  ConfigureView(screenScale);
  if (puglRealize(view_) != PUGL_SUCCESS) return false;

  const platform::WindowHandles handles{puglGetNativeWorld(world_), NativeHandle(), options_.parent};
  if (const CurrentContext context(view_); context) {
    if (auto gpu = Gpu::Create()) renderer_ = std::make_unique<Renderer>(std::move(gpu));
    partialPresent_ = platform::PartialPresent::For(handles);
  }
  if (!renderer_) return false;
  desktop_ = std::make_unique<WindowDesktop>(scene_, viewport_, handles, options_.mutex, [this] { FollowScene(); });
  desktop_->SetScreenScale(screenScale);
  if (options_.visible) puglShow(view_);
  return true;
}

void PuglWindow::ConfigureView(float screenScale) {
  size_ = SizeAt(scene_.DrawScale() * screenScale);
  viewport_ = Viewport::Fit(scene_.Bounds(), size_.width, size_.height);
  const auto setSizeHint = [this](PuglSizeHint hint, PixelSize size) {
    puglSetSizeHint(view_, hint, static_cast<PuglSpan>(size.width), static_cast<PuglSpan>(size.height));
  };
  setSizeHint(PUGL_DEFAULT_SIZE, size_);
  if (!options_.parent) {
    setSizeHint(PUGL_MIN_SIZE, SizeAt(scene_.ClampDrawScale(0) * screenScale));
    puglSetWindowTitle(view_, options_.title.c_str());
  }
  puglSetViewHint(view_, PUGL_RESIZABLE, PUGL_TRUE);
  puglSetViewHint(view_, PUGL_USE_COMPAT_PROFILE, PUGL_FALSE);
  puglSetViewHint(view_, PUGL_CONTEXT_VERSION_MAJOR, 3);
  puglSetViewHint(view_, PUGL_CONTEXT_VERSION_MINOR, 3);
  puglSetViewHint(view_, PUGL_ALPHA_BITS, 0);
  puglSetViewHint(view_, PUGL_SWAP_INTERVAL, 0);  // waiting for the monitor would stall the host's thread
  puglSetBackend(view_, puglGlBackend());
  puglSetHandle(view_, this);
  puglSetEventFunc(view_, OnEvent);
}

PuglWindow::~PuglWindow() {
  // The host may have destroyed the parent, and this window with it.
  const platform::WindowErrorTrap trap;
  desktop_.reset();
  if (renderer_) {
    const CurrentContext context(view_);
    renderer_.reset();
  }
  partialPresent_.reset();
  if (view_) puglFreeView(view_);
  if (world_) puglFreeWorld(world_);
}

void PuglWindow::Pump() {
  if (busy_) return;
  std::optional<std::string> fileToDrag;
  Shielded(options_.mutex, [&] {
    const ScopedValue busy(busy_, true);
    const platform::WindowErrorTrap trap(puglGetNativeWorld(world_));
    const auto systemScale = desktop_->Native().ScreenScale();
    if (systemScale && options_.screenScale <= 0) ApplyScreenScale(*systemScale);
    desktop_->Poll();
    FollowKeyRepeat();
    puglUpdate(world_, 0);
    desktop_->EndOfInput();
    if ((fileToDrag = desktop_->TakeFileToDrag())) scene_.Input().CancelPress();
  });
  // Last, because the system may keep the thread until the drop, and the window may be closed meanwhile.
  if (fileToDrag) desktop_->Native().DragFileOut(*fileToDrag);
}

PuglStatus PuglWindow::OnEvent(PuglView* view, const PuglEvent* event) {
  auto& window = *static_cast<PuglWindow*>(puglGetHandle(view));
  if (window.desktop_) Shielded(window.options_.mutex, [&] { window.Handle(*event); });
  return PUGL_SUCCESS;
}

void PuglWindow::Handle(const PuglEvent& event) {
  const ScopedValue busy(busy_, true);
  switch (event.type) {
    case PUGL_UPDATE:
      // Sent once the batch of events has been read.
      desktop_->EndOfInput();
      scene_.Tick();
      ticked_ = true;
      // Painted here, so that a frame that leaves the picture as it was (what changed lies beneath an opaque cover, or
      // only the picture kept beneath it was drawn) is not put on the screen. What it changed goes there now when it
      // can go alone, else at the system's request for the whole picture.
      if (const bool paint = renderer_ && (scene_.NeedsRepaint() || renderer_->HasWorkLeft()); paint || CanShowPart()) {
        if (const CurrentContext context(view_); context) {
          if (paint) Paint();
          if (CanShowPart()) ShowPart();
        }
      }
      // Only while the hand rests, so that what it does next finds the renderer free, and once the picture is on the
      // screen, which would wait for it otherwise; also beside the frames of a display that moves on its own, as a
      // scope does while sound plays.
      if (renderer_ && pictured_ && unshown_.IsEmpty() && !presentAgain_ && scene_.HasHiddenToPrepare() &&
          !scene_.IsBusy() && scene_.NowMs() - lastInputMs_ >= kPrepareAfterInputMs) {
        if (const CurrentContext context(view_); context) renderer_->PrepareHidden(scene_);
      }
      if (!unshown_.IsEmpty() || presentAgain_) puglPostRedisplay(view_);
      break;
    case PUGL_EXPOSE:
      // Under Windows the system's first request for the picture comes before the first update: the controls follow
      // their values first, as before every picture painted at an update, so that the first shows what they show.
      if (!ticked_) scene_.Tick();
      ticked_ = true;
      // Painted at the update before it, unless the system asks for the picture after something changed.
      if ((scene_.NeedsRepaint() || !pictured_) && !Paint()) break;
      ShowWhole();
      break;
    case PUGL_MAP:
      // Shown again, the window holds what the system kept of it, if anything: the next picture goes out whole.
      screenHoldsPicture_ = false;
      desktop_->HandleInput(event);
      break;
    case PUGL_CONFIGURE:
      // An embedded window changes size only at our own word, and news of that may be stale.
      if (!options_.parent) FitScene({event.configure.width, event.configure.height});
      break;
    case PUGL_CLOSE: closeRequested_ = true; break;
    default:
      if (IsFromTheHand(event.type)) lastInputMs_ = scene_.NowMs();
      desktop_->HandleInput(event);
      FollowKeyRepeat();
  }
}

// A held key that plays a note must not play it again when the system repeats it; in a text field or a menu, and for
// the host's keys, a held key repeats as it does everywhere else. Where a repeat comes as a release and a press, the
// desktop tells it apart itself: the window library would take the next press after any release, and lose it when it
// is another key's.
void PuglWindow::FollowKeyRepeat() {
  if (desktop_->JoinsKeyRepeats()) return;
  puglSetViewHint(view_, PUGL_IGNORE_KEY_REPEAT, desktop_->WantsKeyRepeat() ? PUGL_FALSE : PUGL_TRUE);
}

// Only beside the whole picture as the system last took it, at the same size: not before the first, nor after a
// change of size or once the window has been shown again, until the whole has gone out.
bool PuglWindow::CanShowPart() const {
  if (!partialPresent_ || !screenHoldsPicture_ || presentAgain_ || presentedSize_ != size_ || unshown_.IsEmpty())
    return false;
  float area = 0;
  for (const Rect& pixels : unshown_.Rects()) area += pixels.Width() * pixels.Height();
  return area < kWholeShare * static_cast<float>(size_.width) * static_cast<float>(size_.height);
}

void PuglWindow::ShowPart() {
  std::vector<platform::ScreenRect> parts;
  for (const Rect& pixels : unshown_.Rects())
    parts.push_back({static_cast<int>(pixels.left), static_cast<int>(pixels.top), static_cast<int>(pixels.Width()),
                     static_cast<int>(pixels.Height())});
  renderer_->Picture().Present(unshown_.Rects());
  partialPresent_->Show(parts, size_.height);
  unshown_ = {};
  ++picturesShown_;
}

// Inside the system's request for the picture, which swaps the buffers at its end.
void PuglWindow::ShowWhole() {
  renderer_->Picture().Present();
  unshown_ = {};
  ++picturesShown_;
  // The system may show the first picture after a change of size in the window's buffer as it was, cut to its old
  // size, and nothing draws again while nothing changes: it goes out once more in the next frame.
  presentAgain_ = std::exchange(presentedSize_, size_) != size_;
  screenHoldsPicture_ = true;
}

PixelSize PuglWindow::SizeAt(float scale) const {
  const Rect pixels = scene_.Bounds().Scaled(scale);
  return {static_cast<int>(std::lround(pixels.Width())), static_cast<int>(std::lround(pixels.Height()))};
}

void PuglWindow::SetPixelSize(PixelSize size) {
  size_ = size;
  viewport_ = Viewport::Fit(scene_.Bounds(), size.width, size.height);
  scene_.InvalidateAll();
  if (desktop_) desktop_->ViewportChanged();
}

void PuglWindow::FitScene(PixelSize size) {
  if (size == size_ || size.width <= 0 || size.height <= 0) return;
  SetPixelSize(size);
  const float drawScale = scene_.ClampDrawScale(viewport_.scale / desktop_->ScreenScale());
  const ScopedValue fitting(fitting_, true);
  if (std::abs(drawScale - scene_.DrawScale()) >= kScaleHysteresis) scene_.SetDrawScale(drawScale);
}

void PuglWindow::Resize(PixelSize size) {
  if (size == size_) return;
  FitScene(size);
  puglSetSize(view_, static_cast<unsigned>(size_.width), static_cast<unsigned>(size_.height));
}

void PuglWindow::FollowScene() {
  if (fitting_) return;
  SetPixelSize(SizeAt(scene_.DrawScale() * desktop_->ScreenScale()));
  puglSetSize(view_, static_cast<unsigned>(size_.width), static_cast<unsigned>(size_.height));
  if (options_.onResize) options_.onResize(size_);
}

void PuglWindow::SetScreenScale(float scale) {
  if (scale > 0) ApplyScreenScale(options_.screenScale = scale);
}

void PuglWindow::ApplyScreenScale(float scale) {
  if (scale == desktop_->ScreenScale()) return;
  desktop_->SetScreenScale(scale);
  FollowScene();
}

Image PuglWindow::Screenshot() {
  const CurrentContext context(view_);
  // What it changed goes to the screen at the next update.
  if (!context || !Paint()) return {};
  return renderer_->Picture().ReadPixels();
}

}  // namespace

std::unique_ptr<Window> Window::Open(Scene& scene, WindowOptions options) {
  auto window = std::make_unique<PuglWindow>(scene, std::move(options));
  return window->Create() ? std::move(window) : nullptr;
}

}  // namespace ui
