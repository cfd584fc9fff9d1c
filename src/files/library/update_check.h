#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "base/product.h"

struct AvailableUpdate {
  std::string version;
  std::string downloadAddress;  ///< An https address, or empty.
};

/// Reads the server's answer: a version on its first line and a download address on its second. Nothing unless that
/// version is later than ours.
std::optional<AvailableUpdate> ParseUpdateAnswer(std::string_view answer);

/// Whether a day has passed since the last check. When it has, `now` (seconds since 1970) is recorded as the last.
bool UpdateCheckDue(std::int64_t now);

/// Asks the maker's site for the latest version, in the background and at most once a day. Instances share one through
/// `SharedService`; destroying it waits for a request that is under way.
class UpdateCheck {
 public:
  /// Without a site there is no check.
  explicit UpdateCheck(std::string site = product::kUpdateAddress);

  // Any thread but the audio thread.
  bool Finished() const;
  std::optional<AvailableUpdate> Available() const;

 private:
  std::shared_future<std::optional<AvailableUpdate>> answer_;
};
