/*
 * Fetches one page with libcurl into a string of bounded size. The options are set on a single
 * request, curl hands the body over piece by piece, and the body is returned only if both the
 * transfer and the status are good.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include "base/scope_guard.h"

namespace platform {
namespace {

constexpr long kStatusOk = 200, kMostRedirections = 5;

struct Download {
  std::string body;
  std::size_t limit;
};

std::size_t Receive(char* data, std::size_t, std::size_t size, Download* download) {
  // The body never exceeds the limit, so the difference can't wrap. With 90 of 100 bytes held, a
  // piece of 20 returns 0, and curl aborts the transfer because that is not the size it passed.
  if (size > download->limit - download->body.size()) return 0;
  download->body.append(data, size);
  return size;
}

}  // namespace

Result<std::string> HttpGet(const std::string& address, std::size_t limit, std::chrono::milliseconds patience) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return Error{"No network support."};
  CURL* request = curl_easy_init();
  const ScopeGuard cleanUp([&] {
    curl_easy_cleanup(request);
    curl_global_cleanup();
  });
  if (!request) return Error{"No network support."};

  Download download = {.limit = limit};
  download.body.reserve(limit);  // So that nothing throws through the library.
  curl_easy_setopt(request, CURLOPT_URL, address.c_str());
  curl_easy_setopt(request, CURLOPT_PROTOCOLS_STR, "http,https");
  // An http page may be fetched directly, but a redirection to http is refused even from there.
  curl_easy_setopt(request, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(request, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(request, CURLOPT_MAXREDIRS, kMostRedirections);
  curl_easy_setopt(request, CURLOPT_NOSIGNAL, 1L);
  // Covers the whole request, redirections included; 0 would mean no limit.
  curl_easy_setopt(request, CURLOPT_TIMEOUT_MS, static_cast<long>(patience.count()));
  curl_easy_setopt(request, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(request, CURLOPT_WRITEDATA, &download);
  if (const CURLcode result = curl_easy_perform(request); result != CURLE_OK) return Error{curl_easy_strerror(result)};
  long status = 0;
  curl_easy_getinfo(request, CURLINFO_RESPONSE_CODE, &status);
  // To curl a 404 is a completed transfer, so the status needs its own test.
  if (status != kStatusOk) return Error{"The server answered " + std::to_string(status) + "."};
  return download.body;
}

}  // namespace platform
