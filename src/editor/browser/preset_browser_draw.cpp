/*
 * Paints the preset browser from `state_`, `rows_`, `banks_`, `categories_` and `hover_`, changing
 * none of them. `Draw` works out the layout once from the bounds, then paints from back to front:
 * the shade and shadow, the card, the header, side, list and footer, and last the save form when
 * it is open. It leaves out what opaque grounds will cover and the parts that the repaint does not
 * touch. Colours come from the skin or the palette at each draw, so what may be left out depends
 * on whether those colours are opaque.
 */
#include <algorithm>

#include "editor/browser/preset_browser.h"
#include "plugin/ostralune.h"

namespace editor {
namespace {

// Both radii also decide how much counts as hidden: `OpaqueArea` and `InsideGround` inset by them,
// so a larger corner shrinks the area that is taken as covered.
constexpr float kCardRadius = 10, kBoxRadius = 5;
constexpr const char* kStarOn = "\u2605";
constexpr const char* kStarOff = "\u2606";

ui::TextStyle LeftText(float size, ui::Color color, ui::Font font = ui::Font::Regular) {
  return {size, color, ui::Align::Left, ui::VAlign::Middle, font};
}

// Shortens the text to the width that the insets leave, 4 on the left and 8 on the right: in a
// cell 100 wide it gets 88. The 12 must stay the sum of the two insets, or the text is cut too
// early or runs into the next cell.
void CellText(ui::Canvas& canvas, std::string_view text, const ui::Rect& cell, float size, ui::Color color,
              ui::Font font = ui::Font::Regular) {
  const float width = cell.Width() - 12;
  canvas.Text(ui::Ellipsized(text, width, size, font), cell.Inset(4, 0, 8, 0), LeftText(size, color, font));
}

// Inside the list's or the side's rounded box, clear of its corners and of its outline's soft edge, its ground hides
// all beneath it when it is opaque.
bool InsideGround(const ui::Rect& box, const ui::Rect& clip, ui::Color ground) {
  // With a radius of 5, the box loses 2 at each side and 7 at top and bottom. A repaint that
  // reaches into that margin needs the card beneath it drawn as well.
  return ground.a == 255 && box.Inset(2, kBoxRadius + 2).Contains(clip);
}

}  // namespace

ui::Color KVPresetBrowser::CardColor() const { return Skin(SkinRole::Panel, Themed(ui::Rgb(26, 29, 36))); }

// Between its round corners the card is opaque out to its sides, whose whole pixels it fills: where the pages' side
// panels lie beneath them, what those change does not show.
ui::Rect KVPresetBrowser::OpaqueArea() const {
  // Takes 10 off the top and bottom and nothing off the sides. A skin with a translucent panel
  // gives an empty rectangle, so that nothing beneath the card is left out, neither by `Draw` nor
  // by a caller.
  return CardColor().a == 255 ? Layout().card.Inset(0, kCardRadius) : ui::Rect();
}

void KVPresetBrowser::Draw(ui::Canvas& canvas) const {
  const PresetBrowserLayout layout = Layout();
  // A repaint of the rows alone, as a scroll or a new selection makes, draws the rows alone.
  const ui::Rect clip = canvas.ClipRect();
  // Returning here skips the card, which the ground hides throughout the clip. While the save form
  // is open this does not hold, since its shade and box lie over both lists and have to be painted
  // again after them.
  if (!state_.saving && InsideGround(layout.list, clip, ListGround())) return DrawList(canvas, layout);
  if (!state_.saving && InsideGround(layout.side, clip, ListGround())) return DrawSide(canvas, layout);
  const ui::Color highlight = Pal(Col::Highlight0);
  // The shade and the card's shadow show only around the card's opaque middle, and the card only around the opaque
  // grounds of its two lists.
  // Wider than what is drawn, so that the clips add no edge of their own there.
  const ui::Rect around = Bounds().Inset(-2);
  // When the card is translucent `OpaqueArea` is empty, so the shade and shadow are painted under
  // all of it and show through.
  canvas.DrawAround(around, {OpaqueArea()}, [&] {
    canvas.FillRect(Bounds(), Pal(Col::OverlayShade));
    canvas.Shadow(layout.card, kCardRadius, 22, ui::kBlack.WithAlpha(150));
  });
  const bool groundHides = ListGround().a == 255;
  // An empty rectangle excludes nothing: under a translucent list ground the card is filled there
  // too. The inset is the one of `InsideGround`, so that both agree on what the ground covers.
  const auto hiddenByGround = [&](const ui::Rect& box) {
    return groundHides ? box.Inset(2, kBoxRadius + 2) : ui::Rect();
  };
  canvas.DrawAround(around, {hiddenByGround(layout.side), hiddenByGround(layout.list)},
                    [&] { canvas.FillOpaqueRoundRect(layout.card, kCardRadius, CardColor()); });
  // A sheen that fades out over the top of the card. It lies 2 inside the card's edge, hence the
  // corner radius that is smaller by 2.
  const ui::Rect band = layout.card.TopStrip(44).Inset(2, 2, 2, 0);
  canvas.FillRoundRect(band, {kCardRadius - 2, kCardRadius - 2, 0, 0},
                       ui::Paint::Vertical(band, highlight.WithAlpha(30), highlight.WithAlpha(0)));
  canvas.StrokeRoundRect(layout.card, kCardRadius, highlight.WithAlpha(170), 1.4f);
  // Each part draws inside its own area, and only where it meets the repaint.
  const auto meets = [&](const ui::Rect& area) { return area.Inset(-2).Intersects(clip); };
  if (meets(layout.headerStrip)) DrawHeader(canvas, layout);
  if (meets(layout.side)) DrawSide(canvas, layout);
  if (meets(layout.list)) DrawList(canvas, layout);
  if (meets(layout.footerStrip)) DrawFooter(canvas, layout);
  // Comes last because its shade dims the parts painted before it.
  if (state_.saving) DrawForm(canvas, layout);
}

// `ofForm` says which layer the button belongs to and must match where it is drawn: a form button
// passed without it would never light, since `LitByPointer` compares it with `state_.saving`.
void KVPresetBrowser::DrawButton(ui::Canvas& canvas, const ui::Rect& box, std::string_view label, bool accent,
                                 bool ofForm) const {
  const bool hovered = LitByPointer(box, ofForm);
  const ui::Color accentColor = Pal(Col::Accent0);
  ui::Color fill = Skin(SkinRole::Button, Themed(ui::Rgb(42, 46, 56)));
  if (accent) fill = ui::Mix(fill, accentColor, 0.45f);
  // Mixed in after the accent, so that a hovered accent button is a lighter shade of its own tint.
  if (hovered) fill = ui::Mix(fill, ui::kWhite, 0.1f);
  canvas.FillRoundRect(box, kBoxRadius, fill);
  canvas.StrokeRoundRect(box, kBoxRadius, accent ? accentColor : Skin(SkinRole::Frame, Themed(ui::Rgb(90, 96, 110))),
                         1);
  canvas.Text(label, box,
              {13, Skin(SkinRole::Text, Themed(ui::Rgb(230, 233, 240))), ui::Align::Centre, ui::VAlign::Middle,
               ui::Font::Bold});
}

void KVPresetBrowser::DrawHeader(ui::Canvas& canvas, const PresetBrowserLayout& layout) const {
  const ui::Color text = Skin(SkinRole::Text, Themed(ui::Rgb(230, 233, 240)));
  canvas.Text("PRESETS", layout.title, LeftText(17, Pal(Col::Highlight0), ui::Font::Bold));
  // Init is a row but no preset, so it is taken off the count: Init and one file make "1 preset",
  // Init alone "0 presets". The test for an empty list has to come before `front()`.
  const size_t presets = rows_.size() - (!rows_.empty() && IsInit(rows_.front()) ? 1 : 0);
  const std::string count = std::to_string(presets) + (presets == 1 ? " preset" : " presets");
  canvas.Text(count, layout.title.Inset(90, 0, 0, 0), LeftText(11, Pal(Col::Text4)));

  canvas.FillRoundRect(layout.search, kBoxRadius, Skin(SkinRole::Display, Themed(ui::Rgb(14, 16, 22))));
  canvas.StrokeRoundRect(layout.search, kBoxRadius,
                         LitByPointer(layout.search) ? Pal(Col::Accent0) : Pal(Col::MenuField), 1);
  // A magnifier drawn as a ring and a handle.
  const ui::Point lens(layout.search.left + 15, layout.search.CentreY() - 1);
  canvas.StrokeCircle(lens, 5, Pal(Col::Text4), {1.6f});
  canvas.Line(lens + ui::Point{3.6f, 3.6f}, lens + ui::Point{7.5f, 7.5f}, Pal(Col::Text4), {1.8f});
  const ui::Rect query = layout.search.Inset(30, 0, 8, 0);
  if (state_.search.empty())
    canvas.Text("Search names, banks, authors, tags...", query, LeftText(13, Pal(Col::Text4)));
  else
    canvas.Text(state_.search, query, LeftText(14, text));

  const bool favOnly = state_.favouritesOnly;
  const ui::Color gold = Themed(ui::Rgb(255, 204, 80));
  canvas.FillRoundRect(layout.favourites, kBoxRadius,
                       favOnly ? gold.WithAlpha(50) : Skin(SkinRole::Button, Themed(ui::Rgb(42, 46, 56))));
  canvas.StrokeRoundRect(layout.favourites, kBoxRadius, favOnly ? gold : Pal(Col::MenuField), 1);
  canvas.Text(std::string(favOnly ? kStarOn : kStarOff) + "  Favourites", layout.favourites,
              {13, favOnly ? gold : text});

  const bool closeHover = LitByPointer(layout.close);
  canvas.FillRoundRect(layout.close, kBoxRadius, closeHover ? Themed(ui::Rgba(200, 70, 70, 160)) : ui::kTransparent);
  const ui::Rect cross = layout.close.Centred(12, 12);
  canvas.Line(cross.TopLeft(), {cross.right, cross.bottom}, text, {1.8f});
  canvas.Line({cross.right, cross.top}, {cross.left, cross.bottom}, text, {1.8f});
}

ui::Color KVPresetBrowser::ListGround() const { return Skin(SkinRole::Display, Themed(ui::Rgb(16, 18, 25))); }

// Draws the entries at places shifted by `state_.firstSide`, without asking whether they are in
// sight; the clip to the side's box cuts off those scrolled beyond it.
void KVPresetBrowser::DrawSide(ui::Canvas& canvas, const PresetBrowserLayout& layout) const {
  canvas.FillOpaqueRoundRect(layout.side, kBoxRadius, ListGround());
  canvas.StrokeRoundRect(layout.side, kBoxRadius, Pal(Col::Frame0), 1);
  const auto clip = canvas.Clip(layout.side);
  const ui::Color text = Skin(SkinRole::Text, Themed(ui::Rgb(220, 224, 232))), accent = Pal(Col::Accent0);
  // A heading has no index of its own to draw by: it goes one row height above the entry `before`,
  // and so scrolls along with it.
  const auto heading = [&](std::string_view title, int before) {
    const ui::Rect row = SideEntryRect(before).Moved(0, -PresetBrowserLayout::kSideRowHeight);
    canvas.Text(title, row.Inset(10, 0), LeftText(10.5f, Pal(Col::Highlight0), ui::Font::Bold));
  };
  const auto entry = [&](int index, std::string_view label, bool selected) {
    const ui::Rect row = SideEntryRect(index).Inset(4, 1);
    if (selected)
      canvas.FillRoundRect(row, 4, accent.WithAlpha(70));
    else if (row.Contains(hover_) && !state_.saving)
      canvas.FillRoundRect(row, 4, ui::kWhite.WithAlpha(14));
    CellText(canvas, label, row.Inset(10, 0, 0, 0), 12.5f, selected ? ui::kWhite : text);
  };
  heading("BANKS", 0);
  // The bank and the category filter are separate, so one entry of each group can be lit at once;
  // an empty filter lights the group's "All".
  entry(0, "All banks", state_.bank.empty());
  for (size_t i = 0; i < banks_.size(); ++i) entry(static_cast<int>(i) + 1, banks_[i], banks_[i] == state_.bank);
  // One index is left free for the second heading. With 3 banks, "All banks" is 0, the banks are 1
  // to 3, the heading takes the place of 4, "All categories" is 5 and the first category 6.
  const int categoriesAt = static_cast<int>(banks_.size()) + 2;
  heading("CATEGORIES", categoriesAt);
  entry(categoriesAt, "All categories", state_.category.empty());
  for (size_t i = 0; i < categories_.size(); ++i)
    entry(categoriesAt + 1 + static_cast<int>(i), categories_[i], categories_[i] == state_.category);
}

void KVPresetBrowser::DrawList(ui::Canvas& canvas, const PresetBrowserLayout& layout) const {
  canvas.FillOpaqueRoundRect(layout.list, kBoxRadius, ListGround());
  canvas.StrokeRoundRect(layout.list, kBoxRadius, Pal(Col::Frame0), 1);
  const auto clip = canvas.Clip(layout.list);
  const ui::Color text = Skin(SkinRole::Text, Themed(ui::Rgb(220, 224, 232))), dim = Pal(Col::Text4);
  const ui::Color accent = Pal(Col::Accent0);

  // Row -1 is the place of the column heads, directly above the first row; `VisibleRows` takes one
  // off for it.
  const ui::Rect head = layout.Row(-1);
  const PresetBrowserLayout::Cells headColumns = layout.CellsOf(head);
  canvas.FillRect(head, ui::kWhite.WithAlpha(10));
  canvas.Line({head.left, head.bottom}, {head.right, head.bottom}, Pal(Col::Frame0), {1});
  for (const auto& [cell, title] :
       {std::pair{headColumns.name, "NAME"}, std::pair{headColumns.bank, "BANK"},
        std::pair{headColumns.category, "CATEGORY"}, std::pair{headColumns.author, "AUTHOR"}})
    CellText(canvas, title, cell, 10.5f, Pal(Col::Highlight0), ui::Font::Bold);

  if (ShowsMessage()) {
    canvas.Text(EmptyListMessage(), layout.Message(), {kMessageTextSize, dim});
    // Init alone also brings up the message, but its row still has to be drawn, so only a list
    // without rows ends here. Past this point the count is at least 1, which the scroll bar
    // divides by.
    if (rows_.empty()) return;
  }
  // Read once and used for both rows, so that the selection and the loaded mark go by the same
  // sound. The two may be different rows, and -1 for either matches no row.
  const Sound sound = CurrentSound();
  const int selected = SelectedRowFor(sound), loadedRow = LoadedRowFor(sound);
  for (int visible = 0; visible < layout.VisibleRows(); ++visible) {
    const int index = state_.firstRow + visible;
    if (index >= static_cast<int>(rows_.size())) break;
    const PresetEntry& entry = rows_[static_cast<size_t>(index)];
    const ui::Rect row = layout.Row(visible);
    // Goes on rather than stops, since a repaint may begin further down the list.
    if (!row.Intersects(canvas.ClipRect())) continue;
    if (index == selected)
      canvas.FillRect(row.Inset(2, 1), accent.WithAlpha(80));
    else if (row.Contains(hover_) && !state_.saving)
      canvas.FillRect(row.Inset(2, 1), ui::kWhite.WithAlpha(14));
    else if (index % 2 == 1)
      canvas.FillRect(row.Inset(2, 0), ui::kWhite.WithAlpha(5));
    const PresetBrowserLayout::Cells c = layout.CellsOf(row);
    const bool starHover = c.star.Contains(hover_) && !state_.saving;
    const ui::Color gold = Themed(ui::Rgb(255, 204, 80));
    // Init has no file and shows no star, though its cell is laid out like the others.
    if (!IsInit(entry))
      canvas.Text(entry.favourite ? kStarOn : kStarOff, c.star,
                  {15, entry.favourite ? gold
                       : starHover     ? text
                                       : dim.WithAlpha(150)});
    const bool loaded = index == loadedRow;
    // A row that is not readable stays dim even when it is the loaded one; the bold font still
    // marks it.
    CellText(canvas, entry.name, c.name, 13.5f, entry.readable ? (loaded ? ui::kWhite : text) : dim,
             loaded ? ui::Font::Bold : ui::Font::Regular);
    CellText(canvas, entry.bank, c.bank, 12.5f, dim);
    CellText(canvas, entry.meta.category, c.category, 12.5f, dim);
    CellText(canvas, entry.meta.author, c.author, 12.5f, dim);
  }
  // Where the window lies in a list longer than it.
  const int visibleRows = layout.VisibleRows(), count = static_cast<int>(rows_.size());
  // The thumb's length is the share of rows in sight and its offset the share above them. With 14
  // of 56 rows in sight and `firstRow` at 28, it is a quarter of the track long and starts halfway
  // down; at `firstRow` 42 it ends at the track's end.
  if (count > visibleRows) {
    const ui::Rect track(layout.list.right - 6, layout.Row(0).top + 2, layout.list.right - 2,
                         layout.Row(visibleRows - 1).bottom - 2);
    const float fraction = static_cast<float>(visibleRows) / static_cast<float>(count);
    const float top = track.top + track.Height() * static_cast<float>(state_.firstRow) / static_cast<float>(count);
    canvas.FillRoundRect(track, 2, ui::kWhite.WithAlpha(12));
    canvas.FillRoundRect({track.left, top, track.right, top + track.Height() * fraction}, 2, accent.WithAlpha(160));
  }
}

void KVPresetBrowser::DrawFooter(ui::Canvas& canvas, const PresetBrowserLayout& layout) const {
  const int selected = SelectedRow();
  // Without a selected row the description stays blank, while the buttons are drawn all the same.
  if (selected >= 0) {
    const PresetEntry& entry = rows_[static_cast<size_t>(selected)];
    const ui::Rect top = layout.description.TopStrip(layout.description.Height() / 2);
    const ui::Rect bottom = layout.description.BottomStrip(layout.description.Height() / 2);
    std::string title = entry.name;
    if (!entry.meta.tags.empty()) title += "   \u00B7   " + entry.meta.tags;
    CellText(canvas, title, top, 14, Skin(SkinRole::Text, Themed(ui::Rgb(230, 233, 240))), ui::Font::Bold);
    CellText(canvas, entry.meta.desc.empty() ? std::string("No description.") : entry.meta.desc, bottom, 12.5f,
             Pal(Col::Text4));
  }
  DrawButton(canvas, layout.exportButton, "Export Bank...", false);
  DrawButton(canvas, layout.importButton, "Import Bank...", false);
  DrawButton(canvas, layout.saveButton, "Save As...", true);
  DrawButton(canvas, layout.closeButton, "Close", false);
}

void KVPresetBrowser::DrawForm(ui::Canvas& canvas, const PresetBrowserLayout& layout) const {
  // Covers the card alone, with its corner radius, as the surroundings already have the shade from
  // `Draw`.
  canvas.FillRoundRect(layout.card, kCardRadius, Pal(Col::OverlayShade));
  const ui::Color highlight = Pal(Col::Highlight0), text = Skin(SkinRole::Text, Themed(ui::Rgb(230, 233, 240)));
  canvas.Shadow(layout.form, kCardRadius, 20, ui::kBlack.WithAlpha(160));
  canvas.FillRoundRect(layout.form, kCardRadius, Skin(SkinRole::Panel, Themed(ui::Rgb(30, 33, 41))));
  canvas.StrokeRoundRect(layout.form, kCardRadius, highlight.WithAlpha(190), 1.4f);
  canvas.Text("SAVE PRESET", layout.form.TopStrip(44).Inset(24, 0), LeftText(16, highlight, ui::Font::Bold));
  for (int i = 0; i < PresetBrowserLayout::kFieldCount; ++i) {
    const ui::Rect field = layout.fields[i];
    canvas.Text(FieldLabel(i), ui::Rect(layout.form.left + 24, field.top, field.left - 8, field.bottom),
                LeftText(13, Pal(Col::Text4)));
    canvas.FillRoundRect(field, kBoxRadius, Skin(SkinRole::Display, Themed(ui::Rgb(14, 16, 22))));
    // Needs no check of `state_.saving`, unlike the hover tests of the lists: the form is drawn
    // only while it is set.
    canvas.StrokeRoundRect(field, kBoxRadius, field.Contains(hover_) ? Pal(Col::Accent0) : Pal(Col::MenuField), 1);
    // A field with choices keeps 28 free on the right: the 24 of the arrow's strip from
    // `ChoiceOf`, and 4 between it and the text.
    const ui::Rect inner = field.Inset(8, 0, FieldOffersChoices(i) ? 28 : 8, 0);
    canvas.Text(ui::Ellipsized(Field(i), inner.Width(), 14), inner, LeftText(14, text));
    if (FieldOffersChoices(i)) {
      const ui::Rect chevron = layout.ChoiceOf(i).Centred(10, 6);
      canvas.FillTriangle(chevron.TopLeft(), {chevron.right, chevron.top}, {chevron.CentreX(), chevron.bottom},
                          Pal(Col::Text4));
    }
  }
  DrawButton(canvas, layout.saveConfirm, "Save", true, true);
  DrawButton(canvas, layout.saveCancel, "Cancel", false, true);
}

}  // namespace editor
