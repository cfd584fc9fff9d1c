/*
 * Fetches a web address with one blocking GET and returns the body as text. `HttpGet` opens
 * session, connection and request in turn, and `ReadBody` takes the answer only if its status is
 * 200 and it keeps within the limit. The handles close in reverse order.
 */
#include "platform/http.h"

#include <windows.h>

#include <winhttp.h>

#include <memory>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

using Handle = std::unique_ptr<void, decltype([](HINTERNET handle) { WinHttpCloseHandle(handle); })>;

Result<std::string> ReadBody(HINTERNET request, std::size_t limit) {
  DWORD status = 0, size = sizeof status;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &status, &size, nullptr);
  if (status != HTTP_STATUS_OK) return Error{"The server answered " + std::to_string(status) + "."};
  std::string body;
  char piece[1024];
  // The body never outgrows the limit, so the subtraction can't wrap. With a limit of 2000 and
  // 1024 bytes read, a next piece of 977 is refused. A piece of size 0 marks the proper end.
  while (WinHttpReadData(request, piece, sizeof piece, &size) && size <= limit - body.size()) {
    if (size == 0) return body;
    body.append(piece, size);
  }
  return Error{"The answer was broken off or too long."};
}

}  // namespace

Result<std::string> HttpGet(const std::string& address, std::size_t limit, std::chrono::milliseconds patience) {
  const std::wstring wide = ToWide(address);
  // Lengths without buffers make the parts point into `wide`, which must therefore outlive them.
  // The host isn't terminated there and needs a copy; the path runs on to the end, so a query goes
  // along.
  URL_COMPONENTS parts = {.dwStructSize = sizeof parts, .dwHostNameLength = MAXDWORD, .dwUrlPathLength = MAXDWORD};
  if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts)) return Error{"Not a web address: " + address};
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  const auto wait = static_cast<int>(patience.count());

  // Each call fails on the null handle of a step that failed.
  const Handle session(WinHttpOpen(L"Ostralune", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0));
  // The patience applies to resolving, connecting, sending and receiving separately, so the whole
  // may take longer.
  WinHttpSetTimeouts(session.get(), wait, wait, wait, wait);
  const Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  const Handle request(
      WinHttpOpenRequest(connection.get(), L"GET", parts.lpszUrlPath, nullptr, nullptr, nullptr, flags));
  if (!WinHttpSendRequest(request.get(), nullptr, 0, nullptr, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr))
    return Error{"Could not reach " + address};
  return ReadBody(request.get(), limit);
}

}  // namespace platform
