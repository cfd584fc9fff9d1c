/*
 * Chooses a control's tooltip by trying one source after another and returning at the first that
 * settles the matter, which may also be the answer that there is none.
 */
#include "editor/help/tooltip_text.h"

#include "editor/widgets/multi_check.h"

namespace editor {
namespace {

std::optional<TooltipText> FromHelp(const ParamFacts& params, int param) {
  if (param == ui::kNoParam) return std::nullopt;
  auto help = params.HelpFor(param);
  if (!help) return std::nullopt;
  return TooltipText{std::move(help->title), std::move(help->text), help->category};
}

std::optional<TooltipText> FromCheckItems(const EditorContext& context, const MultiCheck& check) {
  const std::vector<CheckItem>& items = check.Items();
  if (items.empty()) return std::nullopt;
  // The first item that is on decides alone: if it has no help, the result is empty and the first
  // item isn't tried.
  for (const CheckItem& item : items)
    if (IsCheckItemOn(context, item)) return FromHelp(context.Params(), item.param);
  return FromHelp(context.Params(), items.front().param);
}

}  // namespace

std::optional<TooltipText> ResolveTooltip(const EditorContext& context, const ui::Control* control) {
  if (!control || control->IsHidden()) return std::nullopt;
  const ParamFacts& params = context.Params();
  // A control without values counts as unbound, so its Param() isn't asked.
  const int param = control->ValueCount() > 0 ? control->Param() : ui::kNoParam;
  if (auto help = FromHelp(params, param)) return help;

  const std::string& own = control->Tooltip();
  if (param != ui::kNoParam && params.Exists(param)) {
    // This ends the search for a multi-check too, so its items are consulted only when it has no
    // existing parameter itself.
    if (own.empty()) return std::nullopt;
    return TooltipText{params.Name(param), own, 0};
  }
  if (!own.empty()) return TooltipText{"Info", own, 0};
  if (const auto* check = dynamic_cast<const MultiCheck*>(control)) return FromCheckItems(context, *check);
  return std::nullopt;
}

}  // namespace editor
