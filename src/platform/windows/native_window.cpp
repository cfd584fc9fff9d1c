#include "platform/native_window.h"

#include <utility>

#include "base/scope_guard.h"
#include "platform/windows/ole_drag.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_scale.h"

namespace platform {
namespace {

constexpr const wchar_t* kSelfProperty = L"OstraluneNativeWindow";
// A window that never runs out of messages must not keep the frame from being drawn.
constexpr int kMaxMessagesPerPoll = 256;
// With a margin over Wine's 100, for the time between a move's report and its handling.
constexpr DWORD kRecordLagMs = 130;
// A pointer that rests is not watched: asking where it is costs Wine a round trip to the screen's server each time.
constexpr DWORD kLeaveWatchMs = 1000;

HCURSOR SystemCursor(PointerShape shape) {
  const LPCWSTR names[] = {IDC_ARROW,  IDC_IBEAM,  IDC_CROSS,    IDC_HAND,
                           IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEALL};
  return shape == PointerShape::Hidden ? nullptr : LoadCursorW(nullptr, names[static_cast<int>(shape)]);
}

// Through a bitmap, because not every display driver lets GetPixel read the screen itself.
COLORREF CopyPixel(HDC screen, POINT point) {
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
  SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, 1, 1, screen, point.x, point.y, SRCCOPY);
  const COLORREF color = copied ? GetPixel(memory, 0, 0) : CLR_INVALID;
  DeleteDC(memory);
  DeleteObject(bitmap);
  return color;
}

bool IsKeyMessage(UINT id) { return id == WM_KEYDOWN || id == WM_KEYUP || id == WM_SYSKEYDOWN || id == WM_SYSKEYUP; }

// Puts a window procedure of its own in front of the window's.
class Win32Window final : public NativeWindow {
 public:
  Win32Window(const WindowHandles& handles, Listener listener)
      : window_(reinterpret_cast<HWND>(handles.window)),
        parent_(reinterpret_cast<HWND>(handles.parent)),
        listener_(std::move(listener)),
        dropTarget_(new KvxOleDropTarget(window_, listener_.onDrop)) {
    SetPropW(window_, kSelfProperty, this);
    innerProcedure_ = SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
    RegisterDragDrop(window_, dropTarget_.get());
  }

  ~Win32Window() override { Disconnect(); }

  void Poll() override {
    // Standing alone, nobody else serves the thread's messages.
    MSG message;
    for (int i = 0; i < kMaxMessagesPerPoll && PeekMessageW(&message, parent_ ? window_ : nullptr, 0, 0, PM_REMOVE);
         ++i) {
      if (message.message == WM_QUIT) return PostQuitMessage(static_cast<int>(message.wParam));
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (pointerIn_ && GetCapture() != window_ && GetTickCount() - lastPointerChangeMs_ < kLeaveWatchMs)
      LeaveUnlessOver();
  }

  void SetCursor(PointerShape shape) override {
    cursor_ = shape;
    POINT pointer;
    if (GetCapture() == window_ || (GetCursorPos(&pointer) && WindowFromPoint(pointer) == window_))
      ::SetCursor(SystemCursor(shape));
  }

  void WarpPointer(int x, int y) override {
    POINT point{x, y};
    if (ClientToScreen(window_, &point)) SetCursorPos(point.x, point.y);
    NotePointerChange();
  }

  std::optional<bool> PointerInside() override {
    if (RecordMayLag()) return std::nullopt;
    POINT point{};
    RECT client{};
    if (!GetCursorPos(&point) || !ScreenToClient(window_, &point) || !GetClientRect(window_, &client)) return true;
    return PtInRect(&client, point) != 0;
  }

  std::optional<uint32_t> ScreenPixel(int x, int y) override {
    POINT point{x, y};
    const HDC screen = ClientToScreen(window_, &point) ? GetDC(nullptr) : nullptr;
    if (!screen) return std::nullopt;
    const COLORREF color = CopyPixel(screen, point);
    ReleaseDC(nullptr, screen);
    if (color == CLR_INVALID) return std::nullopt;
    return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
  }

  std::optional<float> ScreenScale() const override { return GetWindowScale(window_); }

  std::optional<int> DoubleClickMs() const override { return static_cast<int>(GetDoubleClickTime()); }

  std::optional<WindowPlace> Place() const override { return FindWindowPlace(window_); }
  void MoveFrame(int left, int top) override { MoveFrameOf(window_, left, top); }

  void TakeKeyboardFocus() override { SetFocus(window_); }

  void CaptureKeyboard(bool capture) override {
    if (keyHook_) UnhookWindowsHookEx(keyHook_);
    keyHook_ = capture ? SetWindowsHookExW(WH_GETMESSAGE, InterceptKeys, nullptr, GetCurrentThreadId()) : nullptr;
  }

  bool RepeatsKeysWithRelease() const override { return false; }

  void ForwardKey(const NativeKey&) override {
    if (parent_)
      PostMessageW(parent_, lastKey_.message, lastKey_.wParam, lastKey_.lParam);
    else
      DefWindowProcW(window_, lastKey_.message, lastKey_.wParam, lastKey_.lParam);
  }

  void SetClipboardText(const std::string& text) override {
    if (!OpenClipboard(window_)) return;
    EmptyClipboard();
    const HGLOBAL memory = GlobalWideText(ToWide(text));
    if (memory && !SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    CloseClipboard();
  }

  void RequestClipboardText(std::function<void(std::string)> done) override {
    if (const std::string text = ClipboardText(); !text.empty()) done(text);
  }

  void DragFileOut(const std::string& path) override { RunFileDrag(path); }

 private:
  static Win32Window* Of(HWND window) { return static_cast<Win32Window*>(GetPropW(window, kSelfProperty)); }

  static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    Win32Window* self = Of(window);
    return self ? self->Handle(id, wParam, lParam) : DefWindowProcW(window, id, wParam, lParam);
  }

  // Delivers our keys before the host's message loop can turn them into shortcuts.
  static LRESULT CALLBACK InterceptKeys(int code, WPARAM removal, LPARAM data) {
    MSG& message = *reinterpret_cast<MSG*>(data);
    const bool key = code == HC_ACTION && removal == PM_REMOVE &&
                     (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR);
    if (const Win32Window* self = key ? Of(message.hwnd) : nullptr; self && self->keyHook_) {
      TranslateMessage(&message);
      SendMessageW(message.hwnd, std::exchange(message.message, WM_NULL), message.wParam, message.lParam);
    }
    return CallNextHookEx(nullptr, code, removal, data);
  }

  LRESULT Handle(UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
      ::SetCursor(SystemCursor(cursor_));
      return TRUE;
    }
    if (id == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    if (id == WM_CHAR) {
      HandleCharacter(static_cast<wchar_t>(wParam));
      return 0;
    }
    if (IsKeyMessage(id)) lastKey_ = {.message = id, .wParam = wParam, .lParam = lParam};
    if (id == WM_MOUSEMOVE || id == WM_MOUSELEAVE) pointerIn_ = id == WM_MOUSEMOVE;
    if (id == WM_MOUSEMOVE || (id >= WM_LBUTTONDOWN && id <= WM_MBUTTONDBLCLK)) NotePointerChange();
    const bool captureLost = id == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != window_;
    // A release gives up the capture before it is reported.
    if (captureLost && !inRelease_) listener_.onPointerLost();
    captureEnded_ = captureEnded_ || captureLost;
    if (id == WM_KILLFOCUS && listener_.onKeyboardLost) listener_.onKeyboardLost();
    const HWND window = window_;
    if (id == WM_DESTROY) Disconnect();
    const bool release = id == WM_LBUTTONUP || id == WM_RBUTTONUP || id == WM_MBUTTONUP;
    const ScopedValue releasing(inRelease_, inRelease_ || release);
    LRESULT result = 0;
    {
      const ScopedValue nested(depth_, depth_ + 1);
      result = CallWindowProcW(reinterpret_cast<WNDPROC>(innerProcedure_), window, id, wParam, lParam);
    }
    if (depth_ == 0 && std::exchange(captureEnded_, false)) LeaveUnlessOver();
    return result;
  }

  // The system tells of the pointer's leaving late (Wine up to its hover time after), or, when it left while captured,
  // only at a later move: meanwhile the window holds what lay under the pointer as hovered, and its help opens though
  // the pointer is elsewhere. So the leaving is told at once once the capture's message is handled, such as the
  // release's, and at every poll while the pointer is taken to be inside and has lately moved.
  void LeaveUnlessOver() {
    POINT pointer{};
    if (Of(window_) != this || GetCapture() == window_ || !GetCursorPos(&pointer)) return;
    if (const HWND over = WindowFromPoint(pointer); over == window_ || IsChild(window_, over)) return;
    TRACKMOUSEEVENT tracking{.cbSize = sizeof tracking, .dwFlags = TME_CANCEL | TME_LEAVE, .hwndTrack = window_};
    TrackMouseEvent(&tracking);
    pointerIn_ = false;
    CallWindowProcW(reinterpret_cast<WNDPROC>(innerProcedure_), window_, WM_MOUSELEAVE, 0, 0);
  }

  // Wine keeps a record of the pointer's place, which it takes afresh from the screen only once it is 100 ms old:
  // until then a pointer taken out of the window, which no window of its own reports, still lies over it there.
  // Windows itself holds the place as it is.
  bool RecordMayLag() const { return underWine_ && GetTickCount() - lastPointerChangeMs_ <= kRecordLagMs; }
  void NotePointerChange() { lastPointerChangeMs_ = GetTickCount(); }

  void HandleCharacter(wchar_t unit) {
    typed_ += unit;
    if (!IS_HIGH_SURROGATE(unit)) listener_.onText(FromWide(std::exchange(typed_, {})));
  }

  std::string ClipboardText() const {
    if (!OpenClipboard(window_)) return {};
    const ScopeGuard close([] { CloseClipboard(); });
    const HANDLE memory = GetClipboardData(CF_UNICODETEXT);
    const auto* units = memory ? static_cast<const wchar_t*>(GlobalLock(memory)) : nullptr;
    if (!units) return {};
    const ScopeGuard unlock([memory] { GlobalUnlock(memory); });
    return FromWide({units, wcsnlen(units, GlobalSize(memory) / sizeof(wchar_t))});
  }

  // Also when the host destroys the parent, and this window with it.
  void Disconnect() {
    CaptureKeyboard(false);
    dropTarget_->Disconnect();
    if (Of(window_) != this) return;
    RevokeDragDrop(window_);
    SetWindowLongPtrW(window_, GWLP_WNDPROC, innerProcedure_);
    RemovePropW(window_, kSelfProperty);
  }

  OleSession ole_;
  HWND window_, parent_;
  Listener listener_;
  ComRef<KvxOleDropTarget> dropTarget_;
  LONG_PTR innerProcedure_ = 0;
  HHOOK keyHook_ = nullptr;
  PointerShape cursor_ = PointerShape::Arrow;
  MSG lastKey_{};
  std::wstring typed_;
  bool inRelease_ = false;
  bool captureEnded_ = false;  // since the outermost message began
  int depth_ = 0;              // of messages being handled
  bool pointerIn_ = false;     // moved over the window since it last heard of the pointer's leaving
  const bool underWine_ = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  DWORD lastPointerChangeMs_ = 0;  // of the system's clock, when a move was reported or the pointer was put somewhere
};

}  // namespace

std::unique_ptr<NativeWindow> NativeWindow::Attach(const WindowHandles& handles, Listener listener) {
  return std::make_unique<Win32Window>(handles, std::move(listener));
}

// Windows reports errors by return values.
WindowErrorTrap::WindowErrorTrap(void* display) : display_(display) {}
WindowErrorTrap::~WindowErrorTrap() = default;

}  // namespace platform
