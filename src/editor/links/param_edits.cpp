/*
 * Reads and changes parameters for page code, converting between plain and normalised values
 * through the facts. An id that the facts do not know reads as 0 and drops writes before they
 * reach the host.
 */
#include "editor/links/param_edits.h"

#include <cmath>

#include "editor/editor_context.h"
#include "ui/param_host.h"

namespace editor {

double ParamEdits::Plain(ParamId id) const {
  if (!facts_.Exists(id)) return 0;
  return facts_.ToPlain(id, host_.Value(id));
}

double ParamEdits::Normalized(ParamId id) const { return facts_.Exists(id) ? host_.Value(id) : 0; }

// Rounds to the nearest index: a conversion that yields 2.9999 gives 3, where a bare cast would
// give 2.
int ParamEdits::Index(ParamId id) const { return static_cast<int>(std::lround(Plain(id))); }

void ParamEdits::SetPlain(ParamId id, double plain) {
  if (facts_.Exists(id)) SetNormalized(id, facts_.ToNormalized(id, plain));
}

// Opens and closes its own gesture, so a drag between Begin and End calls ChangeNormalized
// instead.
void ParamEdits::SetNormalized(ParamId id, double normalized) {
  if (!facts_.Exists(id)) return;
  host_.BeginEdit(id);
  host_.Edit(id, normalized);
  host_.EndEdit(id);
}

void ParamEdits::ResetToDefault(ParamId id) {
  if (facts_.Exists(id)) SetNormalized(id, host_.DefaultValue(id));
}

void ParamEdits::Begin(ParamId id) {
  if (facts_.Exists(id)) host_.BeginEdit(id);
}

void ParamEdits::ChangeNormalized(ParamId id, double normalized) {
  if (facts_.Exists(id)) host_.Edit(id, normalized);
}

void ParamEdits::End(ParamId id) {
  if (facts_.Exists(id)) host_.EndEdit(id);
}

}  // namespace editor
