#pragma once

#include "ui/geometry.h"

namespace editor {

/// What decides the VOICE page's columns besides its rectangle.
struct VoiceFrameOptions {
  bool audioInShown = false;
  bool showChakra = false;
  bool hideRoutingRail = false;
};

/// The columns of the VOICE page: A and B hold the oscillators and the bands below them, C the envelopes above the
/// LFOs, and the side strip (left or right of them) the audio input, the chakra figure and the routing rail.
struct VoiceFrame {
  float L = 0, T = 0, R = 0, B = 0, W = 0, H = 0;
  float x0 = 0;  ///< left of column A
  float aRight = 0, bRight = 0, cLeft = 0, cRight = 0;
  VoiceFrameOptions options;
  bool leftStrip = false;
  /// The side strip; empty when there is no room for it.
  ui::Rect side;

  /// The oscillator area, the three bands below it, the envelope and the LFO parts of column C.
  ui::Rect Oscillators() const { return {x0, T, bRight, T + 311}; }
  ui::Rect Band1() const { return {x0, T + 317, bRight, T + 405}; }
  ui::Rect FilterBand() const { return {x0, T + 408, bRight, T + 592}; }
  ui::Rect Band3() const { return {x0, T + 595, bRight, B}; }
  ui::Rect Envelopes() const { return {cLeft, T, cRight, B - 370}; }
  ui::Rect Lfos() const { return {cLeft, B - 367, cRight, B}; }
};

VoiceFrame VoiceFrameFor(const ui::Rect& page, const VoiceFrameOptions& options);

/// Cell `index` of `count` equal cells across `row`.
ui::Rect RowCell(const ui::Rect& row, int count, int index);

}  // namespace editor
