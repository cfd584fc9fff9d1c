#include "editor/wavetable/wt_pages.h"

#include "plugin/wavetables/wt_commands.h"

namespace editor {

ui::Rect ColumnThird(const WtPageContext& page, float top, float bottom, int index) {
  return RowCell(page.ColumnLeft(), page.ColumnRight(), top, bottom, 3, index, 4);
}

WtRegion CommandButton(const WtPageContext& page, WtCommand command, const ui::Rect& rect, std::string_view help) {
  WtEditSession& session = page.session;
  const float strength = page.settings.brushStrength;
  return {rect,
          WtCommandText(command, session),
          help,
          [&session, command, strength] { RunWtCommand(command, session, {.strength = strength}); },
          WtRegionLook::Button,
          false,
          WtCommandAvailable(command, session)};
}

float PageHeight(WtEditorPage page) {
  switch (page) {
    case WtEditorPage::Generate: return WtGeneratePage::kHeight;
    case WtEditorPage::Harmonics: return WtHarmonicsPage::kHeight;
    case WtEditorPage::Layers: return WtLayersPage::kHeight;
    case WtEditorPage::Image: return WtImagePage::kHeight;
    default: return WtSculptPage::kHeight;
  }
}

}  // namespace editor
