#pragma once

#include <array>
#include <bitset>

namespace ui {
class Control;
}

namespace editor {

class ParamEdits;
struct PageLinks;

/// The intervals of a chord above its lowest key, up to three, each 1..36 semitones; a key further up is skipped.
struct ChordIntervals {
  std::array<int, 3> semitones{};
  int count = 0;
};
ChordIntervals ChordIntervalsFromKeys(const std::bitset<128>& keys);

/// The "Capture" button: the chord held, or else the last one played, becomes My Chord, and My Chord is switched on.
/// Without a chord it tells the user how, in a message box over `owner`.
void CaptureMyChord(PageLinks& links, ui::Control& owner);

}  // namespace editor
