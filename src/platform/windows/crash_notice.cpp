/*
 * Writes a short note with the exception's code and address when the process crashes. The first
 * `CrashNotice` fixes the path and installs the filter; later ones only add to the count under the
 * mutex, and the last to go takes the filter out again.
 */
#include "platform/crash_notice.h"

#include <windows.h>

#include <mutex>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// A fixed array, so that the filter needs no heap in a process that has just crashed.
wchar_t gPath[MAX_PATH];
LPTOP_LEVEL_EXCEPTION_FILTER gPrevious;
std::mutex gMutex;
int gHolders = 0;

LONG WINAPI CrashNoticeFilter(EXCEPTION_POINTERS* exception) {
  const HANDLE file = CreateFileW(gPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    const EXCEPTION_RECORD* record = exception ? exception->ExceptionRecord : nullptr;
    char line[128];
    DWORD length = wsprintfA(line, "Exception 0x%08X at %p (Ostralune standalone)\r\n",
                             record ? record->ExceptionCode : 0, record ? record->ExceptionAddress : nullptr);
    WriteFile(file, line, length, &length, nullptr);
    CloseHandle(file);
  }
  // An earlier filter still gets its turn and decides what happens next.
  return gPrevious ? gPrevious(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

CrashNotice::CrashNotice(const std::string& path) {
  const std::lock_guard lock(gMutex);
  if (gHolders++ > 0) return;
  const std::wstring wide = ToWide(path);
  // `copy` adds no terminator. A path of 260 or more units doesn't fit and leaves an empty one,
  // with which no file can be created.
  gPath[wide.size() < MAX_PATH ? wide.copy(gPath, wide.size()) : 0] = L'\0';
  gPrevious = SetUnhandledExceptionFilter(CrashNoticeFilter);
}

CrashNotice::~CrashNotice() {
  const std::lock_guard lock(gMutex);
  if (--gHolders > 0) return;
  // A filter that came after ours stays in place.
  const LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(gPrevious);
  if (current != CrashNoticeFilter) SetUnhandledExceptionFilter(current);
}

}  // namespace platform
