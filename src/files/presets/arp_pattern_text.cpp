#include "files/presets/arp_pattern_text.h"

#include <cctype>
#include <vector>

#include "base/number_text.h"
#include "base/text.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kMagic = "KVARP1";
constexpr std::string_view kLengthPrefix = "len=";
constexpr size_t kRequiredFields = 5;
/// The numbers of fields after which a line may end.
constexpr size_t kGroupEnds[] = {kRequiredFields, 6, 8, 9, 13, 14, 15, 16};
constexpr uint64_t kLargestFileBytes = 1 << 20;

/// Calls `visit` with the fields in the order of a line, until it returns false.
template <class Step, class Visit>
void VisitFields(Step& s, Visit visit) {
  const auto inOrder = [&](auto&... field) { return (visit(field) && ...); };
  inOrder(s.on, s.note, s.level, s.tie, s.ratchet, s.pitch, s.gate, s.chance, s.chord, s.mod[0], s.mod[1], s.mod[2],
          s.mod[3], s.accent, s.octave, s.delay);
}

std::vector<std::string> FieldTexts(const ArpStep& step) {
  std::vector<std::string> texts;
  VisitFields(step, [&](auto field) {
    texts.push_back(Format("%.6g", static_cast<double>(field)));
    return true;
  });
  return texts;
}

template <class Whole>
bool TakeField(std::string_view& text, Whole& field) {
  const std::optional<int> value = TakeInt(text);
  if (value) field = static_cast<Whole>(*value);
  return value.has_value();
}

bool TakeField(std::string_view& text, float& field) {
  const std::optional<double> value = TakeDouble(text);
  if (value) field = static_cast<float>(std::clamp(*value, 0.0, 1.0));
  return value.has_value();
}

bool TakeWord(std::string_view& text, std::string_view word) {
  text = Trim(text);
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

/// The magic word stands alone, so that a later version's "KVARP10" is not taken for this one.
bool TakeMagic(std::string_view& text) {
  return TakeWord(text, kMagic) && (text.empty() || std::isspace(static_cast<unsigned char>(text.front())));
}

}  // namespace

std::string FormatArpStep(const ArpStep& step) {
  const std::vector<std::string> fields = FieldTexts(step), defaults = FieldTexts({});
  const size_t count = *std::ranges::find_if(
      kGroupEnds, [&](size_t end) { return std::equal(fields.begin() + end, fields.end(), defaults.begin() + end); });
  std::string line = fields[0];
  for (size_t i = 1; i < count; ++i) line += " " + fields[i];
  return line;
}

std::optional<ArpStep> ParseArpStep(std::string_view line) {
  std::string withPoints(line);
  std::ranges::replace(withPoints, ',', '.');
  std::string_view rest = withPoints;
  ArpStep step;
  size_t count = 0;
  VisitFields(step, [&](auto& field) { return TakeField(rest, field) && ++count; });
  if (count < kRequiredFields) return std::nullopt;
  return step.Limited();
}

std::string FormatArpPattern(const ArpPattern& pattern) {
  std::string text = std::string(kMagic) + "\n" + std::string(kLengthPrefix) + std::to_string(pattern.Length()) + "\n";
  for (int i = 0; i < ArpPattern::kMaxSteps; ++i) text += FormatArpStep(pattern.Step(i)) + "\n";
  return text;
}

Result<ArpPattern> ParseArpPattern(std::string_view text) {
  if (!TakeMagic(text)) return Error{"It does not begin with \"KVARP1\"."};
  const std::optional<int> length = TakeWord(text, kLengthPrefix) ? TakeInt(text) : std::nullopt;
  if (!length) return Error{"The line after \"KVARP1\" is not \"len=\" with the number of steps."};

  // Steps past the last line stay those of a new pattern, which cycle through the held notes, so that a pattern
  // lengthened after it was read plays on as a new one would rather than repeat its first note.
  ArpPattern pattern;
  pattern.SetLength(*length);
  // A line is read whole, however long, so that a step never spills into the next. A note keeps the slots 0..31
  // that a Shift+drag of the grid, step recording and the saved sound give it (the grid draws a slot above its 16
  // rows on its top row), so that a pattern saved to a file comes back as it plays.
  const std::vector<std::string_view> lines = SplitLines(text);
  int count = 0;
  // The first line is what follows the length.
  for (; count < ArpPattern::kMaxSteps && count + 1 < std::ssize(lines); ++count) {
    const std::optional<ArpStep> step = ParseArpStep(lines[count + 1]);
    if (!step) break;
    pattern.SetStep(count, *step);
  }
  if (count < pattern.Length()) {
    // Lines count from 1, after the magic word and the length.
    const std::string why =
        count + 1 < std::ssize(lines)
            ? "Line " + std::to_string(count + 3) + " is not a step: it needs at least five numbers."
            : "It holds " + std::to_string(count) + " step lines for a length of " + std::to_string(pattern.Length()) +
                  ".";
    return Error{why};
  }
  return pattern;
}

Outcome WriteArpPatternText(const std::string& path, const ArpPattern& pattern) {
  return platform::WriteFileSafely(path, AsBytes(FormatArpPattern(pattern)));
}

Result<ArpPattern> ReadArpPatternText(const std::string& path) {
  const Result<Bytes> bytes = platform::ReadFile(path, kLargestFileBytes);
  Result<ArpPattern> pattern = bytes ? ParseArpPattern(AsText(*bytes)) : Result<ArpPattern>(bytes.GetError());
  if (!pattern) return Error{std::string(kArpPatternRefused) + "\n\n" + pattern.GetError().message};
  return pattern;
}
