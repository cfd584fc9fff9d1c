// The drawing of the pattern editor. It reads the pattern and the bank, and changes nothing.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/arp/arp_generator.h"
#include "editor/arp/arp_level_window.h"
#include "editor/arp/arp_pattern_editor.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/shell/mod_source_style.h"
#include "ui/canvas.h"

namespace editor {
namespace {

// Paints the whole editor from back to front: panel and column shading, notes, lane, level window,
// playhead and record cursor, header, strips, and the outer frame last. Draw works out the
// geometry once and hands it to the helpers, so they all place things on the same layout; what is
// painted later covers what came before. The playhead, the playing slot and the place in the song
// come from the drawn… members kept by the editor, while the record cursor is read from the
// transport during the paint. Pattern, lane and bank are read afresh on each paint, so nothing
// here is cached between two of them.
constexpr ui::Color kBackground = ui::Argb(255, 13, 15, 21), kOuterFrame = ui::Argb(255, 60, 80, 110);
constexpr ui::Color kLabel = ui::Argb(200, 150, 175, 200), kButtonFill = ui::Argb(255, 26, 32, 48);
constexpr ui::Color kButtonBorder = ui::Argb(170, 90, 110, 145), kBright = ui::Argb(255, 180, 240, 220);
constexpr ui::Color kDark = ui::Argb(255, 12, 16, 26), kValueText = ui::Argb(230, 255, 255, 255);
constexpr ui::Color kStepLabel = ui::Argb(235, 255, 255, 255), kGuide = ui::Argb(90, 160, 200, 220);
constexpr ui::Color kModTipText = ui::Argb(255, 230, 236, 244);
// Indexed by a step's chord number, so the order must match kArpStepChordNames, which the tip
// looks up with the same number. DrawLane clamps to 0..19 first, which keeps the index inside the
// 20 entries.
constexpr std::array<const char*, 20> kChordShortNames{"",    "1",  "M",  "5", "Ph", "8",  "m",  "m7", "M7", "7",
                                                       "dim", "d7", "hd", "+", "s2", "s4", "a9", "6",  "m6", "My"};
// Indexed by grid row, which stays in range only because the lookup is made when the grid has
// exactly 12 rows.
constexpr std::array<const char*, 12> kNoteNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// to_string brings its own minus and zero takes no sign: 3 gives "+3", -2 gives "-2", 0 gives "0".
std::string Signed(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }

/// The "-" and "+" beside a value box.
void DrawStepButtons(ui::Canvas& c, const ui::Rect& minus, const ui::Rect& plus) {
  // Both buttons get the horizontal stroke here; the vertical one added after the loop turns the
  // second into a plus.
  for (const ui::Rect& button : {minus, plus}) {
    c.FillRoundRect(button, 3, kButtonFill);
    c.StrokeRoundRect(button, 3, kButtonBorder, ui::Pen(1));
    const ui::Point centre = button.Centre();
    c.Line({centre.x - 3.5f, centre.y}, {centre.x + 3.5f, centre.y}, kBright, ui::Pen(1.4f));
  }
  const ui::Point centre = plus.Centre();
  c.Line({centre.x, centre.y - 3.5f}, {centre.x, centre.y + 3.5f}, kBright, ui::Pen(1.4f));
}

// A braced list can't be an operand of ?:, so this lets a call choose between two rectangles in
// its argument.
ui::Rect Span(float x0, float top, float x1, float bottom) { return {x0, top, x1, bottom}; }

}  // namespace

// Order matters below: the shading has to lie under the notes, and the translucent playhead has to
// come after the grid and the lane to tint both.
void ArpPatternEditor::Draw(ui::Canvas& c) const {
  const ArpEditorGeometry g = Geometry();
  const ui::Rect& b = Bounds();
  // Below this size nothing at all is painted, not even the background.
  if (b.Width() < 40 || b.Height() < 80) return;
  // Beside a strip of the page's the card's title stays in view left of the tabs.
  const ui::Rect framed = g.HasHeaderStrip() ? g.Bounds() : b;
  // The strip's backing runs 4 past the frame's top, so it overlaps the panel filled next and
  // leaves no gap between the two rounded shapes.
  if (g.HasHeaderStrip()) c.FillRoundRect({b.left + stripLeft_, b.top, b.right, framed.top + 4}, 4, kBackground);
  c.FillRoundRect(framed, 4, kBackground);
  const ArpPattern& pattern = Pattern();
  const ArpPageInfo& page = g.Page();
  const ui::Rect grid = g.Grid(), lower = g.Lower();
  const float u = g.ColumnWidth();
  // A page can have columns past the pattern's end. Those are darkened; of the rest, every second
  // group of four is lightened: step 5 gives 5 / 4 = 1, odd, so it is lit, while step 9 gives 2
  // and stays plain. The span covers grid and lane alike, so a column reads as one step from top
  // to bottom.
  for (int column = 0; column < page.columns; ++column) {
    const int step = page.firstStep + column;
    const ui::Rect span{g.ColumnLeft(column), grid.top, g.ColumnLeft(column + 1), lower.bottom};
    // Tested before the stripes, so a step outside the pattern never gets the lighter shade.
    if (step >= g.Length())
      c.FillRect(span, ui::Argb(120, 6, 8, 12));
    else if ((step / 4) % 2 == 1)
      c.FillRect(span, ui::Argb(14, 255, 255, 255));
  }
  // Twelve rows stand for the fixed-note grid, here and in the other painters that ask. It gets
  // note names and a line per row; with another row count only rows 3, 7 and 11 get a line.
  const bool fixed = g.Rows() == 12;
  for (int row = 0; row < g.Rows(); ++row) {
    const float top = g.RowTop(row);
    if (fixed) {
      // The rows of the sharps in kNoteNames: C#, D#, F#, G# and A#.
      if (row == 1 || row == 3 || row == 6 || row == 8 || row == 10)
        c.FillRect({grid.left, top, grid.right, top + g.RowHeight()}, ui::Argb(46, 0, 0, 0));
      if (row > 0)
        c.FillRect({grid.left, top + g.RowHeight() - 0.5f, grid.right, top + g.RowHeight() + 0.5f},
                   ui::Argb(14, 160, 200, 220));
      c.Text(kNoteNames[static_cast<size_t>(row)], {grid.left + 2, top, grid.left + 24, top + g.RowHeight()},
             {8, ui::Argb(70, 180, 200, 220), ui::Align::Left});
    } else if (row == 3 || row == 7 || row == 11) {
      c.FillRect({grid.left, top - 0.5f, grid.right, top + 0.5f}, ui::Argb(28, 160, 200, 220));
    }
  }
  c.FillRect({b.left + 2, lower.top - 2.5f, b.right - 2, lower.top - 1.5f}, ui::Argb(255, 46, 58, 76));
  DrawGrid(c, g);
  DrawLane(c, g);
  DrawLevelWindow(c, g);
  // The mark is drawn only for a step on the shown page. The last test also drops a playhead taken
  // before the pattern was shortened, which would otherwise light a darkened column.
  if (drawnPlayhead_ >= page.firstStep && drawnPlayhead_ < page.firstStep + page.columns &&
      drawnPlayhead_ < g.Length()) {
    const int column = drawnPlayhead_ - page.firstStep;
    const float x0 = g.ColumnLeft(column), x1 = g.ColumnLeft(column + 1);
    c.FillRect({x0, grid.top, x1, lower.bottom}, ui::Argb(26, 255, 255, 255));
    c.FillRect({x0 + 1, grid.top, x1 - 1, grid.top + 2}, ui::Argb(255, 240, 250, 255));
  }
  // Without arpeggiators linked there is no transport to ask, so the cursor is left out. It shows
  // in step recording only, and as an outline, so it stays readable on the same column as the
  // playhead.
  if (const ArpTracks* arps = context_.Links().arps) {
    const ArpTransport& transport = arps->arp[static_cast<size_t>(arp_)].transport;
    const int cursor = transport.recordCursor;
    if (transport.recordMode == ArpRecordMode::Step && cursor >= page.firstStep &&
        cursor < page.firstStep + page.columns && cursor < g.Length()) {
      const int column = cursor - page.firstStep;
      c.StrokeRect({g.ColumnLeft(column) + 1, grid.top, g.ColumnLeft(column + 1) - 1, lower.bottom},
                   ui::Argb(255, 222, 74, 74), ui::Pen(1.5f));
    }
  }
  DrawHeader(c, g);
  DrawStrips(c, g);
  // Stroked last, so that no fill above can cover the frame.
  c.StrokeRoundRect(framed, 4, kOuterFrame, ui::Pen(1));
  (void)u;
  (void)pattern;
}

// Goes through the columns from left to right and carries `sounding`, the row of the last note
// drawn, or -1 after a rest. A tie has no row of its own to show: it is drawn on the carried one.
void ArpPatternEditor::DrawGrid(ui::Canvas& c, const ArpEditorGeometry& g) const {
  const ArpPattern& pattern = Pattern();
  const Palette& palette = context_.GetPalette();
  const ArpPageInfo& page = g.Page();
  const ui::Rect grid = g.Grid();
  const float u = g.ColumnWidth(), d = g.RowHeight();
  const int rows = g.Rows(), length = g.Length();
  const ui::Color cell = palette[Col::Accent0].WithAlpha(235);
  // The repeats after the first get the cell's colour at 55 % brightness, so the start of a
  // ratcheted step stands out.
  const ui::Color ratchetShade = ui::Rgba(static_cast<int>(cell.r * 0.55f), static_cast<int>(cell.g * 0.55f),
                                          static_cast<int>(cell.b * 0.55f), 235);
  // The row that sounds into the first column: a tie there continues it.
  int sounding = -1;
  // Walks back from the page's first step over ties until it meets a note or a rest. A rest leaves
  // -1, as nothing rings on. At most `length` steps are looked at, so a pattern made of ties alone
  // ends too, and a length of 0 never reaches the modulo.
  for (int back = 1; back <= length; ++back) {
    // The search wraps round the loop. On the first page of a 16-step pattern, back = 1 gives -1 %
    // 16 = -1, since C++ keeps the sign; adding 16 makes it step 15.
    const ArpStep s = pattern.Step(((page.firstStep - back) % length + length) % length);
    if (!s.on) break;
    if (s.tie) continue;
    sounding = std::clamp(s.note, 0, rows - 1);
    break;
  }
  const bool fixed = rows == 12;
  for (int column = 0; column < page.columns; ++column) {
    const int step = page.firstStep + column;
    if (step >= length) break;
    const ArpStep s = pattern.Step(step);
    const float x0 = g.ColumnLeft(column), x1 = g.ColumnLeft(column + 1);
    // A rest is a thin dash at the bottom. Clearing `sounding` matters: a tie right after a rest
    // has nothing to continue and is then drawn as a note.
    if (!s.on) {
      c.FillRect({x0 + 2, grid.bottom - 3, x1 - 2, grid.bottom - 1}, ui::Argb(70, 120, 140, 160));
      sounding = -1;
      continue;
    }
    // The bar is 0.44 of a row tall and starts 1 left of its column, so it touches the note or tie
    // before it. `sounding` is left alone, which keeps a run of ties on one row.
    if (s.tie && sounding >= 0) {
      const float centre = g.RowTop(sounding) + d / 2;
      c.FillRoundRect({x0 - 1, centre - 0.22f * d, x1 - 1, centre + 0.22f * d}, 2, palette[Col::ArpTie]);
      continue;
    }
    // A stored note may lie outside the rows shown; it is then drawn on the nearest edge row.
    const int n = std::clamp(s.note, 0, rows - 1);
    const float top = g.RowTop(n);
    // The lower bound keeps the division below away from zero, the upper one keeps the pieces from
    // getting too thin.
    const int ratchet = std::clamp(s.ratchet, 1, 8);
    if (ratchet > 1) {
      // The pieces share the width of a plain cell. With a column of 19 and 4 repeats, w is 4:
      // they start at 1.5, 5.5, 9.5 and 13.5 and are 3.5 wide each.
      const float w = (u - 3) / static_cast<float>(ratchet);
      for (int r = 0; r < ratchet; ++r) {
        const float left = x0 + 1.5f + static_cast<float>(r) * w;
        c.FillRoundRect({left, top + 1, left + w - 0.5f, top + d - 1}, 1.5f, r == 0 ? cell : ratchetShade);
      }
    } else {
      c.FillRoundRect({x0 + 1.5f, top + 1, x1 - 1.5f, top + d - 1}, 2, cell);
    }
    // A dark veil hangs from the cell's top, as deep as the chance is short of 100: at 75 % in a
    // row of 18 it covers 4 of the inner 16.
    if (s.chance < 100)
      c.FillRect({x0 + 1.5f, top + 1, x1 - 1.5f, top + 1 + (1 - static_cast<float>(s.chance) / 100) * (d - 2)},
                 ui::Argb(150, 13, 15, 21));
    // Chord numbers 0 and 1 get no stripe. This one sits on the lower edge and the accent on the
    // upper, so a step can show both, and both are painted after the veil so that it doesn't dim
    // them.
    if (s.chord > 1)
      c.FillRect({x0 + 2.5f, top + d - 4, x1 - 2.5f, top + d - 1.5f}, palette[Col::ArpChord].WithAlpha(235));
    if (s.accent) c.FillRect({x0 + 2.5f, top + 1.5f, x1 - 2.5f, top + 4}, palette[Col::ArpAccent].WithAlpha(235));
    // Narrower columns have no room for text. The fixed grid names the resulting note, so note 4,
    // octave 1 and pitch -1 make 60 + 4 + 12 - 1 = 75; the other grid shows just a pitch offset
    // that isn't 0.
    if (u >= 13) {
      std::string label;
      if (fixed)
        label = NoteName(60 + s.note + 12 * s.octave + s.pitch);
      else if (s.pitch != 0)
        label = Signed(s.pitch);
      if (!label.empty()) {
        // The label goes above the cell while 11 units are free there, else below, so it never
        // runs out of the grid's top.
        if (top - 11 >= grid.top)
          c.Text(label, {x0, top - 11, x1, top - 1}, {8, kStepLabel, ui::Align::Centre, ui::VAlign::Bottom});
        else
          c.Text(label, {x0, top + d + 1, x1, top + d + 11}, {8, kStepLabel, ui::Align::Centre, ui::VAlign::Top});
      }
    }
    // The clamped row is kept, so a following tie lines up with the cell as drawn.
    sounding = n;
  }
}

// LaneInfo supplies the look, the colour, the full scale and the getter of the lane, and the
// switch below draws by look. Lanes sharing a look differ only where lane_ is tested, so a new
// lane with a known look needs few changes here.
void ArpPatternEditor::DrawLane(ui::Canvas& c, const ArpEditorGeometry& g) const {
  const ArpPattern& pattern = Pattern();
  const Palette& palette = context_.GetPalette();
  const bool fixed = g.Rows() == 12;
  const ArpLaneInfo& info = LaneInfo(lane_, fixed);
  const ui::Color colour = palette[info.colour];
  const ui::Rect l = g.Lower();
  const ArpPageInfo& page = g.Page();
  const float u = g.ColumnWidth(), middle = (l.top + l.bottom) / 2;
  if (info.look == LaneLook::Centred) c.FillRect({l.left, middle - 0.5f, l.right, middle + 0.5f}, kGuide);
  // Lines at a quarter, half and three quarters of the height, on the same scale as the bars.
  if (info.look == LaneLook::Mod)
    for (int k = 1; k <= 3; ++k) {
      const float y = l.bottom - 1 - (l.Height() - 2) * static_cast<float>(k) / 4;
      c.FillRect({l.left, y - 0.5f, l.right, y + 0.5f}, colour.WithAlpha(22));
    }
  // Guides at the values a lane counts in: the gate's 100 %, every second ratchet, every fifth chord.
  const auto guide = [&](float share, ui::Color ink) {
    // Same mapping as the bars, with 1 kept free at top and bottom, so a guide meets the top of a
    // bar of equal share. In a lane 62 tall, a share of 0.5 lies 30 above the base.
    const float y = l.bottom - 1 - (l.Height() - 2) * share;
    c.FillRect({l.left, y - 0.5f, l.right, y + 0.5f}, ink);
  };
  if (lane_ == ArpLane::Gate) guide(0.5f, kGuide);
  if (lane_ == ArpLane::Ratchet)
    for (const int ratchet : {2, 4, 6, 8}) guide(static_cast<float>(ratchet) / 8, colour.WithAlpha(26));
  if (lane_ == ArpLane::Chord)
    for (const int chord : {5, 10, 15}) guide(static_cast<float>(chord) / 19, colour.WithAlpha(24));
  // Set by the Mod look only, and only by steps on the shown page; it decides on the hint at the
  // end.
  bool anyValue = false;
  for (int column = 0; column < page.columns; ++column) {
    const int step = page.firstStep + column;
    if (step >= g.Length()) break;
    const ArpStep s = pattern.Step(step);
    const float x0 = g.ColumnLeft(column), x1 = g.ColumnLeft(column + 1);
    const float value = info.get(s, modLane_);
    // Draws from the lane's base upwards and returns the rectangle, so that the caller can put a
    // cap or a number on it. `fill` and `stroke` are alphas.
    const auto bar = [&](float height, int fill, int stroke) {
      const ui::Rect r{x0 + 2, l.bottom - 1 - height, x1 - 2, l.bottom - 1};
      // At most half the shorter side, so a very low bar isn't rounded beyond its own size: a
      // height of 2 gives a radius of 1.
      const float radius = std::min(2.0f, std::min(r.Width(), r.Height()) / 2);
      c.FillRoundRect(r, radius, colour.WithAlpha(fill));
      c.StrokeRoundRect(r.Inset(0.5f), radius, colour.WithAlpha(stroke), ui::Pen(1));
      return r;
    };
    switch (info.look) {
      case LaneLook::Bars: {
        // A step at its resting value is drawn faintly and without a number. Velocity has no
        // resting value here, so its bars are faint only on steps that are off.
        const bool plain = (lane_ == ArpLane::Gate && s.gate == 100) || (lane_ == ArpLane::Chance && s.chance == 100) ||
                           (lane_ == ArpLane::Ratchet && s.ratchet <= 1);
        // The ratchet lane is drawn a little fainter at rest and stronger where it repeats.
        const bool ratchet = lane_ == ArpLane::Ratchet;
        // An off step is tested first and is the faintest, whatever its value; then come resting
        // values, then the rest.
        const int fill = !s.on ? (ratchet ? 14 : 16) : plain ? (ratchet ? 22 : 28) : (ratchet ? 70 : 60);
        const int stroke = !s.on ? (ratchet ? 50 : 60) : plain ? (ratchet ? 80 : 90) : (ratchet ? 190 : 170);
        const ui::Rect r = bar((l.Height() - 2) * std::clamp(value / info.fullScale, 0.0f, 1.0f), fill, stroke);
        if (lane_ == ArpLane::Vel && r.Height() >= 3)
          c.FillRect({r.left, r.top, r.right, r.top + 1.5f},
                     ui::Mix(colour, ui::kWhite, 0.45f).WithAlpha(s.on ? 240 : 80));
        // A ratchet count is shown from a column width of 11, other numbers from 15.
        const bool labelled = lane_ == ArpLane::Ratchet ? s.ratchet > 1 && u >= 11 : !plain && u >= 15;
        // The number stands above its bar, but no higher than the lane's top: over a full bar it
        // slides down into the bar's upper end. Velocity gets a bright cap instead of a number.
        if (labelled && lane_ != ArpLane::Vel)
          c.Text(std::to_string(static_cast<int>(value)),
                 {x0, std::max(l.top + 9, r.top - 10) - 9, x1, std::max(l.top + 9, r.top - 1)},
                 {8, ratchet ? kStepLabel : kValueText, ui::Align::Centre, ui::VAlign::Bottom});
        break;
      }
      case LaneLook::Centred: {
        // Zero leaves just the middle line, with neither bar nor number.
        if (value == 0) break;
        // Each direction has half the lane less 2. In a lane 64 tall with a full scale of 12, a
        // value of 6 gives 0.5 * 30 = 15; larger values stop at the edge.
        const float length = std::min(std::abs(value) / info.fullScale, 1.0f) * (l.Height() / 2 - 2);
        const ui::Rect r = value > 0 ? ui::Rect{x0 + 2, middle - length, x1 - 2, middle}
                                     : ui::Rect{x0 + 2, middle, x1 - 2, middle + length};
        const float radius = std::min(2.0f, std::min(r.Width(), r.Height()) / 2);
        c.FillRoundRect(r, radius, colour.WithAlpha(s.on ? 60 : 16));
        c.StrokeRoundRect(r.Inset(0.5f), radius, colour.WithAlpha(s.on ? 170 : 60), ui::Pen(1));
        // The number sits on the other side of the middle line from the bar, so the two never
        // overlap.
        if (u >= 13)
          c.Text(Signed(static_cast<int>(value)),
                 value > 0 ? Span(x0, middle + 1, x1, middle + 11) : Span(x0, middle - 11, x1, middle - 1),
                 {8, kValueText});
        break;
      }
      case LaneLook::Cells: {
        // An on/off value held as a float, split at one half. The cell looks the same whether or
        // not the step itself is on.
        const bool set = value >= 0.5f;
        const ui::Rect r{x0 + 2, l.top + 3, x1 - 2, l.bottom - 3};
        const float radius = std::min(3.0f, std::min(r.Width(), r.Height()) / 2);
        c.FillRoundRect(r, radius, colour.WithAlpha(set ? 150 : 14));
        c.StrokeRoundRect(r, radius, colour.WithAlpha(set ? 220 : 70), ui::Pen(1));
        break;
      }
      case LaneLook::Chord: {
        // Guards the table lookup below. Chord 0 gets a dash at the base in place of a bar.
        const int chord = std::clamp(s.chord, 0, 19);
        if (chord == 0) {
          c.FillRect({x0 + 3, l.bottom - 3, x1 - 3, l.bottom - 1.5f}, colour.WithAlpha(s.on ? 70 : 28));
        } else {
          // The minimum keeps low chord numbers visible: chord 1 in a lane 40 tall would be 38 /
          // 19 = 2 and is raised to 3.
          bar(std::max(3.0f, (l.Height() - 2) * static_cast<float>(chord) / 19), s.on ? 80 : 18, s.on ? 200 : 60);
        }
        if (u >= 13 && chord > 0)
          c.Text(kChordShortNames[static_cast<size_t>(chord)], {x0, l.top + 1, x1, l.top + 11}, {8, kStepLabel});
        break;
      }
      case LaneLook::Mod: {
        // Modulation values ignore whether the step is on: the alphas here don't depend on it.
        const float v = std::clamp(value, 0.0f, 1.0f);
        if (v <= 0) {
          c.FillRect({x0 + 3, l.bottom - 3, x1 - 3, l.bottom - 1.5f}, colour.WithAlpha(50));
          break;
        }
        anyValue = true;
        const ui::Rect r = bar(std::max(2.0f, (l.Height() - 2) * v), 70, 200);
        if (u >= 15)
          c.Text(std::to_string(Nearest(v * 100)),
                 {x0, std::max(l.top + 9, r.top - 1) - 9, x1, std::max(l.top + 9, r.top - 1)},
                 {8, kValueText, ui::Align::Centre, ui::VAlign::Bottom});
        break;
      }
    }
  }
  // A small box in the lane's upper right corner, painted after the loop so that it covers the
  // bars.
  const auto tip = [&](float width, const std::string& text, ui::Color stroke, ui::Color ink) {
    const ui::Rect box{l.right - width, l.top + 1, l.right - 2, l.top + 13};
    c.FillRoundRect(box, 3, ui::Argb(225, 13, 15, 21));
    c.StrokeRoundRect(box, 3, stroke, ui::Pen(1));
    c.Text(text, box, {9, ink});
  };
  // A tip step of -1 means none, and a tip for a step on another page is held back. Steps count
  // from 0 inside and from 1 in the text.
  if (lane_ == ArpLane::Chord && chordTipStep_ >= page.firstStep && chordTipStep_ < page.firstStep + page.columns)
    tip(132,
        "Step " + std::to_string(chordTipStep_ + 1) + ": " +
            kArpStepChordNames[static_cast<size_t>(std::clamp(pattern.Step(chordTipStep_).chord, 0, 19))],
        palette[Col::ArpChord].WithAlpha(200), ui::Argb(255, 235, 225, 255));
  // The value of the step in question takes precedence; without one the box names the first
  // destination routed from this source, with a "+" when there are more.
  if (lane_ == ArpLane::Mod) {
    if (modTipStep_ >= page.firstStep && modTipStep_ < page.firstStep + page.columns)
      tip(150,
          "Step " + std::to_string(modTipStep_ + 1) + ": " +
              std::to_string(Nearest(pattern.Step(modTipStep_).mod[static_cast<size_t>(modLane_)] * 100)) + "%",
          colour.WithAlpha(200), kModTipText);
    else if (ModDestId first{}; const int routes = LaneRouteCount(&first))
      tip(150, std::string("-> ") + ModDestName(first) + (routes > 1 ? " +" : ""), colour.WithAlpha(200), kModTipText);
    // The hint needs both: no value on the shown page and no route. Values on another page don't
    // suppress it.
    if (!anyValue && LaneRouteCount() == 0)
      c.Text("Draw values here, then drag the dot onto a knob or right-click > Modulate", l,
             {9, colour.WithAlpha(150)});
  }
}

// Draws the two lines that bound the lane's values, with a handle at each end, over the bars.
// LevelLines gives the end points, so the picture follows the lane's rectangle.
void ArpPatternEditor::DrawLevelWindow(ui::Canvas& c, const ArpEditorGeometry& g) const {
  // Null when the lane has no window or there is no header strip: then there is nothing to draw.
  const Relaxed<ArpLaneRange>* stored = LevelWindow();
  if (!stored) return;
  // The stored range is read once, so the lines and the tests for their defaults agree within one
  // paint.
  const ArpLaneRange window = *stored;
  const ui::Color colour = context_.GetPalette()[LaneInfo(lane_, g.Rows() == 12).colour];
  const auto lines = LevelLines(window, g.Lower());
  for (int line = 0; line < 2; ++line) {
    // Each line is judged alone. One at its default shows only paler handles, which still mark
    // where to grab it; one that has moved is drawn, but faintly while the window as a whole
    // counts as full.
    const bool atDefault =
        line == 0 ? window.lowStart == 0 && window.lowEnd == 0 : window.highStart == 0 && window.highEnd == 0;
    const auto& ends = lines[static_cast<size_t>(line)];
    if (!atDefault) c.Line(ends[0], ends[1], colour.WithAlpha(window.IsFull() ? 70 : 230), ui::Pen(1.4f));
    for (const ui::Point& end : ends) {
      const ui::Rect handle = ui::Rect::Around(end, 7, 7);
      c.FillRect(handle, atDefault ? colour.WithAlpha(110) : colour);
      c.StrokeRect(handle, ui::Argb(200, 12, 16, 26), ui::Pen(1));
    }
  }
}

// Draws the length, pages and lane tabs in either layout, then the shift and generator if there is
// a header strip, and finally the modulation buttons and the source dot.
void ArpPatternEditor::DrawHeader(ui::Canvas& c, const ArpEditorGeometry& g) const {
  const Palette& palette = context_.GetPalette();
  const bool fixed = g.Rows() == 12;
  c.Text("LENGTH", g.LengthLabel(), {9, kLabel, ui::Align::Left});
  DrawStepButtons(c, g.LengthMinus(), g.LengthPlus());
  const ui::Rect value = g.LengthValue();
  c.FillRoundRect(value, 3, kDark);
  // A bright border shows that the value is being dragged; the shift box below does the same.
  c.StrokeRoundRect(value, 3, std::holds_alternative<LengthDrag>(gesture_) ? kBright : kButtonBorder, ui::Pen(1));
  c.Text(std::to_string(g.Length()), value, {10, kBright});
  const ArpPageInfo& page = g.Page();
  // A single page needs no buttons. Index -1 asks the geometry for the place of the word before
  // them.
  if (page.pages > 1) {
    c.Text("PAGE", g.PageButton(-1), {9, kLabel, ui::Align::Left});
    // The -1 has to be caught first, as integer division turns -1 / 16 into 0 and the first page
    // would be marked with nothing playing.
    const int playhead = drawnPlayhead_ >= 0 ? drawnPlayhead_ / kArpStepsPerPage : -1;
    for (int p = 0; p < page.pages; ++p) {
      const ui::Rect button = g.PageButton(p);
      const bool current = p == page.page;
      c.FillRoundRect(button, 3, current ? palette[Col::Accent0].WithAlpha(200) : kButtonFill);
      c.StrokeRoundRect(button, 3, current ? kBright : kButtonBorder, ui::Pen(1));
      c.Text(std::to_string(p + 1), button, {10, current ? kDark : kBright});
      // Marks the page where the playhead is, which may differ from the one shown.
      if (p == playhead)
        c.FillRect({button.left + 4, button.bottom - 2.5f, button.right - 4, button.bottom - 1},
                   current ? kDark : palette[Col::Accent0]);
    }
  }
  if (g.HasHeaderStrip()) {
    c.FillRoundRect(g.TabPanel(), 4, ui::Argb(255, 16, 20, 30));
    c.StrokeRoundRect(g.TabPanel(), 4, ui::Argb(200, 90, 110, 145), ui::Pen(1));
  }
  for (const ArpLane lane : kArpLaneTabs) {
    const ui::Rect tab = g.Tab(lane);
    const ArpLaneInfo& info = LaneInfo(lane, fixed);
    const bool selected = lane == lane_;
    c.FillRoundRect(tab, 3, selected ? palette[info.colour].WithAlpha(200) : kButtonFill);
    // An unselected tab carries its lane's colour as an underline; the selected one is filled with
    // it.
    if (!selected)
      c.FillRect({tab.left + 4, tab.bottom - 2.5f, tab.right - 4, tab.bottom - 1}, palette[info.colour].WithAlpha(170));
    c.StrokeRoundRect(tab, 3, selected ? kBright : kButtonBorder, ui::Pen(1));
    c.Text(info.name, tab, {g.HasHeaderStrip() ? 10.5f : 9, selected ? kDark : kBright});
  }
  if (g.HasHeaderStrip()) {
    DrawStepButtons(c, g.ShiftMinus(), g.ShiftPlus());
    c.Text("SHIFT", g.ShiftLabel(), {9, kLabel, ui::Align::Left});
    const int shift = PatternShift();
    const ui::Rect box = g.ShiftValue();
    c.FillRoundRect(box, 3, shift != 0 ? palette[Col::Accent0].WithAlpha(200) : kDark);
    c.StrokeRoundRect(box, 3, std::holds_alternative<ShiftValueDrag>(gesture_) ? kBright : kButtonBorder, ui::Pen(1));
    c.Text(shift != 0 ? Signed(shift) : "0", box, {10, shift != 0 ? kDark : kBright});
    static constexpr const char* kKeys[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Key and scale are kept per arpeggiator and index the name tables directly, so the key must
    // stay within 0..11 and the scale within ArpScales().
    const size_t arp = static_cast<size_t>(arp_);
    for (const ui::Rect& r : {g.KeyBox(), g.ScaleBox()}) {
      c.FillRoundRect(r, 3, kButtonFill);
      c.StrokeRoundRect(r, 3, kButtonBorder, ui::Pen(1));
    }
    // The key is dimmed outside the fixed-note grid, while the scale keeps full strength in both.
    c.Text(std::string("Key ") + kKeys[generatorKey_[arp]], g.KeyBox(), {9.5f, kBright.WithAlpha(fixed ? 255 : 110)});
    c.Text(ArpScales()[static_cast<size_t>(generatorScale_[arp])].name, g.ScaleBox(), {9.5f, kBright});
    c.FillRoundRect(g.GenerateButton(), 3, palette[Col::Accent0].WithAlpha(210));
    c.StrokeRoundRect(g.GenerateButton(), 3, kBright, ui::Pen(1));
    c.Text("GENERATE", g.GenerateButton(), {9.5f, kDark});
  }
  // Without a strip, the buttons and the dot belong to the Mod lane alone. Anything that every
  // layout needs has to be drawn before this return.
  if (lane_ != ArpLane::Mod && !g.HasHeaderStrip()) return;
  const ui::Color mod = palette[Col::ArpMod];
  const ArpPattern& pattern = Pattern();
  for (int m = 0; m < kArpModLanes; ++m) {
    const ui::Rect button = g.ModButton(m);
    // modLane_ keeps its value while another lane is shown, so the lane has to be tested as well.
    const bool selected = m == modLane_ && lane_ == ArpLane::Mod;
    c.FillRoundRect(button, 3, selected ? mod.WithAlpha(200) : kButtonFill);
    c.StrokeRoundRect(button, 3, selected ? kBright : mod.WithAlpha(150), ui::Pen(1));
    c.Text(std::to_string(m + 1), button, {g.HasHeaderStrip() ? 10.0f : 9.0f, selected ? kDark : kBright});
    bool used = false;
    // Looks through all the steps a pattern can hold, not just its length, so values past the end
    // count as used too. The scan stops at the first one found.
    for (int i = 0; i < ArpPattern::kMaxSteps && !used; ++i) used = pattern.Step(i).mod[static_cast<size_t>(m)] > 0;
    if (used && !selected) c.FillCircle({button.right - 3, button.top + 3}, 1.6f, mod);
  }
  // The handle for dragging the shown source to a destination: its halo gets stronger while held,
  // and the centre is filled once the source has a route.
  const ui::Rect dot = g.ModDot();
  const ui::Color source = mod_style::ModSourceColor(LaneSource());
  const float r = std::min(dot.Width(), dot.Height()) / 2 - 1;
  c.FillCircle(dot.Centre(), r + 1.5f, source.WithAlpha(sourceDot_.IsHeld() ? 150 : 60));
  c.FillCircle(dot.Centre(), r, ui::Argb(255, 20, 22, 28));
  c.StrokeCircle(dot.Centre(), r, source, ui::Pen(1.4f));
  if (LaneRouteCount() > 0) c.FillCircle(dot.Centre(), 0.45f * r, source);
}

// Draws the row of pattern slots, the row of songs and the contents of the selected song. Without
// linked arpeggiators there is no bank, and both rows stay blank.
void ArpPatternEditor::DrawStrips(ui::Canvas& c, const ArpEditorGeometry& g) const {
  const ArpTracks* arps = context_.Links().arps;
  if (!arps) return;
  const ArpTrack& track = arps->arp[static_cast<size_t>(arp_)];
  const ArpPatternBank& bank = track.bank;
  const Palette& palette = context_.GetPalette();
  const ui::Color accent = palette[Col::Accent0], text = palette[Col::Text0];
  const ui::Rect& b = Bounds();
  const ui::Rect strip = g.PatternStrip();
  c.FillRect({b.left + 5, strip.top - 3.5f, b.right - 5, strip.top - 2.5f}, ui::Argb(255, 46, 58, 76));
  c.Text("PATTERN", {strip.left + 4, strip.top, strip.left + 58, strip.bottom}, {9, kLabel, ui::Align::Left});
  // The current slot and the playing one can differ, so they are kept apart below. A playing value
  // of -1 matches no slot.
  const int current = bank.ArpPatternIndex(), playing = drawnPlaying_, song = bank.currentSong;
  // Chain positions appear only when no song with entries is selected. The range tests come first
  // and keep an invalid song number from indexing the array.
  const bool showChain = song < 0 || song >= kNumArpSongs || bank.songs[static_cast<size_t>(song)].IsEmpty();
  const std::vector<int> chain = bank.chain.Entries();
  const auto* drag = std::get_if<SlotDrag>(&gesture_);
  for (int slot = 0; slot < kNumArpPatterns; ++slot) {
    const ArpSlot& stored = bank.slots[static_cast<size_t>(slot)];
    const ui::Rect box = g.PatternBox(slot);
    const bool isPlaying = slot == playing, isCurrent = slot == current, lit = isPlaying || isCurrent;
    c.FillRoundRect(box, 3,
                    isPlaying   ? palette[Col::ArpPlaying]
                    : isCurrent ? accent.WithAlpha(200)
                                : palette[Col::ArpPattern]);
    c.StrokeRoundRect(box, 3, lit ? kBright : kButtonBorder, ui::Pen(1));
    // The playing colour wins the fill, so a slot that is also the current one says so with an
    // inner ring and a dark underline.
    if (isPlaying && isCurrent) {
      c.StrokeRoundRect(box.Inset(1.5f), 2, accent, ui::Pen(1.6f));
      c.FillRect({box.left + 3, box.bottom - 3, box.right - 3, box.bottom - 1}, kDark);
    }
    c.Text(std::to_string(slot + 1), box, {10, (lit ? kDark : kBright).WithAlpha(stored.muted ? 110 : 255)});
    // The dot marks a slot whose pattern is no longer the default one; on the song boxes it marks
    // a song with entries.
    if (!stored.pattern.IsDefault()) c.FillCircle({box.left + 4.5f, box.top + 4.5f}, 1.6f, text);
    const ui::Color mark = lit ? kDark : accent;
    // Shows the slot's place in the chain, counted from 1: in the chain 0, 2, 5, slot 2 gets "2".
    // A slot that occurs more than once shows its first place only.
    if (showChain)
      if (const auto at = std::ranges::find(chain, slot); at != chain.end())
        c.Text(std::to_string(at - chain.begin() + 1), {box.left, box.top, box.right - 3, box.bottom},
               {8, mark, ui::Align::Right, ui::VAlign::Top});
    // The key is stored one higher than the note, so that 0 can mean none: 61 names note 60.
    if (const int key = stored.keySwitch; key > 0)
      c.Text(NoteName(key - 1), {box.left, box.top, box.right - 2, box.bottom},
             {7.5f, mark, ui::Align::Right, ui::VAlign::Bottom});
    if (bank.soloPattern == slot)
      c.Text("S", {box.left + 3, box.top, box.right, box.bottom}, {8, mark, ui::Align::Left, ui::VAlign::Bottom});
    if (stored.muted)
      c.Line({box.left + 4, box.bottom - 4}, {box.right - 4, box.top + 4}, palette[Col::ArpMute].WithAlpha(220),
             ui::Pen(1.4f));
    // The ring lies outside the box, so it doesn't clash with the marks inside.
    if (track.transport.keySwitchAssign == slot) c.StrokeRoundRect(box.Inset(-1.5f), 3, accent, ui::Pen(1.5f));
    // The insertion line goes on the far side of the target as seen from the source: from 2 to 5
    // it is right of 5, from 5 to 2 left of 2. Over the source itself nothing is marked.
    if (drag && drag->target == slot && slot != drag->source) {
      c.StrokeRoundRect(box.Inset(-1), 3, accent, ui::Pen(2));
      const float x = drag->target > drag->source ? box.right + 1.5f : box.left - 1.5f;
      c.Line({x, box.top - 2}, {x, box.bottom + 2}, accent, ui::Pen(2));
    }
  }
  const ui::Rect songs = g.SongStrip();
  c.Text("SONG", {songs.left + 4, songs.top, songs.left + 58, songs.bottom}, {9, kLabel, ui::Align::Left});
  for (int s = 0; s < kNumArpSongs; ++s) {
    const ui::Rect box = g.SongBox(s);
    const bool selected = s == song;
    c.FillRoundRect(box, 3, selected ? accent.WithAlpha(200) : palette[Col::ArpSong]);
    c.StrokeRoundRect(box, 3, selected ? kBright : kButtonBorder, ui::Pen(1));
    c.Text(std::to_string(s + 1), box, {10, selected ? kDark : kBright});
    if (!bank.songs[static_cast<size_t>(s)].IsEmpty()) c.FillCircle({box.left + 4.5f, box.top + 4.5f}, 1.6f, text);
  }
  if (song < 0 || song >= kNumArpSongs) return;
  const ui::Rect area = g.SongContents();
  const std::vector<int> entries = bank.songs[static_cast<size_t>(song)].Entries();
  // This return also protects the division by the number of entries below.
  if (entries.empty()) {
    c.Text("Ctrl+Click patterns to add", area, {9, ui::Argb(170, 150, 175, 200), ui::Align::Left});
    return;
  }
  // Entries share the width, up to 18 each: in an area of 180, 20 entries get 9 each, while 5 stay
  // at 18 rather than 36.
  const float width = std::min(area.Width() / static_cast<float>(entries.size()), 18.0f);
  // With nothing playing, the position becomes -1 and no entry is marked, even if an earlier place
  // in the song is still held.
  const int position = playing >= 0 ? drawnSongPosition_ : -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ui::Rect cell{area.left + width * static_cast<float>(i), area.top,
                        area.left + width * static_cast<float>(i + 1), area.bottom};
    const bool now = static_cast<int>(i) == position;
    // Slots are numbered from 1, as on the boxes above; cells narrower than 13 get smaller type so
    // that two digits fit better.
    c.Text(std::to_string(std::clamp(entries[i], 0, 15) + 1), cell,
           {width < 13 ? 8.5f : 10, now ? palette[Col::ArpPlaying] : kBright});
    if (now) c.FillRect({cell.left, cell.bottom - 2, cell.right, cell.bottom - 0.5f}, palette[Col::ArpPlaying]);
  }
}

}  // namespace editor
