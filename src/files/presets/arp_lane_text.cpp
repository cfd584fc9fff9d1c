/*
 * Turns one lane of an arpeggiator pattern into a line of numbers and back. The lane picks a
 * member pointer from a table, and visiting it gives the field's type, which selects the matching
 * parser. Flags are written as numbers too, so `true` becomes 1.
 */
#include "files/presets/arp_lane_text.h"

#include <variant>

#include "base/number_text.h"
#include "base/text.h"

namespace {

using Field = std::variant<bool ArpStep::*, int ArpStep::*, float ArpStep::*>;

/// By `ArpTextLane`.
constexpr Field kFields[] = {&ArpStep::on,    &ArpStep::note, &ArpStep::level,  &ArpStep::tie,   &ArpStep::ratchet,
                             &ArpStep::pitch, &ArpStep::gate, &ArpStep::chance, &ArpStep::chord, &ArpStep::accent};

void Parse(std::string_view text, bool& value) { value = text == "1"; }
void Parse(std::string_view text, int& value) { value = LeadingInt(text).value_or(0); }
// Held to 0..1: "1.7" is read as 1 and "-3" as 0.
void Parse(std::string_view text, float& value) {
  value = static_cast<float>(std::clamp(LeadingDouble(text).value_or(0), 0.0, 1.0));
}

}  // namespace

std::string WriteArpLaneText(const ArpPattern& pattern, ArpTextLane lane) {
  std::string text;
  for (int i = 0; i < ArpPattern::kMaxSteps; ++i) {
    const auto valueOf = [&](auto field) { return static_cast<double>(pattern.Step(i).*field); };
    text += Format("%c%.6g", i == 0 ? '\t' : ',', std::visit(valueOf, kFields[static_cast<int>(lane)]));
  }
  return text;
}

void ReadArpLaneText(std::string_view text, ArpTextLane lane, ArpPattern& pattern) {
  std::visit(
      [&](auto field) {
        for (int i = 0; i < ArpPattern::kMaxSteps; ++i) {
          // With no comma left, `npos` makes the rest of the text the last value. An empty text
          // thus still sets the first step, to 0 or false.
          const std::size_t comma = text.find(',');
          pattern.EditStep(i, [&](ArpStep& step) { Parse(text.substr(0, comma), step.*field); });
          if (comma == text.npos) break;
          text.remove_prefix(comma + 1);
        }
      },
      kFields[static_cast<int>(lane)]);
}
