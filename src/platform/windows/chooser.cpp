/*
 * Shows the Windows dialogs for files, folders and colours without holding up the caller.
 * `Chooser::Start` builds a `ThreadedChooser`, whose constructor starts `Run` on a new thread;
 * `Run` shows the dialog there, and the outcome comes back through a shared future that `Poll`
 * looks at without waiting. The two threads also share an atomic thread id, by which the
 * destructor finds the windows of a dialog that is still open. The destructor returns only once
 * that thread has its result, because `Run` works on the object's own members.
 */
#include "platform/chooser.h"

#include "platform/windows/com_object.h"
// After <windows.h>.
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <future>

#include "base/scope_guard.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// An empty folder, or one the shell can't find, leaves the starting place to the dialog. The
// shell's parser wants backslashes, so "C:/Music" becomes "C:\Music" first.
void SetFolder(IFileDialog& dialog, const std::string& folder) {
  std::wstring path = ToWide(folder);
  std::ranges::replace(path, L'/', L'\\');
  IShellItem* item = nullptr;
  if (path.empty() || FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item)))) return;
  dialog.SetFolder(ComRef<IShellItem>(item).get());
}

// The extensions "wav" and "mp3" give "*.wav;*.mp3", which serves as both label and pattern. The
// first one, "wav", is also added to a name typed without an extension.
void SetFileTypes(IFileDialog& dialog, const std::vector<std::string>& extensions) {
  if (extensions.empty()) return;
  std::wstring patterns;
  for (const std::string& extension : extensions) patterns += (patterns.empty() ? L"*." : L";*.") + ToWide(extension);
  const COMDLG_FILTERSPEC types[] = {{patterns.c_str(), patterns.c_str()}, {L"All files", L"*.*"}};
  dialog.SetFileTypes(std::size(types), types);
  dialog.SetDefaultExtension(ToWide(extensions.front()).c_str());
}

ChooserResult ChosenPath(IFileDialog& dialog) {
  IShellItem* item = nullptr;
  if (FAILED(dialog.GetResult(&item))) return {};
  wchar_t* path = nullptr;
  if (FAILED(ComRef<IShellItem>(item)->GetDisplayName(SIGDN_FILESYSPATH, &path))) return {};
  // The shell allocated this text for its caller to free. The guard runs after `FromWide` has
  // built the result from it.
  const ScopeGuard release([path] { CoTaskMemFree(path); });
  return {.accepted = true, .path = FromWide(path)};
}

ChooserResult RunFileDialog(const ChooserRequest& request, HWND owner) {
  const CLSID kind = request.kind == ChooserKind::SaveFile ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
  IFileDialog* created = nullptr;
  if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&created)))) return {};
  const ComRef<IFileDialog> dialog(created);

  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  if (request.kind == ChooserKind::Folder) options |= FOS_PICKFOLDERS;
  // `SetOptions` replaces the whole set, so the flags go on top of those read above; otherwise
  // defaults such as a save dialog's question before overwriting would be lost.
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  if (!request.title.empty()) dialog->SetTitle(ToWide(request.title).c_str());
  if (!request.name.empty()) dialog->SetFileName(ToWide(request.name).c_str());
  SetFolder(*dialog, request.folder);
  SetFileTypes(*dialog, request.extensions);
  // `Show` also reports a cancelled dialog as a failure, so there is no path to ask for then.
  return SUCCEEDED(dialog->Show(owner)) ? ChosenPath(*dialog) : ChooserResult{};
}

// A `COLORREF` keeps red in the lowest byte, the request keeps blue there: 0x112233 becomes
// 0x332211. Swapping twice gives the first value back, so one function serves both directions.
uint32_t SwapRedAndBlue(uint32_t color) { return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF); }

ChooserResult RunColorDialog(const ChooserRequest& request, HWND owner) {
  COLORREF customColors[16] = {};
  CHOOSECOLORW dialog{.lStructSize = sizeof dialog,
                      .hwndOwner = owner,
                      .rgbResult = SwapRedAndBlue(request.rgb),
                      .lpCustColors = customColors,
                      .Flags = CC_RGBINIT | CC_FULLOPEN};
  const bool accepted = ChooseColorW(&dialog);
  return {.accepted = accepted, .rgb = SwapRedAndBlue(dialog.rgbResult)};
}

// The dialogs run message loops of their own, so each gets a thread.
class ThreadedChooser : public Chooser {
 public:
  explicit ThreadedChooser(const ChooserRequest& request) {
    POINT pointer{};
    GetCursorPos(&pointer);
    // Request and pointer are copied, since the caller's request may be gone before the thread
    // reads it.
    result_ = std::async(std::launch::async, [this, request, pointer] { return Run(request, pointer); });
  }

  ~ThreadedChooser() override {
    // Again and again: the dialog may not be up yet, or may be showing a question of its own.
    while (!IsFinished(std::chrono::milliseconds(20))) {
      // The id is 0 until `Run` has begun; there is no window to look for before that.
      if (const DWORD thread = thread_) EnumThreadWindows(thread, Dismiss, 0);
      // The dialog's thread may be waiting for an answer from one of this thread's windows.
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }

  std::optional<ChooserResult> Poll() override { return IsFinished({}) ? std::optional(result_.get()) : std::nullopt; }

 private:
  bool IsFinished(std::chrono::milliseconds wait) const { return result_.wait_for(wait) == std::future_status::ready; }

  // A dialog that asks a question is disabled meanwhile, so only the question is answered, and the
  // dialog itself on a later round. A yes-or-no question may not react to `IDCANCEL`, hence `IDNO`
  // as well. Posting doesn't wait for the other thread.
  static BOOL CALLBACK Dismiss(HWND window, LPARAM) {
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
      PostMessageW(window, WM_COMMAND, IDNO, 0);
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
  }

  ChooserResult Run(const ChooserRequest& request, POINT pointer) {
    thread_ = GetCurrentThreadId();
    const OleSession ole;
    // An owner on this thread keeps the dialog above the host's windows without tying the two threads together.
    const HWND owner = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, pointer.x, pointer.y,
                                       0, 0, nullptr, nullptr, nullptr, nullptr);
    const ScopeGuard destroy([owner] { DestroyWindow(owner); });
    return request.kind == ChooserKind::Color ? RunColorDialog(request, owner) : RunFileDialog(request, owner);
  }

  std::atomic<DWORD> thread_ = 0;
  std::shared_future<ChooserResult> result_;
};

}  // namespace

std::unique_ptr<Chooser> Chooser::Start(const ChooserRequest& request) {
  try {
    return std::make_unique<ThreadedChooser>(request);
  } catch (const std::system_error&) {
    return nullptr;
  }
}

const char* Chooser::UnavailableText() { return "The dialog could not be opened."; }

}  // namespace platform
