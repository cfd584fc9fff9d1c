/*
 * Collects the notes and base frequency of the two tuning sections line by line, then merges them
 * into one table counted from middle C. Lines that cannot be understood are skipped, and the text
 * is refused only if no note was listed at all.
 */
#include "files/tunings/tun_file.h"

#include <algorithm>

#include "base/number_text.h"
#include "base/text.h"

namespace {

constexpr std::string_view kRejected =
    "AnaMark .tun rejected - no valid 'note <n>=<cents>' lines in [Tuning]/[Exact Tuning]; the current tuning was kept";

// The file counts from note 0, a tuning from middle C: five octaves higher.
constexpr double kMiddleCCents = 6000;
constexpr double kMiddleCRatio = 32;
constexpr double kLowestBaseHz = 0.1, kHighestBaseHz = 20000;

struct TunSection {
  // Optional, because a listed 0 cents differs from a note that is not listed.
  std::array<std::optional<double>, kTunedNotes> cents;
  std::optional<double> baseHz;

  void Read(std::string_view line) {
    const std::vector<std::string_view> sides = Split(line, '=');
    const std::optional<double> value = sides.size() == 2 ? ParseDouble(sides[1]) : std::nullopt;
    if (!value) return;
    constexpr std::string_view kNote = "note";
    const std::string_view key = Trim(sides[0]);
    if (EqualsIgnoreCase(key, "basefreq")) {
      if (*value >= kLowestBaseHz && *value <= kHighestBaseHz) baseHz = value;
    } else if (StartsWithIgnoreCase(key, kNote)) {
      // A missing or unreadable number becomes -1 and fails the range check. If a note is listed
      // twice, the later line wins.
      const int note = ParseInt(key.substr(kNote.size())).value_or(-1);
      if (note >= 0 && note < kTunedNotes) cents[note] = value;
    }
  }
};

}  // namespace

Result<TuningState> ParseTun(std::string_view text) {
  TunSection coarse, exact;
  TunSection* section = nullptr;
  for (std::string_view line : SplitLines(text)) {
    line = Trim(line.substr(0, line.find(';')));
    if (EqualsIgnoreCase(line, "[Scale End]")) break;  // Further scales may follow, for other MIDI channels.
    if (line.starts_with('[')) {
      // Lines under any other heading are ignored until a known one follows.
      section = nullptr;
      if (EqualsIgnoreCase(line, "[Tuning]")) section = &coarse;
      if (EqualsIgnoreCase(line, "[Exact Tuning]")) section = &exact;
    } else if (section) {
      section->Read(line);
    }
  }

  TuningState tuning;
  // For example, a base of 8.1758 Hz for note 0 puts middle C at about 261.63 Hz.
  if (exact.baseHz) tuning.notes.tuningBaseHz = *exact.baseHz * kMiddleCRatio;
  for (int note = 0; note < kTunedNotes; ++note) {
    const std::optional<double> listed = exact.cents[note] ? exact.cents[note] : coarse.cents[note];
    tuning.notes.customTuningActive |= listed.has_value();
    // Unlisted note 69 takes 6900 cents, which becomes 900 above middle C.
    const double cents = listed.value_or(100 * note) - kMiddleCCents;
    tuning.notes.noteCents[note] = std::clamp(cents, -kMaxNoteCents, kMaxNoteCents);
  }
  // A base frequency alone does not make a tuning.
  if (!tuning.notes.customTuningActive) return Error{std::string(kRejected)};
  return tuning;
}
