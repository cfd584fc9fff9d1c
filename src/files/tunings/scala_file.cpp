#include "files/tunings/scala_file.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/text.h"

namespace {

constexpr std::size_t kLongestLine = 255;
constexpr std::string_view kRejected = "Scala file rejected - no valid pitch lines; tuning reverted to 12-TET";

bool IsDigits(std::string_view text) { return !text.empty() && text.find_first_not_of("0123456789") == text.npos; }
std::string_view WithoutComment(std::string_view line) { return Trim(line.substr(0, line.find('!'))); }

/// "3/2", "701.955", "-5.0" and "2" are pitches; "3/", "1.5/2", "3/-2" and "2e3" are not.
bool IsScalaPitchToken(std::string_view token) {
  if (token.starts_with('+') || token.starts_with('-')) token.remove_prefix(1);
  if (const std::size_t slash = token.find('/'); slash != token.npos)
    return IsDigits(token.substr(0, slash)) && IsDigits(token.substr(slash + 1));
  std::string digits(token);
  if (const std::size_t point = digits.find('.'); point != digits.npos) digits.erase(point, 1);
  return IsDigits(digits);
}

/// A number with a point is in cents; any other is a ratio.
std::optional<double> PitchCents(std::string_view token) {
  if (!IsScalaPitchToken(token)) return std::nullopt;
  if (token.find('.') != token.npos) return ParseDouble(token);
  const std::vector<std::string_view> parts = Split(token, '/');
  const double numerator = ParseDouble(parts[0]).value_or(0);
  const double denominator = parts.size() > 1 ? ParseDouble(parts[1]).value_or(0) : 1;
  if (numerator <= 0 || denominator <= 0) return std::nullopt;
  return 1200 * std::log2(numerator / denominator);
}

/// The description, then the lines that are neither comments nor empty. A scale put together from pieces of other
/// files may carry a byte order mark at the start of any line, which is no part of it.
std::vector<std::string_view> ContentLines(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::vector<std::string_view> lines;
  for (std::string_view line : SplitLines(text)) {
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (!line.starts_with('!') && (lines.empty() || !line.empty())) lines.push_back(line.substr(0, kLongestLine));
  }
  return lines;
}

/// Fills the degrees, or names what is wrong with them.
Outcome ReadDegrees(const std::vector<std::string_view>& lines, TuningState& tuning) {
  if (lines.size() < 2 || !IsDigits(WithoutComment(lines[1]))) return Error{std::string(kRejected)};
  const int declared = LeadingInt(lines[1]).value_or(0);
  if (declared < 1 || declared > kMaxScaleDegrees) return Error{std::string(kRejected)};
  for (std::size_t line = 2; line < lines.size() && tuning.scaleDegreeCount < declared; ++line) {
    const std::string_view words = WithoutComment(lines[line]);
    if (words.empty()) continue;
    const std::optional<double> cents = PitchCents(words.substr(0, words.find_first_of(" \t")));
    if (!cents) return Error{std::string(kRejected)};
    tuning.scaleDegreeCents[++tuning.scaleDegreeCount] = *cents;
  }
  // A file that was cut short would take its last pitch for the period, and so play out of tune everywhere.
  if (tuning.scaleDegreeCount < declared)
    return Error{Format("Scala file rejected - it declares %d pitches but holds %d; tuning reverted to 12-TET",
                        declared, tuning.scaleDegreeCount)};
  const double period = tuning.scaleDegreeCents[tuning.scaleDegreeCount];
  if (!std::isfinite(period) || period <= 0) return Error{std::string(kRejected)};
  return {};
}

}  // namespace

Result<TuningState> ParseScala(std::string_view text) {
  const std::vector<std::string_view> lines = ContentLines(text);
  TuningState tuning;
  if (const Outcome degrees = ReadDegrees(lines, tuning); !degrees) return degrees.GetError();
  tuning.scaleDescription = TruncateUtf8(lines[0], kMaxScaleDescriptionBytes);
  tuning.notesPerOctave = tuning.scaleDegreeCount;
  tuning.notes.customTuningActive = true;
  BuildScalaNoteTable(tuning);
  return tuning;
}

std::string ScalaLoadedNotice(const TuningState& tuning) {
  const char* name = tuning.scaleDescription.empty() ? "(unnamed)" : tuning.scaleDescription.c_str();
  return Format("Scala loaded: %s (%d degrees)", name, tuning.scaleDegreeCount);
}
