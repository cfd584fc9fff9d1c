/*
 * Starts a program from a list of words, waits for its exit code and ends it when the object goes.
 */
#include "../child_process.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace test {

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string&) {
  std::wstring line;
  for (const std::string& word : command) line += L"\"" + platform::ToWide(word) + L"\" ";
  STARTUPINFOW startup = {.cb = sizeof startup};
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. The thread
  // handle is not needed and is closed here.
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    CloseHandle(process.hThread);
  handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
}

ChildProcess::~ChildProcess() {
  TerminateProcess(reinterpret_cast<HANDLE>(handle_), 1);
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// STILL_ACTIVE is 259, so a program ending with that very code would count as still running and
// give nullopt.
std::optional<int> ChildProcess::Wait() {
  DWORD code = STILL_ACTIVE;
  Eventually([&] { return !GetExitCodeProcess(reinterpret_cast<HANDLE>(handle_), &code) || code != STILL_ACTIVE; });
  return code != STILL_ACTIVE ? std::optional(static_cast<int>(code)) : std::nullopt;
}

}  // namespace test
