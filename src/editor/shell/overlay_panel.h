#pragma once

#include <string>
#include <string_view>

#include "editor/theme/palette.h"
#include "ui/canvas.h"

// The common look of the about and preferences panels.

/// A rounded panel with a lit band along its top.
void DrawOverlayPanel(ui::Canvas& canvas, const editor::Palette& palette, const ui::Rect& panel);
/// A filled box with its title, upper-cased, on a tab on its top edge.
void DrawSectionBox(ui::Canvas& canvas, const ui::Rect& box, std::string_view title, ui::Color accent,
                    ui::Color background);
/// The title as a section box shows it: upper-cased, and at most 27 characters long.
std::string SectionTitle(std::string_view title);
/// A rounded box with a centred text, lighter while hovered.
void DrawLabelBox(ui::Canvas& canvas, const editor::Palette& palette, const ui::Rect& box, std::string_view text,
                  bool hovered, float textSize);
