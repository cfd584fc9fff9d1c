#include "editor/keys/key_layout.h"

#include <algorithm>

namespace {

constexpr float kBlackKeyWidth = 0.65f;   // of a white key
constexpr float kBlackKeyOffset = 0.38f;  // left of the boundary, in white keys
constexpr float kBlackKeyDepth = 0.6f;    // of the height

}  // namespace

bool IsBlackKey(int note) {
  switch (note % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10: return true;
    default: return false;
  }
}

std::vector<PianoKey> LayOutKeys(const ui::Rect& bounds, int first, int end) {
  std::vector<PianoKey> keys;
  int whiteCount = 0;
  for (int note = first; note < end; ++note) whiteCount += IsBlackKey(note) ? 0 : 1;
  if (whiteCount == 0) return keys;
  const float unit = bounds.Width() / static_cast<float>(whiteCount);
  std::vector<PianoKey> blacks;
  int whitesBefore = 0;
  for (int note = first; note < end; ++note) {
    if (IsBlackKey(note)) {
      const float left = bounds.left + (static_cast<float>(whitesBefore) - kBlackKeyOffset) * unit;
      blacks.push_back(
          {note,
           true,
           {left, bounds.top, left + kBlackKeyWidth * unit, bounds.top + kBlackKeyDepth * bounds.Height()}});
    } else {
      const float left = bounds.left + static_cast<float>(whitesBefore) * unit;
      keys.push_back({note, false, {left, bounds.top, left + unit, bounds.bottom}});
      ++whitesBefore;
    }
  }
  keys.insert(keys.end(), blacks.begin(), blacks.end());
  return keys;
}

int KeyAtPoint(const std::vector<PianoKey>& keys, ui::Point pos) {
  for (const bool black : {true, false})
    for (const PianoKey& key : keys)
      if (key.black == black && key.rect.Contains(pos)) return key.note;
  return -1;
}

KeyRange LimitKeyRange(int first, int end) {
  const int width = std::clamp(end - first, kMinKeyRange, kMaxKeyRange);
  const int start = std::max(std::min(first, kFullRangeEndKey - width), kFullRangeFirstKey);
  return {start, start + width};
}
