/*
 * Shows the plug-in's editor inside a window of the host and keeps the two in step on size and
 * scale. Attaching opens the editor and starts two timers, one that pumps its window and one that
 * ticks the link; removing undoes this under the link's main mutex. Size changes run both ways,
 * from the host through `OnSize` and from the editor through `OnEditorResized`, and `size_` is the
 * shared record that stops one from echoing the other.
 */
#include "vst3/module/editor_view.h"

#include "base/scope_guard.h"
#include "editor/editor.h"
#include "platform/window_icon.h"

namespace vst3 {
namespace {

// One tick of Windows' clock; 16 ms would take two.
constexpr std::chrono::milliseconds kFrameInterval{15};
constexpr float kMinContentScale = 0.25f, kMaxContentScale = 8;

// Timers that fire on the thread of the host's window.
#ifdef _WIN32
using WindowTimer = platform::RepeatingTimer;

std::unique_ptr<WindowTimer> StartTimer(void*, std::chrono::milliseconds interval, std::function<void()> tick) {
  return std::make_unique<WindowTimer>(interval, std::move(tick));
}
#else
using WindowTimer = RunLoopTimer;
constexpr auto StartTimer = RunLoopTimer::Start;
#endif

ui::PixelSize SizeOf(const v3_view_rect& rect) { return {rect.right - rect.left, rect.bottom - rect.top}; }

v3_view_rect RectOf(ui::PixelSize size) { return {0, 0, size.width, size.height}; }

// Both facets lead to this one object. The reference taken on the owner lasts as long as the view
// does.
class EditorView final : public Unknown {
 public:
  EditorView(HostLink& link, Unknown& owner) : link_(link), owner_(owner) { owner_.AddRef(); }
  ~EditorView() override {
    // Closes an editor that the host left attached. After a proper removal this call does nothing,
    // as `editor_` is already null.
    Removed();
    owner_.Release();
  }

  v3_plugin_view** Get() { return facet_.As<v3_plugin_view>(); }

 private:
  void* FindInterface(const v3_tuid iid) override {
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_view_iid)) return &facet_;
    return v3_tuid_match(iid, v3_plugin_view_content_scale_iid) ? &scaleFacet_ : nullptr;
  }

  v3_result IsPlatformSupported(const char* type) {
    return OkIf(type && std::string_view(type) == V3_VIEW_PLATFORM_TYPE_NATIVE);
  }
  // Outside Windows the timers look for their run loop in this frame, so it has to be set before
  // `Attached`, which fails without one.
  v3_result SetFrame(v3_plugin_frame** frame) {
    frame_ = frame;
    return kOk;
  }
  v3_result Attached(void* parent, const char* type);
  v3_result Removed();
  v3_result GetSize(v3_view_rect* rect);
  v3_result OnSize(v3_view_rect* rect);
  v3_result CheckSizeConstraint(v3_view_rect* rect);
  v3_result SetContentScale(float scale);

  void OnEditorResized(ui::PixelSize size);
  void Pump();
  void Tick();
  template <class Action>
  void KeepAliveDuring(Action action);
  float ScreenScale() const { return contentScale_ > 0 ? contentScale_ : 1; }

  static const Table<v3_plugin_view> kTable;
  static const Table<v3_plugin_view_content_scale> kScaleTable;

  HostLink& link_;
  Unknown& owner_;
  Facet facet_ = {&kTable, this, this}, scaleFacet_ = {&kScaleTable, this, this};
  v3_plugin_frame** frame_ = nullptr;  // not counted: the frame holds the view
  float contentScale_ = 0;             // 0 until the host names one
  // What `GetSize` answers even before an editor exists.
  ui::PixelSize size_ = EditorSizeAt(1);
  // Set by `OnSize`, so that an editor opened later takes the host's size instead of its own.
  bool sizedByHost_ = false;
  std::shared_ptr<Editor> editor_;
  std::unique_ptr<platform::HostWindowIcon> hostIcon_;
  std::unique_ptr<WindowTimer> frameTimer_, idleTimer_;
};

// The window takes the wheel and the keys from the system itself, and hands back those that it does not use.
const Table<v3_plugin_view> EditorView::kTable = {
    kUnknownTable,
    {.is_platform_type_supported = kThunk<&EditorView::IsPlatformSupported>,
     .attached = kThunk<&EditorView::Attached>,
     .removed = kThunk<&EditorView::Removed>,
     .on_wheel = kAlways<kFalse>,
     .on_key_down = kAlways<kFalse>,
     .on_key_up = kAlways<kFalse>,
     .get_size = kThunk<&EditorView::GetSize>,
     .on_size = kThunk<&EditorView::OnSize>,
     .on_focus = kAlways<kOk>,
     .set_frame = kThunk<&EditorView::SetFrame>,
     .can_resize = kAlways<kOk>,
     .check_size_constraint = kThunk<&EditorView::CheckSizeConstraint>}};

const Table<v3_plugin_view_content_scale> EditorView::kScaleTable = {kUnknownTable,
                                                                     {kThunk<&EditorView::SetContentScale>}};

v3_result EditorView::Attached(void* parent, const char* type) {
  if (!parent || editor_ || IsPlatformSupported(type) != kOk) return kFalse;
  const auto lock = link_.LockMain();
  // The timers and the editor stay in locals until all of them have succeeded. An early return
  // then destroys them and leaves the view as unattached as before, ready for another try.
  auto frameTimer = StartTimer(frame_, kFrameInterval, [this] { Pump(); });
  auto idleTimer = StartTimer(frame_, kIdleInterval, [this] { Tick(); });
  if (!frameTimer || !idleTimer) return kFalse;
  auto editor = std::make_shared<Editor>(link_.GetPlugin());
  if (!editor->Open({.parent = reinterpret_cast<uintptr_t>(parent),
                     .screenScale = contentScale_,
                     .onResize = [this](ui::PixelSize size) { OnEditorResized(size); },
                     .mutex = &link_.MainMutex()}))
    return kFalse;
  editor_ = std::move(editor);
  frameTimer_ = std::move(frameTimer);
  idleTimer_ = std::move(idleTimer);
  link_.SetEditorTicks(true);
  hostIcon_ = platform::HostWindowIcon::Install(editor_->GetWindow().NativeHandle());
  // The host's size goes in first, then the size that the window really took is reported. Resizes
  // during `Open` were ignored because `editor_` was still null, so this is where the host first
  // hears of a different size.
  if (sizedByHost_) editor_->GetWindow().Resize(size_);
  OnEditorResized(editor_->GetWindow().Size());
  return kOk;
}

v3_result EditorView::Removed() {
  if (!editor_) return kFalse;
  const auto lock = link_.LockMain();
  // The timers go before the editor, so that no new pump or tick starts on a view that is being
  // taken down.
  frameTimer_.reset();
  idleTimer_.reset();
  hostIcon_.reset();
  editor_.reset();
  link_.SetEditorTicks(false);
  return kOk;
}

// The host may close and release the view from inside any call that the editor or the plug-in makes to it.
template <class Action>
void EditorView::KeepAliveDuring(Action action) {
  // Two things are held during the action: a reference to the view and a shared pointer to the
  // editor. Locals die in reverse order, so the reference goes last, after the mutex is unlocked;
  // the view may be deleted at that point.
  AddRef();
  const ScopeGuard release([this] { Release(); });
  std::shared_ptr<Editor> editor = editor_;
  if (editor) action(*editor);
  // If the action removed the editor, the copy here may be the last one, and the editor must be
  // destroyed under the main mutex, as in `Removed`. Otherwise the member still holds it and
  // dropping the copy costs nothing.
  if (editor == editor_) return;
  const auto lock = link_.LockMain();
  editor.reset();
}

void EditorView::Pump() {
  KeepAliveDuring([](Editor& editor) { editor.GetWindow().Pump(); });
}

void EditorView::Tick() {
  KeepAliveDuring([this](Editor&) { link_.Tick(); });
}

v3_result EditorView::GetSize(v3_view_rect* rect) {
  if (!rect) return kInvalidArgument;
  *rect = RectOf(size_);
  return kOk;
}

v3_result EditorView::OnSize(v3_view_rect* rect) {
  if (!rect || SizeOf(*rect).width <= 0 || SizeOf(*rect).height <= 0) return kInvalidArgument;
  // Also ends the echo of a resize that the editor began: `OnEditorResized` has stored the new
  // size before the host calls back with it.
  if (SizeOf(*rect) == size_) return kOk;
  const auto lock = link_.LockMain();
  size_ = SizeOf(*rect);
  sizedByHost_ = true;
  if (editor_) editor_->GetWindow().Resize(size_);
  return kOk;
}

v3_result EditorView::CheckSizeConstraint(v3_view_rect* rect) {
  if (!rect) return kInvalidArgument;
  const ui::PixelSize proposed = SizeOf(*rect);
  const ui::PixelSize size =
      editor_ ? editor_->ConstrainResize(proposed) : ConstrainEditorResize(proposed, ScreenScale());
  // Only the right and bottom edges move: with left at 10 and an allowed width of 800, right
  // becomes 810.
  rect->right = rect->left + size.width;
  rect->bottom = rect->top + size.height;
  return kOk;
}

v3_result EditorView::SetContentScale(float scale) {
  // Written as a negated range so that NaN is refused too.
  if (!(scale >= kMinContentScale && scale <= kMaxContentScale)) return kInvalidArgument;
  const auto lock = link_.LockMain();
  // The zoom without the screen's share, taken before the scale is replaced. A width of 1.5 times
  // `kEditorWidth` at scale 1 gives 1.5, and a new scale of 2 then leads to `EditorSizeAt(3)`.
  const double drawScale = size_.width / double{kEditorWidth} / ScreenScale();
  const bool changed = std::exchange(contentScale_, scale) != scale;
  if (editor_) {
    editor_->GetWindow().SetScreenScale(scale);
  } else if (changed) {
    size_ = EditorSizeAt(drawScale * scale);
  }
  return kOk;
}

void EditorView::OnEditorResized(ui::PixelSize size) {
  if (!editor_ || size == size_) return;
  // Stored before the host is asked, since it may call `OnSize` from within `resize_view`.
  const ui::PixelSize previous = std::exchange(size_, size);
  v3_view_rect rect = RectOf(size);
  if (frame_ && Call(frame_, &v3_plugin_frame::resize_view, Get(), &rect) == kOk) return;
  // The editor must stay within a window that cannot follow it.
  rect = RectOf(previous);
  // Rolls back only if `size_` is still the refused one. If the host chose another size during the
  // call, that one stands.
  if (size_ == size) OnSize(&rect);
}

}  // namespace

v3_plugin_view** MakeEditorView(HostLink& link, Unknown& owner) { return (new EditorView(link, owner))->Get(); }

}  // namespace vst3
