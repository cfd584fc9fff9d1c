#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

enum class Font { Regular, Bold };
enum class Align { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

/// For example `{12, kWhite}` or `{10, color, Align::Left, VAlign::Top}`.
struct TextStyle {
  float size = 12;  // height of a line, ascender to descender, in scene units
  Color color = kWhite;
  Align align = Align::Centre;
  VAlign valign = VAlign::Middle;
  Font font = Font::Regular;
  bool fixedSize = false;  // not enlarged when the user asks for large labels
};

// Measuring needs no window, and gives the same widths at every scale.

float TextWidth(std::string_view text, float size, Font font = Font::Regular);
/// `text`, or as much of it as fits into `width` with an ellipsis at its end.
std::string Ellipsized(std::string_view text, float width, float size, Font font = Font::Regular);
/// `text`, or as much of its end as fits into `width` behind an ellipsis: for paths and searches, whose end tells most.
std::string EllipsizedAtStart(std::string_view text, float width, float size, Font font = Font::Regular);
/// Breaks at line feeds, then at spaces, and inside a word only where that word alone is too wide.
std::vector<std::string> WrapText(std::string_view text, float width, float size, Font font = Font::Regular);
/// The size at which text is drawn into a box of `boxWidth` while large labels are on: small text grows by up to 15 %.
float EnlargedTextSize(std::string_view text, const TextStyle& style, float boxWidth);
/// The same, grown no further than its line, ascender to descender, stays inside the box and inside what is `visible`
/// of it, so that a larger label is never cut where the label at its own size is whole.
float EnlargedTextSize(std::string_view text, const TextStyle& style, const Rect& box, const Rect& visible);

}  // namespace ui
