#pragma once

#include <compare>
#include <optional>
#include <string_view>

/// The two-character counter of a state chunk's layout: W7 to W9, WA to WZ, X0 to X9, XA to XR.
class StateVersion {
 public:
  consteval StateVersion(const char (&counter)[3]) : high_(counter[0]), low_(counter[1]) {}

  /// A chunk's first four bytes: the counter and "KV", backwards.
  static constexpr std::string_view kNewestTag = "RXVK";

  static std::optional<StateVersion> FromTag(std::string_view tag) {
    if (tag.size() != kNewestTag.size() || !tag.ends_with("VK")) return std::nullopt;
    const StateVersion version(tag[1], tag[0]);
    const bool counts = (tag[0] >= '0' && tag[0] <= '9') || (tag[0] >= 'A' && tag[0] <= 'Z');
    if (!counts || version < StateVersion('W', '7') || version > StateVersion('X', 'R')) return std::nullopt;
    return version;
  }

  auto operator<=>(const StateVersion&) const = default;

 private:
  constexpr StateVersion(char high, char low) : high_(high), low_(low) {}

  char high_, low_;
};
