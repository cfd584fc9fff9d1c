/*
 * Chooses the message that follows KEY/B; refusals are tested first, so `zone` and `slice` matter
 * only when `result` is 0 or more.
 */
#include "editor/zones/key_b.h"

namespace editor {

std::string KeyBMessage(int result, int zone, int slice) {
  if (result == -1) return "Still loading - try KEY/B again in a moment";
  if (result == -2) return "KEY/B works on a single sample or its slices (not a multi-zone instrument)";
  if (result < 0) return "KEY/B: nothing to map here";
  if (zone >= 0) return "KEY/B: the selected zone now plays on every key (Ctrl+Z to undo)";
  if (slice < 0) return "KEY/B: the whole sample now plays on every key (Ctrl+Z to undo)";
  // Slices count from 0 but are shown from 1: slice 4 reads #5.
  return "KEY/B: slice #" + std::to_string(slice + 1) + " now plays on every key (Ctrl+Z to undo)";
}

}  // namespace editor
