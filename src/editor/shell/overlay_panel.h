#pragma once

#include <string>
#include <string_view>

#include "editor/theme/palette.h"
#include "ui/canvas.h"

// The common look of the about and preferences panels.

/// A rounded panel with a lit band along its top.
void DrawOverlayPanel(ui::Canvas& canvas, const editor::Palette& palette, const ui::Rect& panel);
/// Where such a panel hides all beneath it: between its round corners, out to its sides; nothing where a skin makes
/// its ground translucent.
ui::Rect OverlayPanelOpaqueArea(const editor::Palette& palette, const ui::Rect& panel);
/// A filled and framed box with its title, upper-cased, in a caption astride its top edge.
void DrawSectionBox(ui::Canvas& canvas, const ui::Rect& box, std::string_view title, ui::Color accent,
                    ui::Color background);
/// Where a section box's caption lies for a title of that width: the caption's box, the marker at its left end, and
/// the text.
struct SectionCaption {
  ui::Rect box, marker, text;
};
SectionCaption LayOutSectionCaption(const ui::Rect& box, float titleWidth);
/// The title as a section box shows it: upper-cased, and at most 27 characters long.
std::string SectionTitle(std::string_view title);
/// A rounded box with a centred text, lighter while hovered.
void DrawLabelBox(ui::Canvas& canvas, const editor::Palette& palette, const ui::Rect& box, std::string_view text,
                  bool hovered, float textSize);
