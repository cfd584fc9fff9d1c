/*
 * Draws one line of text across the control's bounds, with the text, colour and size stored at
 * construction.
 */
#include "editor/voice/heading.h"

#include <utility>

#include "ui/canvas.h"

namespace editor {

Heading::Heading(EditorContext& context, std::string text, ui::Color colour, float size)
    : Decoration(context, {}), text_(std::move(text)), colour_(colour), size_(size) {}

void Heading::Draw(ui::Canvas& canvas) const {
  canvas.Text(text_, Bounds(), {.size = size_, .color = colour_, .align = ui::Align::Left});
}

}  // namespace editor
