/*
 * Wraps the system's calls for processes, a lock between processes, and opening things in the
 * shell. The lock is a named mutex that the constructor waits for and the destructor gives back,
 * so both must run on the same thread. The three functions that open something all end in `Open`,
 * and report only whether the shell accepted the request.
 */
#include "platform/processes.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/files.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

bool Open(const std::wstring& target, const wchar_t* parameters) {
  constexpr INT_PTR kLastErrorCode = 32;
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", target.c_str(), parameters, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW returns a number dressed as a handle: 32 and below are errors.
  return reinterpret_cast<INT_PTR>(result) > kLastErrorCode;
}

}  // namespace

std::uint32_t CurrentProcessId() { return GetCurrentProcessId(); }
std::uint32_t CurrentThreadId() { return GetCurrentThreadId(); }

bool IsProcessRunning(std::uint32_t id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  // A refusal of access still proves that the process exists.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process handle is signalled once the process has ended, so a wait of zero that times out
  // means it still runs.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

CrossProcessLock::CrossProcessLock(const std::string& name, const std::string&, std::chrono::milliseconds patience)
    : handle_(reinterpret_cast<std::intptr_t>(CreateMutexW(nullptr, FALSE, ToWide("Local\\" + name).c_str()))) {
  if (!handle_) return;
  const DWORD result = WaitForSingleObject(reinterpret_cast<HANDLE>(handle_), static_cast<DWORD>(patience.count()));
  // An abandoned mutex, whose last owner ended without releasing it, belongs to this thread all
  // the same and must be released too.
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

CrossProcessLock::~CrossProcessLock() {
  if (held_) ReleaseMutex(reinterpret_cast<HANDLE>(handle_));
  if (handle_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool OpenAddress(const std::string& address) { return IsOpenableAddress(address) && Open(ToWide(address), nullptr); }

bool OpenDocument(const std::string& path) { return Open(ToPath(path).make_preferred().native(), nullptr); }

bool RevealFile(const std::string& path) {
  wchar_t system[MAX_PATH];
  if (path.find('"') != path.npos || !GetWindowsDirectoryW(system, MAX_PATH)) return false;
  const std::wstring parameters = L"/select,\"" + ToPath(path).make_preferred().native() + L"\"";
  return Open(std::wstring(system) + L"\\explorer.exe", parameters.c_str());
}

}  // namespace platform
