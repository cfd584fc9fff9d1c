#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "model/arp/arp_pattern.h"

// The .kvarp pattern file: "KVARP1", "len=" with the length, then one line of numbers for each of the 128 steps.

inline constexpr std::string_view kArpPatternExtension = "kvarp";

/// A step's line, which ends after the last group of fields that is not at its defaults.
std::string FormatArpStep(const ArpStep& step);
/// Nothing when one of the first five fields is missing. The others take their defaults from the first that is.
std::optional<ArpStep> ParseArpStep(std::string_view line);

std::string FormatArpPattern(const ArpPattern& pattern);
/// Fails unless there is a step line for the whole length, with the reason in words. The steps that the text leaves
/// out are the default ones.
Result<ArpPattern> ParseArpPattern(std::string_view text);

/// What the user is told of a file that is refused, before the reason.
inline constexpr std::string_view kArpPatternRefused = "Unable to load: this is not a valid .kvarp pattern file.";

Outcome WriteArpPatternText(const std::string& path, const ArpPattern& pattern);
/// A file that is no pattern is refused with `kArpPatternRefused` and the reason, so that the user learns what to mend.
Result<ArpPattern> ReadArpPatternText(const std::string& path);
