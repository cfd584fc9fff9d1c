#pragma once

#include "editor/editor_context.h"
#include "ui/canvas.h"

namespace editor {

/// The small picture of a drop-down row: a badge ring with a figure of what the row stands for (a sine for "Sine", a
/// falling response for "LP"...). Kind 0 and below draw nothing; kinds without a figure draw the ring alone. A kind
/// with an icon in the context draws that icon.
void DrawItemGlyph(ui::Canvas& canvas, const EditorContext& context, const ui::Rect& box, bool highlighted, int kind);

/// Whether a kind has a figure of its own.
bool GlyphHasFigure(int kind);

}  // namespace editor
