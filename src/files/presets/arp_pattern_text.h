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
/// Fails unless there is a step line for the whole length. The steps that the text leaves out are the default ones.
Result<ArpPattern> ParseArpPattern(std::string_view text);

Outcome WriteArpPatternText(const std::string& path, const ArpPattern& pattern);
Result<ArpPattern> ReadArpPatternText(const std::string& path);
