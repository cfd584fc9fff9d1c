/*
 * Computes the rectangles of piano keys and finds the key under a point. LayOutKeys shares the
 * width among the white keys and lays black ones over them, while the strip functions give each
 * note the same width. Both layouts list the white keys first, so drawing in list order puts black
 * keys on top, and KeyAtPoint searches the black ones first to match.
 */
#include "editor/keys/key_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBlackKeyWidth = 0.65f;   // of a white key
constexpr float kBlackKeyOffset = 0.38f;  // left of the boundary, in white keys
constexpr float kBlackKeyDepth = 0.6f;    // of the height

}  // namespace

// Expects a note of 0 or more: -2 % 12 is -2 in C++, which would count as white.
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
      // With first = 12 and a unit of 10, note 13 has one white key before it and spans 6.2 to
      // 12.7, across the boundary at 10.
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

std::vector<PianoKey> LayOutStripKeys(const ui::Rect& bounds, float start, float width) {
  std::vector<PianoKey> keys, blacks;
  if (width <= 0 || bounds.Width() <= 0) return keys;
  // Rounds outwards to include keys cut by the edges: start 59.5 and width 2 give notes 59 to 62.
  // Note 62 lies wholly outside, gets a negative width and is skipped below.
  const int first = std::max(0, static_cast<int>(std::floor(start)));
  const int last = std::min(127, static_cast<int>(std::ceil(start + width)));
  for (int note = first; note <= last; ++note) {
    const float x0 = bounds.left + (static_cast<float>(note) - start) / width * bounds.Width();
    const float x1 = bounds.left + (static_cast<float>(note) + 1 - start) / width * bounds.Width();
    const ui::Rect rect{std::max(x0 + 0.5f, bounds.left), bounds.top, std::min(x1 - 0.5f, bounds.right), bounds.bottom};
    if (rect.Width() < 0.5f) continue;
    (IsBlackKey(note) ? blacks : keys).push_back({note, IsBlackKey(note), rect});
  }
  keys.insert(keys.end(), blacks.begin(), blacks.end());
  return keys;
}

int StripKeyAt(const ui::Rect& bounds, float start, float width, ui::Point pos) {
  if (!bounds.Contains(pos) || bounds.Width() <= 0) return -1;
  // Inverts the mapping of LayOutStripKeys without its half-pixel inset, so a point in the gap
  // between two keys still finds a note.
  const int note = static_cast<int>(std::floor((pos.x - bounds.left) / bounds.Width() * width + start));
  return note >= 0 && note <= 127 ? note : -1;
}

int KeyAtPoint(const std::vector<PianoKey>& keys, ui::Point pos) {
  for (const bool black : {true, false})
    for (const PianoKey& key : keys)
      if (key.black == black && key.rect.Contains(pos)) return key.note;
  return -1;
}

KeyRange LimitKeyRange(int first, int end) {
  // 100 to 110 is widened to 13 keys and moved down to 96 to 109. The widest range, 97, fits
  // exactly from 12 to 109.
  const int width = std::clamp(end - first, kMinKeyRange, kMaxKeyRange);
  const int start = std::max(std::min(first, kFullRangeEndKey - width), kFullRangeFirstKey);
  return {start, start + width};
}
