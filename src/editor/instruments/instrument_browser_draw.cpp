/*
 * Paints the instrument browser from state that other code keeps: Draw fills the panel, then
 * DrawHeader the buttons, meter and text line, then DrawRows the part of the list that is scrolled
 * into view. These methods are const, so a change shows only when Draw runs again. The meter,
 * star, search field and clear button are left out when their rectangle has no width. The header
 * has one text line, which is the search field or, without room for that, the path; a status
 * message takes its place while one is set.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/instruments/instrument_browser.h"
#include "platform/files.h"
#include "ui/canvas.h"
#include "ui/text.h"

namespace editor {
namespace {

constexpr ui::Color kGold = ui::Rgb(240, 196, 70), kTeal = ui::Rgb(80, 200, 190), kAmber = ui::Rgb(240, 160, 50);
constexpr ui::Color kMint = ui::Rgb(120, 230, 180), kTan = ui::Rgb(200, 170, 120), kSand = ui::Rgb(220, 190, 140);
constexpr ui::Color kLightBlue = ui::Rgb(130, 180, 240);
constexpr ui::Color kGood = ui::Rgb(110, 210, 120), kBad = ui::Rgb(235, 90, 80);

// Ten points alternate between the full radius and 0.45 of it, a fifth of a half turn apart. The
// first angle is minus a quarter turn, which points up because y grows downwards. With a radius of
// 10 the tips lie 10 from the centre and the notches 4.5.
void Star(ui::Canvas& canvas, ui::Point centre, float radius, ui::Color color, bool filled) {
  std::vector<ui::Point> points;
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 ? radius * 0.45f : radius, a = -1.5707963f + i * 0.6283185f;
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  if (filled)
    canvas.FillPolygon(points, color);
  else {
    // Ten points give a polyline only nine edges; the first point again adds the tenth, which
    // closes the star.
    points.push_back(points.front());
    canvas.Polyline(points, color, {1.2f});
  }
}

void Button(ui::Canvas& canvas, const ui::Rect& r, const std::string& label, ui::Color face, ui::Color frame,
            ui::Color text) {
  canvas.FillRoundRect(r, 4, face);
  canvas.StrokeRoundRect(r, 4, frame, 1.1f);
  canvas.Text(label, r, {12, text});
}

}  // namespace

// Cuts a long line at its start, since the end of a path tells more. At a width of 552 there is
// room for (552 - 272) / 7 = 40 letters, so a line of 50 becomes the ellipsis and its last 39. At
// 300 the sum gives 4, and the minimum of 8 holds.
std::string ShortenedPathLine(std::string_view line, float browserWidth) {
  constexpr float kFixedParts = 272, kLetterWidth = 7;
  constexpr int kFewestLetters = 8;
  const int most = std::max(kFewestLetters, static_cast<int>((browserWidth - kFixedParts) / kLetterWidth));
  std::vector<size_t> starts;
  // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping them leaves the offset at
  // which each character starts, so the cut can't split one and the length counts characters, not
  // bytes.
  for (size_t i = 0; i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (static_cast<int>(starts.size()) <= most) return std::string(line);
  // The index stays in range: there are more than `most` starts here and `most` is at least 8, so
  // it is at least 2 and below the size.
  return "…" + std::string(line.substr(starts[starts.size() - (most - 1)]));
}

// Radius and colour repeat those of the panel that Draw fills. Change them together, or the area
// reported as opaque no longer matches what is painted.
ui::Rect InstrumentBrowser::OpaqueArea() const {
  return OpaqueInside(Bounds(), 6, Skin(SkinRole::Panel, Pal(Col::Panel0)));
}

void InstrumentBrowser::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  canvas.FillRoundRect(b, 6, Skin(SkinRole::Panel, Pal(Col::Panel0)));
  DrawHeader(canvas);
  DrawRows(canvas);
}

void InstrumentBrowser::DrawHeader(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  canvas.FillRoundRect({b.left, b.top, b.right, b.top + kHeaderHeight}, 6, Skin(SkinRole::Panel, Pal(Col::Panel2)));
  const ui::Color button = Skin(SkinRole::Button, Pal(Col::Button0)), frame = Skin(SkinRole::Frame, Pal(Col::Frame0));
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  // No clock is read here. The flash shows for as long as the time is above zero, so whatever ends
  // it has to set it back to zero.
  const bool flashing = flashUntilMs_ > 0;
  const ui::Color scanFace = flashing               ? Themed(ui::Rgb(110, 112, 120))
                             : instrumentCount_ > 0 ? Themed(ui::Rgb(40, 70, 120))
                                                    : button;
  Button(canvas, ScanButton(), "SCAN", scanFace, frame, text);
  // saveFlash_ counts only while a time is set; at zero the plain button face shows, whatever the
  // last result was.
  const ui::Color saveFace = saveFlashUntilMs_ == 0           ? button
                             : saveFlash_ == StatusLook::Good ? ui::Rgb(40, 110, 60)
                             : saveFlash_ == StatusLook::Bad  ? ui::Rgb(130, 45, 40)
                                                              : ui::Rgb(110, 112, 120);
  Button(canvas, SaveButton(), "SAVE", saveFace, frame, text);
  const ui::Rect up = UpButton();
  canvas.FillRoundRect(up, 4, button);
  canvas.StrokeRoundRect(up, 4, frame, 1.1f);
  canvas.FillTriangle({up.CentreX() - 8, up.CentreY() + 3}, {up.CentreX() + 8, up.CentreY() + 3},
                      {up.CentreX(), up.CentreY() - 3}, text);
  if (const ui::Rect meter = MeterBox(); meter.Width() > 0) {
    // Drops outrank movement in the border, the text and its colour. The rate is divided by 1024
    // for display, so 1536 reads as 1.5 MB/s, and 0.5 or less counts as idle.
    const bool drops = newDrops_ > 0, moving = streamRate_ > 0.5f;
    const ui::Color border = drops ? Themed(kAmber) : moving ? Themed(kTeal) : frame;
    canvas.FillRoundRect(meter, 4, Skin(SkinRole::Panel, Pal(Col::Panel1)));
    canvas.StrokeRoundRect(meter, 4, border, drops ? 1.6f : 1.2f);
    canvas.Text("DISK STREAM", {meter.left, b.top + 7, meter.right, b.top + 24}, {10, text.WithAlpha(170)});
    char value[64];
    if (drops)
      std::snprintf(value, sizeof value, "%.1f MB/s  %d drops!", streamRate_ / 1024, newDrops_);
    else if (moving)
      std::snprintf(value, sizeof value, "%.1f MB/s", streamRate_ / 1024);
    else
      std::snprintf(value, sizeof value, "idle (RAM cache)");
    canvas.Text(value, {meter.left, b.top + 24, meter.right, b.top + 48},
                {13, drops    ? Themed(kAmber)
                     : moving ? Themed(kTeal)
                              : text.WithAlpha(140)});
  }
  // The star is filled while the favourites are listed and an outline otherwise, so it shows the
  // view, not whether some row is starred.
  if (const ui::Rect star = StarButton(); star.Width() > 0)
    Star(canvas, star.Centre(), 7.5f, Themed(kGold), list_.GetMode() == InstrumentList::Mode::Favourites);
  const ui::Rect field = SearchField();
  if (field.Width() > 0) return DrawSearch(canvas);
  // No room for the field: the path line.
  const ui::Rect line{b.left + 66, b.top + 29, b.right - 200, b.top + 53};
  if (!status_.empty()) {
    const ui::Color look = statusLook_ == StatusLook::Good  ? Themed(kGood)
                           : statusLook_ == StatusLook::Bad ? Themed(kBad)
                                                            : text;
    canvas.Text(ui::Ellipsized(status_, line.Width(), 12), line, {12, look, ui::Align::Left});
    return;
  }
  // Shortened twice: first by a letter count estimated from the browser's width, then by the
  // measured width of the text. Both cut at the start, so the end of the path stays readable.
  canvas.Text(ui::EllipsizedAtStart(ShortenedPathLine(PathLine(), b.Width()), line.Width(), 12), line,
              {12, text, ui::Align::Left});
}

// Lays out from the right: the hint takes its width first, and the search text or placeholder gets
// what is left. A status message returns before any of these.
void InstrumentBrowser::DrawSearch(ui::Canvas& canvas) const {
  const ui::Rect field = SearchField();
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  canvas.FillRoundRect(field, 5, Themed(ui::Rgb(14, 15, 20)));
  canvas.StrokeRoundRect(field, 5, editing_ ? Themed(kMint) : Skin(SkinRole::Frame, Pal(Col::Frame0)),
                         editing_ ? 1.4f : 1.1f);
  // The magnifier.
  const ui::Point lens{field.left + 9, field.CentreY() - 1};
  canvas.StrokeCircle(lens, 4, text.WithAlpha(170), {1.3f});
  canvas.Line({lens.x + 3, lens.y + 3}, {lens.x + 6.5f, lens.y + 6.5f}, text.WithAlpha(170), {1.5f});
  const ui::Rect clear = ClearButton();
  if (clear.Width() > 0) canvas.Text("x", clear, {12, hover_ == kClearHovered ? Themed(kMint) : text.WithAlpha(170)});
  // The left 20 keep clear of the magnifier; the right margin grows from 6 to 22 when the clear
  // button is there.
  ui::Rect area{field.left + 20, field.top, field.right - (clear.Width() > 0 ? 22 : 6), field.bottom};
  if (!status_.empty()) {
    const ui::Color look = statusLook_ == StatusLook::Good  ? Themed(kGood)
                           : statusLook_ == StatusLook::Bad ? Themed(kBad)
                                                            : text;
    canvas.Text(ui::Ellipsized(status_, area.Width(), 12), area, {12, look, ui::Align::Left});
    return;
  }
  // The hint at the right: what a search found, or how many instruments the scan found.
  std::string hint;
  // While a search runs the hint says so; afterwards 37 rows of a truncated search read "37+
  // found". The scan's count appears only when nothing is being typed and no search text is left.
  if (list_.GetMode() == InstrumentList::Mode::Search)
    hint =
        list_.Done() ? std::to_string(list_.Rows().size()) + (list_.Truncated() ? "+" : "") + " found" : "searching...";
  else if (list_.GetMode() == InstrumentList::Mode::Folder && !list_.Done())
    hint = "listing...";
  else if (instrumentCount_ > 0 && !editing_ && list_.SearchText().empty())
    hint = "[" + std::to_string(instrumentCount_) + "]";
  // The hint is dropped unless more than 40 remains beside it. In an area of 100 a hint of 30 fits
  // and leaves 100 - 38 = 62 for the text, so the two can't overlap.
  if (const float width = ui::TextWidth(hint, 11); !hint.empty() && area.Width() > width + 40) {
    canvas.Text(hint, area, {11, text.WithAlpha(150), ui::Align::Right});
    area.right -= width + 8;
  }
  if (editing_) return;  // the field being typed into lies over it
  if (!list_.SearchText().empty()) {
    canvas.Text(ui::EllipsizedAtStart(list_.SearchText(), area.Width(), 12), area, {12, text, ui::Align::Left});
    return;
  }
  std::string placeholder;
  if (list_.GetMode() == InstrumentList::Mode::Favourites) {
    placeholder = "Favorites (" + std::to_string(list_.FavouriteCount()) + ")";
  } else {
    const std::string scope = list_.SearchScope();
    const std::string name = platform::FromPath(platform::ToPath(scope).filename());
    placeholder = "Search " + (scope.empty() ? std::string("library") : name.empty() ? scope : name);
  }
  canvas.Text(ui::Ellipsized(placeholder, area.Width(), 12), area, {12, text.WithAlpha(110), ui::Align::Left});
}

void InstrumentBrowser::DrawRows(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Rect list{b.left, b.top + kHeaderHeight, b.right, b.bottom};
  const std::vector<InstrumentRow>& rows = list_.Rows();
  const int visible = VisibleRows(), count = static_cast<int>(rows.size());
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  if (count == 0) {
    // An empty list means something else while the listing still runs, so Done is asked before the
    // mode.
    const char* empty = !list_.Done()                                     ? "Listing..."
                        : list_.GetMode() == InstrumentList::Mode::Search ? "Nothing found"
                                                                          : "Nothing to load here";
    canvas.Text(empty, {list.left, list.top, list.right, list.top + 40}, {11, text.WithAlpha(120)});
    return;
  }
  // Only the upper end is checked, so scroll_ must not be negative.
  for (int i = 0; i < visible && scroll_ + i < count; ++i) {
    const int index = scroll_ + i;
    const InstrumentRow& row = rows[index];
    const ui::Rect r{list.left, list.top + i * kRowHeight, list.right, list.top + (i + 1) * kRowHeight};
    // hover_ also holds values for the header's controls, such as kClearHovered, so those have to
    // lie outside the row indices.
    if (index == hover_) {
      canvas.FillRect(r.Inset(1, 0), text.WithAlpha(22));
      if (previewStarted_ && index == previewRow_ && row.kind == InstrumentRow::kAudio)
        canvas.StrokeRect(r.Inset(1), Themed(kLightBlue), {1});
    }
    const ui::Rect glyph{r.left + 6, r.top + 5, r.left + 22, r.bottom - 5};
    if (row.IsFolder() || row.isDrive) {
      canvas.FillRoundRect({glyph.left, glyph.top + 3, glyph.right, glyph.bottom}, 2, Themed(kTan));
      canvas.FillRoundRect({glyph.left, glyph.top + 1, glyph.left + 7, glyph.top + 5}, 1, Themed(kTan));
    } else {
      const ui::Color kind = row.kind == InstrumentRow::kPreset ? Themed(kSand) : Themed(kLightBlue);
      canvas.StrokeRoundRect(glyph, 2, kind, {1.2f});
      const char* letter = row.kind == InstrumentRow::kPreset       ? "P"
                           : row.kind == InstrumentRow::kInstrument ? "S"
                                                                    : "W";
      canvas.Text(letter, glyph, {9, kind, ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
    }
    // IsFavourite compares against the stored favourites one by one, so the cost is visible rows
    // times favourites. Drives are ruled out first and skip that walk.
    const bool starred = !row.isDrive && list_.IsFavourite(list_.PathOf(row));
    if (starred) Star(canvas, {r.right - 12, r.CentreY()}, 5, Themed(kGold), true);
    // nameRight moves left as the star and the folder label claim their space, so the name has to
    // be laid out last.
    float nameRight = r.right - (starred ? 22 : 6);
    if (!row.folderLabel.empty()) {
      // The label gets 40 % of the space beside the glyph, at most 150. With r.left at 0, r.right
      // at 400 and no star, that is 0.4 * (394 - 22 - 6) = 146.4, and the name then ends at 241.6.
      const float width = std::min(150.0f, 0.4f * (nameRight - glyph.right - 6));
      const ui::Rect label{nameRight - width, r.top, nameRight, r.bottom};
      canvas.Text(ui::Ellipsized(row.folderLabel, width, 10), label, {10, text.WithAlpha(120), ui::Align::Right});
      nameRight = label.left - 6;
    }
    const ui::Rect name{glyph.right + 6, r.top, nameRight, r.bottom};
    canvas.Text(ui::Ellipsized(row.name, name.Width(), 12), name, {12, text, ui::Align::Left});
  }
  if (count > visible && visible > 0) {
    // The bar's length is the visible share of the rows and its position the share scrolled. With
    // a height of 300 and 10 of 40 rows visible it is 75 long; at scroll 30, the last position, it
    // starts at 225 and ends exactly at the bottom.
    const float height = list.Height(), span = height * visible / count;
    const float top = list.top + (height - span) * scroll_ / std::max(1, count - visible);
    canvas.FillRect({b.right - 5, top, b.right - 3, top + span}, text.WithAlpha(120));
  }
}

}  // namespace editor
