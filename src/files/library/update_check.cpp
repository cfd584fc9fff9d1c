/*
 * Fetches a short version text on a background task that the constructor starts, and offers an
 * update only when that version is later than the running one. A stamp file in the user data
 * folder spaces the requests. Failures on the way end as "no update", and callers poll for the
 * answer without being held up.
 */
#include "files/library/update_check.h"

#include <charconv>
#include <ctime>

#include "base/number_text.h"
#include "base/text.h"
#include "files/library/user_data_folder.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/processes.h"

namespace {

constexpr std::int64_t kSecondsBetweenChecks = 86400;
constexpr std::size_t kLongestAnswer = 4096, kLongestVersion = 32, kVersionNumbers = 4;
constexpr std::chrono::milliseconds kPatience{3000};

/// Empty for a text that is not numbers between full stops.
std::vector<int> VersionNumbers(std::string_view version) {
  // An empty list compares as less than any other, so a malformed answer does not pass for a later
  // version.
  if (version.size() > kLongestVersion || version.find_first_not_of("0123456789.") != version.npos) return {};
  std::vector<int> numbers;
  for (const std::string_view piece : Split(version, '.')) numbers.push_back(ParseInt(piece).value_or(0));
  numbers.resize(kVersionNumbers);
  return numbers;
}

// An exception that got out would be kept in the future and thrown again from `Available`.
std::optional<AvailableUpdate> AskSite(std::string site) noexcept try {
  if (!UpdateCheckDue(std::time(nullptr))) return std::nullopt;
  if (site.ends_with('/')) site.pop_back();
  const Result<std::string> answer = platform::HttpGet(site + "/update/version.txt", kLongestAnswer, kPatience);
  return answer ? ParseUpdateAnswer(*answer) : std::nullopt;
} catch (const std::exception&) {
  return std::nullopt;
}

}  // namespace

std::optional<AvailableUpdate> ParseUpdateAnswer(std::string_view answer) {
  std::vector<std::string_view> lines = SplitLines(answer);
  // Makes both indexes below valid: an answer of one line gets an empty address.
  lines.resize(2);
  AvailableUpdate update = {std::string(Trim(lines[0])), std::string(Trim(lines[1]))};
  // Compared number by number, so 1.10 is later than 1.9, which a comparison of the texts would
  // deny.
  if (VersionNumbers(update.version) <= VersionNumbers(product::kVersion)) return std::nullopt;
  if (!update.downloadAddress.starts_with("https://") || !platform::IsOpenableAddress(update.downloadAddress))
    update.downloadAddress.clear();
  return update;
}

bool UpdateCheckDue(std::int64_t now) {
  if (!EnsureFolder(GetUserDataFolder())) return true;
  const std::string stampPath = UserDataPath("update.stamp");
  // With a stamp of 1000000, a check at 1086399 is not due and one at 1086400 is.
  if (const Result<Bytes> stamp = platform::ReadFile(stampPath, kLongestAnswer)) {
    const std::string_view text = Trim(AsText(*stamp));
    std::int64_t last = 0;
    const bool readable = std::from_chars(text.data(), text.data() + text.size(), last).ec == std::errc();
    // A stamp from the future is that of a clock that was wrong.
    if (readable && last <= now && last > now - kSecondsBetweenChecks) return false;
  }
  // Stamped before the request goes out, so a request that fails uses up the day as well.
  static_cast<void>(platform::WriteFileSafely(stampPath, AsBytes(std::to_string(now))));
  return true;
}

UpdateCheck::UpdateCheck(std::string site) {
  if (!site.empty()) answer_ = std::async(std::launch::async, AskSite, std::move(site));
}

bool UpdateCheck::Finished() const {
  return !answer_.valid() || answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<AvailableUpdate> UpdateCheck::Available() const {
  // `Finished` comes first because `get` would block; a shared future can be read again and again.
  return answer_.valid() && Finished() ? answer_.get() : std::nullopt;
}
