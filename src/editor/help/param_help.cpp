#include "editor/help/param_help.h"

#include <array>

namespace editor {
namespace {

using HelpMap = std::array<const HelpEntry*, kNumParams>;

HelpMap BuildHelpMap() {
  HelpMap own{};
  for (const HelpEntry& entry : HelpEntries())
    if (IsParamId(entry.id)) own[entry.id] = &entry;
  // An alias shares only an entry of its own source; one whose source has none is left out.
  HelpMap map = own;
  for (const HelpAlias& alias : HelpAliases())
    if (IsParamId(alias.id) && IsParamId(alias.source) && !map[alias.id]) map[alias.id] = own[alias.source];
  return map;
}

}  // namespace

const HelpEntry* ParamHelpLookup(int param) {
  static const HelpMap map = BuildHelpMap();
  return IsParamId(param) ? map[param] : nullptr;
}

}  // namespace editor
