/*
 * Turns the page rectangle and a few switches into the column edges that the VOICE page's sections
 * share, and splits a row into equal cells; it keeps no state.
 */
#include "editor/voice/voice_geometry.h"

#include <algorithm>

namespace editor {
namespace {

constexpr float kInset = 4, kGap = 3;
constexpr float kColumnA = 0.42f, kColumnB = 0.2f;
/// Column C's widest, beside a side strip.
constexpr float kColumnCWidth = 460;
/// A side strip narrower than this is not made.
constexpr float kMinSideStrip = 60;

}  // namespace

VoiceFrame VoiceFrameFor(const ui::Rect& page, const VoiceFrameOptions& options) {
  VoiceFrame f;
  f.options = options;
  f.L = page.left + kInset;
  f.T = page.top + kInset;
  f.R = page.right - kInset;
  f.B = page.bottom - kInset;
  f.W = f.R - f.L;
  f.H = f.B - f.T;
  const float natural = kColumnA * f.W + kGap + kColumnB * f.W + kGap + kColumnCWidth;
  // What is left beside three full-size columns, or 0 when they don't fit. With W = 2000, natural
  // is 840 + 3 + 400 + 3 + 460 = 1706 and slack 294; with W = 1000 it is 1086, so slack is 0 and
  // column C shrinks to 374.
  const float slack = f.R - std::min(f.R, f.L + natural);
  f.leftStrip = options.audioInShown && slack > kMinSideStrip;
  f.x0 = f.leftStrip ? f.L + slack : f.L;
  f.aRight = f.x0 + kColumnA * f.W;
  f.bRight = f.aRight + kGap + kColumnB * f.W;
  f.cLeft = f.bRight + kGap;
  const bool fullWidthC = options.hideRoutingRail && !f.leftStrip && !options.audioInShown && !options.showChakra;
  f.cRight = fullWidthC ? f.R : std::min(f.R, f.cLeft + kColumnCWidth);
  if (f.leftStrip)
    f.side = {f.L, f.T, f.L + slack - kGap, f.B};
  else if (f.R - f.cRight > kMinSideStrip)
    f.side = {f.cRight + kGap, f.T, f.R, f.B};
  return f;
}

ui::Rect RowCell(const ui::Rect& row, int count, int index) {
  // `count` must not be 0, since the width is divided by it.
  const float width = row.Width() / static_cast<float>(count);
  const float left = row.left + width * static_cast<float>(index);
  return {left, row.top, left + width, row.bottom};
}

}  // namespace editor
