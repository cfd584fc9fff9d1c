/*
 * Puts this module's icon on the host's window around an editor, and the program's icon on its own
 * window. `Install` finds the top-level window, loads a big and a small icon and gives them to an
 * object that sets them, remembers the previous ones and puts those back when destroyed. It
 * returns null, with the window unchanged, when switched off, when the window does not qualify or
 * when an icon fails to load.
 */
#include "platform/window_icon.h"

#include <windows.h>

namespace platform {
namespace {

constexpr int kModuleIcon = 1;
constexpr const wchar_t* kSwitchOff = L"KVX_HOSTICON_OFF";

// Also when it is set to an empty value.
bool IsSwitchedOff() {
  wchar_t value[2];
  SetLastError(ERROR_SUCCESS);
  // A value too long for the buffer returns the size it needs, which is above 0 as well; the text
  // itself does not matter.
  return GetEnvironmentVariableW(kSwitchOff, value, 2) > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // Looking up the address of this very function finds the module that holds this code, be it a
  // library or the program. The reference count stays as it was, so there is nothing to free.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

HICON LoadIconAt(HMODULE module, int resource, int sizeMetricX, int sizeMetricY) {
  return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(resource), IMAGE_ICON, GetSystemMetrics(sizeMetricX),
                                       GetSystemMetrics(sizeMetricY), LR_DEFAULTCOLOR));
}

HICON SendIcon(HWND window, WPARAM which, HICON icon) {
  // WM_SETICON returns the icon that was set before, which may be null.
  return reinterpret_cast<HICON>(SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon)));
}

class Win32HostWindowIcon final : public HostWindowIcon {
 public:
  Win32HostWindowIcon(HWND host, HICON big, HICON little) : host_(host), big_(big), little_(little) {
    previousBig_ = SendIcon(host_, ICON_BIG, big_);
    previousLittle_ = SendIcon(host_, ICON_SMALL, little_);
  }

  // Each icon that the host has changed meanwhile stays as the host left it.
  ~Win32HostWindowIcon() override {
    if (IsWindow(host_)) {
      if (Current(ICON_BIG) == big_) SendIcon(host_, ICON_BIG, previousBig_);
      if (Current(ICON_SMALL) == little_) SendIcon(host_, ICON_SMALL, previousLittle_);
    }
    // Destroyed only after the window has had its former icons back; they were loaded without
    // LR_SHARED, so they belong to this object.
    DestroyIcon(big_);
    DestroyIcon(little_);
  }

 private:
  HICON Current(WPARAM which) const { return reinterpret_cast<HICON>(SendMessageW(host_, WM_GETICON, which, 0)); }

  HWND host_;
  HICON big_, little_, previousBig_ = nullptr, previousLittle_ = nullptr;
};

}  // namespace

std::unique_ptr<HostWindowIcon> HostWindowIcon::Install(uintptr_t window) {
  const HWND editor = reinterpret_cast<HWND>(window);
  if (IsSwitchedOff() || !editor) return nullptr;
  const HWND root = GetAncestor(editor, GA_ROOT);
  // The root must be another window than the editor and have an owner; a top-level window without
  // one is left alone.
  if (!root || root == editor || !GetWindow(root, GW_OWNER)) return nullptr;
  const HMODULE module = ThisModule();
  const HICON big = LoadIconAt(module, kModuleIcon, SM_CXICON, SM_CYICON);
  const HICON little = LoadIconAt(module, kModuleIcon, SM_CXSMICON, SM_CYSMICON);
  // From here the object owns both icons. If only one was loaded, it is destroyed below.
  if (big && little) return std::make_unique<Win32HostWindowIcon>(root, big, little);
  if (big) DestroyIcon(big);
  if (little) DestroyIcon(little);
  return nullptr;
}

// The icons live as long as the program.
void SetProgramWindowIcon(uintptr_t window, int resource) {
  const HWND root = GetAncestor(reinterpret_cast<HWND>(window), GA_ROOT);
  const HMODULE program = GetModuleHandleW(nullptr);
  const HICON big = LoadIconAt(program, resource, SM_CXICON, SM_CYICON);
  const HICON little = LoadIconAt(program, resource, SM_CXSMICON, SM_CYSMICON);
  if (!root || !big || !little) return;
  SendIcon(root, ICON_BIG, big);
  SendIcon(root, ICON_SMALL, little);
}

}  // namespace platform
