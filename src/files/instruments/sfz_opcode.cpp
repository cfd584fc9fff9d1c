/*
 * Turns the name of an SFZ opcode into a pattern with its numbers, and reads its value as a number
 * or a key. The constructor walks the name once and keeps the numbers in order. The value stays
 * text, since its reading depends on the opcode.
 */
#include "files/instruments/sfz_opcode.h"

#include "base/number_text.h"
#include "base/text.h"

namespace {

constexpr double kLargestNumber = 1e6, kLargestWhole = 2e9;
constexpr int kLargestIndex = 9999, kFarthestKey = 1000;

}  // namespace

SfzOpcode::SfzOpcode(const SfzToken& token) : value(token.value) {
  for (std::string_view name = token.name; !name.empty();) {
    if (name.front() >= '0' && name.front() <= '9') {
      numbers.Add(std::min(*TakeInt(name), kLargestIndex));
      pattern += 'N';
      continue;
    }
    if (name.starts_with("_oncc")) name.remove_prefix(3);
    if (name.front() != '_') pattern += name.front();
    name.remove_prefix(1);
  }
}

float SfzOpcode::Number() const {
  return static_cast<float>(std::clamp(LeadingDouble(value).value_or(0), -kLargestNumber, kLargestNumber));
}

int SfzOpcode::Whole() const {
  return static_cast<int>(std::clamp(LeadingDouble(value).value_or(0), -kLargestWhole, kLargestWhole));
}

std::optional<int> SfzOpcode::Key() const {
  if (const std::optional<int> number = LeadingInt(value)) return std::clamp(*number, -kFarthestKey, kFarthestKey);
  const std::string name = ToLower(value);
  // A letter's place in the text is its semitone above C: c is 0, e is 4, f is 5 and b is 11.
  const std::size_t natural = name.empty() ? name.npos : std::string_view("c d ef g a b").find(name.front());
  if (natural == name.npos) return std::nullopt;
  const int accidental = name[1] == '#' ? 1 : name[1] == 'b' ? -1 : 0;
  const std::optional<int> octave = LeadingInt(std::string_view(name).substr(accidental ? 2 : 1));
  if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
  // "bb3" gives 12 * 4 + 11 - 1 = 58.
  return 12 * (*octave + 1) + static_cast<int>(natural) + accidental;
}
