#include "ui/text.h"

#include "base/text.h"
#include "ui/typeface.h"

namespace ui {
namespace {

constexpr std::string_view kEllipsis = "…";

// The length in bytes of the longest start of `text` that is no wider than `width`.
size_t BytesThatFit(std::string_view text, float width, float size, Font font) {
  GlyphRun run(text, font);
  size_t bytes = 0;
  while (run.Next() && run.Width() * size <= width) bytes = run.BytesRead();
  return bytes;
}

size_t FirstCharacterBytes(std::string_view text) {
  GlyphRun run(text, Font::Regular);
  run.Next();
  return run.BytesRead();
}

// Breaks at the last space that fits. A word wider than the whole line is broken where the line is full rather than
// left to run past its box.
void WrapParagraph(std::string_view text, float width, float size, Font font, std::vector<std::string>& lines) {
  do {
    size_t end = std::max(BytesThatFit(text, width, size, font), FirstCharacterBytes(text));
    const size_t space = text.rfind(' ', end);
    if (end < text.size() && space != text.npos && space > 0) end = space;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(text.find_first_not_of(' ', end), text.size()));
  } while (!text.empty());
}

}  // namespace

float TextWidth(std::string_view text, float size, Font font) {
  GlyphRun run(text, font);
  while (run.Next()) continue;
  return run.Width() * size;
}

std::string Ellipsized(std::string_view text, float width, float size, Font font) {
  if (TextWidth(text, size, font) <= width) return std::string(text);
  const size_t kept = BytesThatFit(text, width - TextWidth(kEllipsis, size, font), size, font);
  return std::string(text.substr(0, kept)).append(kEllipsis);
}

std::string EllipsizedAtStart(std::string_view text, float width, float size, Font font) {
  if (TextWidth(text, size, font) <= width) return std::string(text);
  const float room = width - TextWidth(kEllipsis, size, font);
  // The widths of the ends fall as their start moves right: the first start whose end fits, by halving.
  std::vector<size_t> starts;
  for (size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  size_t low = 0, high = starts.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (TextWidth(text.substr(starts[middle]), size, font) <= room)
      high = middle;
    else
      low = middle + 1;
  }
  return std::string(kEllipsis).append(low < starts.size() ? text.substr(starts[low]) : std::string_view());
}

std::vector<std::string> WrapText(std::string_view text, float width, float size, Font font) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    WrapParagraph(text.substr(0, end), width, size, font, lines);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

float EnlargedTextSize(std::string_view text, const TextStyle& style, float boxWidth) {
  constexpr float kLargestSmallText = 11.5f, kMaxGrowth = 1.15f, kMargin = 2;
  if (style.fixedSize || style.size > kLargestSmallText) return style.size;
  const float width = TextWidth(text, style.size, style.font);
  if (boxWidth <= 0 || width <= 0) return style.size * kMaxGrowth;
  return style.size * std::clamp((boxWidth - kMargin) / width, 1.0f, kMaxGrowth);
}

float EnlargedTextSize(std::string_view text, const TextStyle& style, const Rect& box, const Rect& visible) {
  // As wide as the part of the box that shows, where the box has a width at all.
  const float shownWidth = std::min(box.right, visible.right) - std::max(box.left, visible.left);
  const float wide = EnlargedTextSize(text, style, box.Width() > 0 ? std::max(shownWidth, 0.0f) : box.Width());
  if (wide <= style.size) return wide;
  // The line keeps its anchor: its top, middle or bottom at the box's.
  const float down = style.valign == VAlign::Top ? 0 : style.valign == VAlign::Middle ? 0.5f : 1;
  const float anchor = box.top + down * box.Height();
  const float top = std::max(box.top, visible.top), bottom = std::min(box.bottom, visible.bottom);
  float room = wide;
  if (down > 0) room = std::min(room, (anchor - top) / down);
  if (down < 1) room = std::min(room, (bottom - anchor) / (1 - down));
  return std::max(style.size, room);
}

}  // namespace ui
