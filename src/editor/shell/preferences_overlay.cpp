/*
 * Draws a modal panel of library folders with a theme button, and turns clicks on it into changed
 * preferences. Small helpers derive each rectangle from PanelRect, and drawing, hovering and
 * clicking share them, so a button responds where it is painted. OnMouseDown passes a folder click
 * to Browse, whose callback stores the answer. Draw reads the preferences each time, so marking
 * the overlay dirty is enough to show a change.
 */
#include "editor/shell/preferences_overlay.h"

#include "editor/shell/overlay_panel.h"
#include "editor/skins/skin_store.h"
#include "files/library/preferences.h"
#include "files/library/user_data_folder.h"
#include "ui/dialogs/choosers.h"

namespace {

// Holds a reference, not a copy, so the preference object must outlive the table.
struct FolderRow {
  const char* label;
  const FolderPreference& folder;
};

// The index here is the row number that RowAt returns and that Browse and Draw take. The count
// must equal kFolderRows: an extra entry does not compile, nor does a missing one, as its
// reference would be unbound.
const FolderRow kFolders[PreferencesOverlay::kFolderRows] = {
    {"Program Presets (.kvxp)", preference::kPresets},
    {"FX Presets (.kvfxp)", preference::kFxPresets},
    {"Sampler Presets (.kvp)", preference::kSamplerPresets},
    {"Matrix Presets (.kvmx)", preference::kMatrixPresets},
    {"LFO Shapes (.svg)", preference::kLfoShapes},
    {"ENV Shapes (.svg)", preference::kEnvShapes},
    {"Sampler Library", preference::kSampler},
    {"Sampler IRs (.wav)", preference::kSamplerIrs},
    {"Arpeggiator Patterns", preference::kFxArp},
    {"Wavetables (.wav / .wt)", preference::kWavetables},
    {"Tuning (.scl / .tun)", preference::kTuning},
};

// Measured from the panel's top. The eleventh row starts at 92 + 54 * 10 = 632 and its field ends
// at 680, inside the panel's height of 726. A twelfth would end at 734, so another row needs a
// taller panel or a smaller pitch.
constexpr float kFirstRow = 92, kRowPitch = 54;

}  // namespace

PreferencesOverlay::PreferencesOverlay(editor::EditorContext& context, const ui::Rect& bounds, ModalOverlays& overlays,
                                       Preferences& preferences)
    : ModalOverlay(context, bounds, overlays), preferences_(preferences) {}

float PreferencesOverlay::RowTop(int row) const { return PanelRect().top + kFirstRow + kRowPitch * row; }

// Row 0's button spans 112 to 140 below the panel's top and row 1's begins at 166. The gap of 26
// belongs to no row.
ui::Rect PreferencesOverlay::BrowseRect(int row) const {
  const ui::Rect panel = PanelRect();
  return {panel.right - 124, RowTop(row) + 20, panel.right - 28, RowTop(row) + 48};
}

// Starts 10 below the close button and ends 8 above the folder box, so it overlaps no other button
// and the order of the hit tests among them does not matter.
ui::Rect PreferencesOverlay::ThemeRect() const {
  const ui::Rect panel = PanelRect();
  return {panel.right - 190, panel.top + 44, panel.right - 34, panel.top + 68};
}

ui::Rect PreferencesOverlay::CloseRect() const {
  const ui::Rect panel = PanelRect();
  return {panel.right - 34, panel.top + 10, panel.right - 10, panel.top + 34};
}

// Only the button counts as the row, not its label or path field; -1 means none.
int PreferencesOverlay::RowAt(ui::Point pos) const {
  for (int row = 0; row < kFolderRows; ++row)
    if (BrowseRect(row).Contains(pos)) return row;
  return -1;
}

void PreferencesOverlay::Browse(int row) {
  // The callback below captures this reference, which stands for the preference object itself and
  // not for a local, so it still holds after Browse has returned. The callback also uses the
  // overlay, which must be alive when it runs.
  const FolderPreference& folder = kFolders[row].folder;
  ui::ChooseFolder(*this, {.title = kFolders[row].label, .folder = preferences_.GetLibraryFolderPath(folder)},
                   [this, &folder](const std::string& path) {
                     // An empty path leaves the stored folder as it was.
                     if (path.empty()) return;
                     (void)preferences_.Set(folder, path);
                     SetDirty();
                   });
}

void PreferencesOverlay::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  // Tested first, so a left click outside the panel closes it before any button is considered.
  // Other mouse buttons do nothing, even out there.
  if (!PanelRect().Contains(event.pos)) return Close();
  if (const int row = RowAt(event.pos); row >= 0) return Browse(row);
  // Each click moves to the next theme and wraps after the last: with three themes, 0, 1, 2 and
  // then 0 again.
  if (ThemeRect().Contains(event.pos)) {
    // As the main menu's theme entries do, so that a built-in skin does not hide the theme named here.
    editor::ChooseTheme(preferences_, (preferences_.Get(preference::kTheme) + 1) % editor::kThemeCount);
    return SetDirty();
  }
  // A click on a bare part of the panel ends here without effect and leaves it open.
  if (CloseRect().Contains(event.pos)) Close();
}

void PreferencesOverlay::OnMouseOver(const ui::MouseEvent& event) {
  const int row = RowAt(event.pos);
  const bool theme = ThemeRect().Contains(event.pos);
  // Repaints only when the highlight changes, not at each movement of the pointer.
  if (row == hoveredRow_ && theme == themeHovered_) return;
  hoveredRow_ = row;
  themeHovered_ = theme;
  SetDirty();
}

void PreferencesOverlay::OnMouseOut() {
  if (hoveredRow_ == -1) return;
  hoveredRow_ = -1;
  SetDirty();
}

void PreferencesOverlay::Draw(ui::Canvas& canvas) const {
  using ui::Align, ui::VAlign;
  // Painted from back to front: the shade over the whole overlay, the panel, the folder box, then
  // the rows. The box must precede the rows, which lie inside it.
  canvas.FillRect(Bounds(), Pal(editor::Col::OverlayShade));
  const ui::Rect panel = PanelRect();
  DrawOverlayPanel(canvas, Pal(), panel);
  const float left = panel.left + 24, right = panel.right - 24;
  canvas.Text("Preferences", {left, panel.top + 16, right, panel.top + 42}, {22, Pal(editor::Col::Text9), Align::Left});
  canvas.Text("Default folders for every Save / Load. Stored under Documents\\Ostralune.",
              {left, panel.top + 44, right, panel.top + 62}, {12.5f, Pal(editor::Col::Text10), Align::Left});
  canvas.Text("\u00D7", CloseRect(), {18, ui::Rgb(150, 220, 255)});
  DrawSectionBox(canvas, {panel.left + 14, panel.top + 76, panel.right - 14, panel.bottom - 30}, "Folders",
                 Pal(editor::Col::Highlight0), Pal(editor::Col::Button0));
  for (int row = 0; row < kFolderRows; ++row) {
    const float top = RowTop(row);
    canvas.Text(kFolders[row].label, {panel.left + 28, top, panel.left + 348, top + 17},
                {13, Pal(editor::Col::Text10), Align::Left});
    // Ends 8 before the Browse button: in the panel's width of 700 the field spans 28 to 568 and
    // the button 576 to 672.
    const ui::Rect field(panel.left + 28, top + 19, panel.right - 132, top + 48);
    canvas.FillRoundRect(field, 4, Pal(editor::Col::Button0));
    canvas.StrokeRoundRect(field, 4, Pal(editor::Col::MenuField), 1);
    canvas.Text(ShortenPathForDisplay(preferences_.Get(kFolders[row].folder)), field.Inset(8, 0),
                {12, ui::Rgb(222, 226, 234), Align::Left});
    DrawLabelBox(canvas, Pal(), BrowseRect(row), "Browse\u2026", row == hoveredRow_, 12);
  }
  DrawLabelBox(canvas, Pal(), ThemeRect(),
               "Theme: " + std::string(editor::ThemeName(preferences_.Get(preference::kTheme))), themeHovered_, 12);
  canvas.Text("Click outside to close", {panel.left, panel.bottom - 24, panel.right, panel.bottom - 10},
              {11, Pal(editor::Col::Text11)});
}
