/*
 * `Links` is defined here because the header only forward-declares `EditorContext`.
 */
#include "editor/pages/section.h"

#include "editor/editor_context.h"

namespace editor {

PageLinks& Section::Links() const { return context_.Links(); }

}  // namespace editor
