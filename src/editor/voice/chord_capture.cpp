/*
 * Finds the intervals of a chord from the keys held, or else from the last chord, and stores them
 * as My Chord in one undo step.
 */
#include "editor/voice/chord_capture.h"

#include <optional>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "model/params/param_ids.h"
#include "plugin/midi/key_state.h"
#include "plugin/undo/undo_history.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

constexpr int kMaxInterval = 36;
constexpr const char* kCaptureStep = "My Chord";

}  // namespace

ChordIntervals ChordIntervalsFromKeys(const std::bitset<128>& keys) {
  ChordIntervals chord;
  int root = -1;
  for (int key = 0; key < 128 && chord.count < 3; ++key) {
    if (!keys.test(static_cast<size_t>(key))) continue;
    if (root < 0) {
      root = key;
      continue;
    }
    // Keys 48, 52, 55 and 60 give 4, 7 and 12. A key too far up is passed over and takes none of
    // the three places; a lone key leaves the count at 0.
    if (key - root <= kMaxInterval) chord.semitones[static_cast<size_t>(chord.count++)] = key - root;
  }
  return chord;
}

void CaptureMyChord(PageLinks& links, ui::Control& owner) {
  if (!links.params || !links.keys) return;
  ChordIntervals chord = ChordIntervalsFromKeys(links.keys->Held());
  if (chord.count == 0) chord = ChordIntervalsFromKeys(links.keys->LastChord());
  if (chord.count == 0) {
    ui::ShowMessage(owner, "My Chord",
                    "Play or hold a chord (2 to 4 keys), then click Capture.\n\nThe lowest key is the root: afterwards "
                    "one key plays the whole chord.");
    return;
  }
  const ParamId notes[3] = {kMyChordNote2, kMyChordNote3, kMyChordNote4};
  {
    // The intervals and the switch are one capture, and one undo step.
    const auto quiet = links.history ? std::optional(links.history->Suppress()) : std::nullopt;
    // Places that the chord leaves empty are written as 0, so no note of a larger, earlier chord
    // stays set.
    for (size_t i = 0; i < 3; ++i) links.params->SetPlain(notes[i], chord.semitones[i]);
    links.params->SetPlain(kMyChordOn, 1);
  }
  if (links.history) links.history->PushUndoStep(kCaptureStep);
}

}  // namespace editor
