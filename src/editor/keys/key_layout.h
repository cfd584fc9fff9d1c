#pragma once

#include <vector>

#include "ui/geometry.h"

/// Where the keys of a piano keyboard lie: white keys side by side over the full height, black keys over their
/// boundaries, reaching 60 % of the way down.
struct PianoKey {
  int note;
  bool black;
  ui::Rect rect;
};

inline constexpr int kFullRangeFirstKey = 12, kFullRangeEndKey = 109;
inline constexpr int kMinKeyRange = 13, kMaxKeyRange = 97;

bool IsBlackKey(int note);
/// Keys first .. end - 1, white ones first. Empty when the range holds no white key.
std::vector<PianoKey> LayOutKeys(const ui::Rect& bounds, int first, int end);
/// Every note of `width` notes from `start` side by side over the full height, as the zone matrix shows them when it is
/// zoomed in: white keys first, each drawn half a pixel in from its neighbours.
std::vector<PianoKey> LayOutStripKeys(const ui::Rect& bounds, float start, float width);
/// The strip's key under the point; -1 outside it.
int StripKeyAt(const ui::Rect& bounds, float start, float width, ui::Point pos);
/// Black keys take the point before the white ones below them; -1 off the keys.
int KeyAtPoint(const std::vector<PianoKey>& keys, ui::Point pos);

struct KeyRange {
  int first = kFullRangeFirstKey, end = kFullRangeEndKey;
  bool operator==(const KeyRange&) const = default;
};
/// A range of 13 to 97 keys that stays within the full range.
KeyRange LimitKeyRange(int first, int end);
