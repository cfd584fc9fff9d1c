/*
 * Shared building blocks for the pages: column cells, buttons bound to a session command, and the
 * height of each page.
 */
#include "editor/wavetable/wt_pages.h"

#include "plugin/wavetables/wt_commands.h"

namespace editor {

ui::Rect ColumnThird(const WtPageContext& page, float top, float bottom, int index) {
  return RowCell(page.ColumnLeft(), page.ColumnRight(), top, bottom, 3, index, 4);
}

WtRegion CommandButton(const WtPageContext& page, WtCommand command, const ui::Rect& rect, std::string_view help) {
  WtEditSession& session = page.session;
  const float strength = page.settings.brushStrength;
  // An unavailable command with a refusal notice stays enabled but dimmed, so a click still
  // reaches RunWtCommand. Without a notice it is disabled as well.
  const bool available = WtCommandAvailable(command, session);
  // A command that can say why it is refused takes the click while it is dimmed, and says it.
  const bool explains = WtCommandRowOf(command).refusal != WtNotice::None;
  // The strength is copied when the button is built, while the session is held by reference and
  // must outlive the region.
  WtRegion region{rect,
                  WtCommandText(command, session),
                  help,
                  [&session, command, strength] { RunWtCommand(command, session, {.strength = strength}); },
                  WtRegionLook::Button,
                  false,
                  available || explains};
  region.dimmed = !available;
  return region;
}

// Sculpt is served by the default case, so a new page needs its own case or it gets Sculpt's
// height.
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
