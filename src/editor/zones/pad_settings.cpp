/*
 * Turns the pad settings into comma-separated text and back, and works out the pads' names,
 * rectangles and click velocities. Parsing and formatting must agree on the order of the fields.
 */
#include "editor/zones/pad_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace editor {
namespace {

constexpr int kFixedVelocity = 100;

long ReadInteger(std::string_view piece) {
  const std::string text(piece);
  return std::strtol(text.c_str(), nullptr, 10);  // anything unreadable reads 0
}

}  // namespace

PadSettings ParsePadSettings(std::string_view text) {
  PadSettings settings;
  if (text.empty()) return settings;
  std::vector<long> values;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    values.push_back(ReadInteger(text.substr(start, comma == text.npos ? text.npos : comma - start)));
    if (comma == text.npos) break;
    start = comma + 1;
  }
  // An empty piece still adds a 0, so there is at least one value here.
  settings.showPads = values[0] != 0;
  if (values.size() > 1) settings.padsPerBank = values[1] == 32 ? 32 : 16;
  for (size_t slot = 0; slot < PadSettings::kSlots && slot + 2 < values.size(); ++slot)
    settings.notes[slot] = static_cast<int>(std::clamp(values[slot + 2], 0L, 127L));
  if (values.size() > PadSettings::kSlots + 2) settings.velocityByHeight = values[PadSettings::kSlots + 2] != 0;
  return settings;
}

std::string FormatPadSettings(const PadSettings& settings) {
  if (settings == PadSettings{}) return {};
  std::string text = std::to_string(settings.showPads ? 1 : 0) + "," + std::to_string(settings.padsPerBank);
  for (const int note : settings.notes) text += "," + std::to_string(note);
  // Written only when off; parsing takes a missing value as on.
  if (!settings.velocityByHeight) text += ",0";
  return text;
}

std::string PadName(int slot, int padsPerBank) {
  char name[24];
  // Slot 17 is "B02" with 16 pads per bank and "A18" with 32.
  std::snprintf(name, sizeof name, "%c%02d", 'A' + slot / padsPerBank, slot % padsPerBank + 1);
  return name;
}

ui::Rect PadGeometry::BankColumn() const {
  return {bounds.left + kGap, bounds.top + kGap, bounds.left + kBankColumn, bounds.bottom - kGap};
}

ui::Rect PadGeometry::Pad(int pad) const {
  const int rows = padsPerBank / 16;
  // The right room of 51 is 17 gaps of 3: one before the pads, 15 between them and one after.
  const float w = (bounds.Width() - kBankColumn - kRightRoom) / 16;
  const float h = rows == 1 ? bounds.Height() - 2 * kGap : (bounds.Height() - 3 * kGap) / 2;
  const int column = pad % 16, row = pad / 16;
  const float x = bounds.left + kBankColumn + kGap + (w + kGap) * column;
  // Rows count upwards from the bottom edge.
  const float bottom = bounds.bottom - kGap - (h + kGap) * row;
  return {x, bottom - h, x + w, bottom};
}

int PadGeometry::PadAt(ui::Point at) const {
  for (int pad = 0; pad < padsPerBank; ++pad)
    if (Pad(pad).Contains(at)) return pad;
  return -1;
}

int PadVelocityAt(const ui::Rect& pad, float y, bool byHeight) {
  if (!byHeight || pad.Height() < 2) return kFixedVelocity;
  const float t = std::max(0.0f, (pad.bottom - y) / pad.Height());
  if (t > 1) return 127;
  // Steeper in the lower half: a quarter up gives 70, three quarters 113.5, rounded to 114.
  const float velocity = t < 0.5f ? 40 + 120 * t : 100 + 54 * (t - 0.5f);
  return std::clamp(static_cast<int>(std::lround(velocity)), 1, 127);
}

}  // namespace editor
