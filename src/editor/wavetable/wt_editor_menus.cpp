/*
 * Opens the editor's menus, choice lists and the inline rename box. The layer menu sends most
 * entries through RunWtCommand, while the lists share ShowChoiceList, which applies the chosen row
 * and then calls FollowSession. These callbacks run after the opening method has returned, so they
 * capture values and reach the session through the editor.
 */
#include "editor/wavetable/wt_editor.h"

#include "editor/widgets/dropdown.h"
#include "plugin/wavetables/wt_commands.h"
#include "ui/dialogs/line_editor.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {

// Counted in bytes, so 14 letters of two bytes each already fill it.
constexpr std::size_t kMaxLayerNameBytes = 28;

}  // namespace

void KVWtEditor::ShowLayerMenu(ui::Point at) {
  if (!session_ || !session_->Selected()) return;
  WtEditSession& session = *session_;
  ui::Menu menu;
  // With always set, the entry stays enabled without asking WtCommandAvailable; otherwise it is
  // greyed out when the command cannot run as the menu opens.
  const auto add = [&](std::string text, WtCommand command, bool always) {
    menu.Add(std::move(text),
             [this, command] {
               RunWtCommand(command, *session_, {.strength = settings_.brushStrength});
               FollowSession();
             })
        .Enabled(always || WtCommandAvailable(command, session));
  };
  add("Duplicate Layer", WtCommand::DuplicateLayer, false);
  menu.Add("Rename Layer...", [this] { BeginRename(session_->SelectedLayer()); });
  const ui::Rect blend{Bounds().right - 300, Bounds().top + 130, Bounds().right - 188, Bounds().top + 150};
  menu.Add("Blend Mode...", [this, blend] { OpenBlendList(blend); });
  // The label is worked out from the session, as it depends on the layer's present state.
  add(WtCommandText(WtCommand::ToggleLock, session), WtCommand::ToggleLock, true);
  add(WtCommandText(WtCommand::ToggleVisible, session), WtCommand::ToggleVisible, true);
  add("Move Up", WtCommand::MoveLayerUp, false);
  add("Move Down", WtCommand::MoveLayerDown, false);
  add("Merge Down", WtCommand::MergeDown, true);
  add("Merge Visible", WtCommand::MergeVisible, false);
  add("Flatten", WtCommand::Flatten, true);
  add("Delete Layer", WtCommand::DeleteLayer, true);
  ui::ShowMenu(*this, std::move(menu), at);
}

void KVWtEditor::BeginRename(int layer) {
  if (!session_ || layer < 0 || layer >= static_cast<int>(session_->Layers().size())) return;
  // Rows run against the layer order, with the highest layer on top: of 4 layers, layer 3 is in
  // row 0 and layer 0 in row 3.
  const int row = static_cast<int>(session_->Layers().size()) - 1 - layer;
  // Each row is 18 high, so row 3 starts 50 + 106 + 54 = 210 below the editor's top. This must
  // agree with where the layer list is drawn, or the box misses its row.
  const float top = Bounds().top + 50 + 106 + 18.0f * static_cast<float>(row);
  // The id is kept instead of the index, since an index may name another layer by the time of the
  // commit.
  const int id = session_->Layers()[static_cast<std::size_t>(layer)].id;
  ui::EditLine(*this, {.box = {Bounds().right - 260, top - 2, Bounds().right - 90, top + 19},
                       .text = LayerDisplayName(session_->Layers()[static_cast<std::size_t>(layer)]),
                       .onCommit =
                           [this, id](const std::string& text) {
                             // The layer may have moved while its name was typed.
                             const std::vector<WtLayer>& layers = session_->Layers();
                             // If the layer has been deleted meanwhile, no id matches and nothing
                             // is renamed.
                             for (std::size_t i = 0; i < layers.size(); ++i)
                               if (layers[i].id == id) session_->RenameLayer(static_cast<int>(i), text);
                             FollowSession();
                           },
                       .maxBytes = kMaxLayerNameBytes,
                       .textSize = 10,
                       .rightClickCommits = true});
}

void KVWtEditor::OpenBlendList(const ui::Rect& anchor) {
  // The check comes before Selected() is dereferenced below; a refusal opens no list.
  if (!session_ || !session_->CheckLayerEditable(false)) return FollowSession();
  std::vector<std::string> labels;
  // Labels are made in enum order, so the row chosen can be cast straight back to LayerBlend.
  for (int i = 0; i < kLayerBlendCount; ++i) labels.emplace_back(LayerBlendName(static_cast<LayerBlend>(i)));
  ShowChoiceList(anchor, std::move(labels), static_cast<int>(session_->Selected()->blend),
                 [this](int row) { session_->SetLayerBlend(static_cast<LayerBlend>(row)); });
}

// Anything that choose captures must outlive this call, because it is moved into the dropdown and
// runs when a row is picked.
void KVWtEditor::ShowChoiceList(const ui::Rect& anchor, std::vector<std::string> labels, int current,
                                std::function<void(int)> choose) {
  DropdownList::Open(Context(), {.anchor = anchor,
                                 .labels = std::move(labels),
                                 .current = current,
                                 .choose = [this, choose = std::move(choose)](int row) {
                                   // The change comes first, so that FollowSession sees it;
                                   // callers need not call it themselves.
                                   choose(row);
                                   FollowSession();
                                 }});
}

void KVWtEditor::ShowRangeModeList(const ui::Rect& anchor) {
  if (!session_) return;
  // The labels follow the order of FrameRangeMode, because the mode is cast to a row and the row
  // back to a mode.
  ShowChoiceList(anchor, {"All", "Inside", "Outside", "Selected"}, static_cast<int>(session_->Scope().mode),
                 [this](int row) { session_->Scope().mode = static_cast<FrameRangeMode>(row); });
}

}  // namespace editor
