#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/geometry.h"

namespace editor {

/// What the pad grid keeps across openings of the editor and across instances, in the "pads" preference: whether the
/// strip at the foot of the editor shows the pads or the keys, how many pads a bank has, the note of each of the 128
/// pad slots, and whether a click's height gives its velocity.
struct PadSettings {
  static constexpr int kSlots = 128;
  static constexpr int kFirstNote = 36;  // C2 on the first pad

  bool showPads = false;
  int padsPerBank = 16;  ///< 16 or 32
  std::array<int, kSlots> notes = DefaultNotes();
  bool velocityByHeight = true;

  int BankCount() const { return kSlots / padsPerBank; }
  bool operator==(const PadSettings&) const = default;

  /// Slot i plays (i + 36) mod 128.
  static constexpr std::array<int, kSlots> DefaultNotes() {
    std::array<int, kSlots> notes{};
    for (int i = 0; i < kSlots; ++i) notes[i] = (i + kFirstNote) % 128;
    return notes;
  }
};

/// The defaults for an empty text. Otherwise numbers split at ",": show pads, pads per bank (32, else 16), the 128
/// notes (held to 0..127; missing ones keep their default), and a last 0 for velocity that ignores the click's height.
PadSettings ParsePadSettings(std::string_view text);
/// Empty for the defaults, so that an untouched grid stores nothing.
std::string FormatPadSettings(const PadSettings& settings);

/// "A01" for the first pad of the first bank.
std::string PadName(int slot, int padsPerBank);

/// Where the pads lie in the grid's rectangle: the bank column at the left, then one row of 16 pads, or two rows with
/// pads 1 to 16 below and 17 to 32 above.
struct PadGeometry {
  static constexpr float kBankColumn = 30, kGap = 3, kRightRoom = 51;

  ui::Rect bounds;
  int padsPerBank = 16;

  ui::Rect BankColumn() const;
  ui::Rect Pad(int pad) const;
  /// The pad of the bank under the point, or -1.
  int PadAt(ui::Point at) const;
};

/// 40 at the pad's bottom edge, 100 at its middle and 127 at its top; 100 when the height does not count or the pad
/// is too low to tell.
int PadVelocityAt(const ui::Rect& pad, float y, bool byHeight);

}  // namespace editor
