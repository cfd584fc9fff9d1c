/*
 * Paints the about box: a shade over the whole overlay, then the panel with its emblem, product
 * lines, licence list and closing hint. Draw goes from back to front, since later calls paint over
 * earlier ones. Positions are fixed distances from the panel's edges, so a change to one block can
 * run into the next.
 */
#include "editor/shell/about_overlay.h"

#include <cmath>
#include <numbers>
#include <string>

#include "base/product.h"
#include "editor/shell/overlay_panel.h"

namespace {

// The emblem's circle reaches from 24 to 92 below the panel's top, just clear of the name, which
// starts at 96.
constexpr float kEmblemRadius = 34, kEmblemCentreBelowTop = 58;
constexpr int kEmblemPoints = 9;
// The 13 rows take 169, so they end 423 below the panel's top. The box around them ends 40 above
// the panel's bottom, so the panel must be at least 463 high, and 13 more for each row added.
constexpr float kLicenceRowTop = 254, kLicenceRowHeight = 13;

// The components that the program is built with, and what each is licensed under. The full texts are in
// THIRD_PARTY_NOTICES.txt.
constexpr const char* kLicenceRows[] = {
    "Copyright (c) the Ostralune developers. All rights reserved.",
    "",
    "Built with these third-party components, with gratitude:",
    "",
    "Pugl windows (ISC)    -    NanoVG drawing (zlib)    -    travesty VST 3 interface (ISC)",
    "RtAudio and RtMidi (MIT-style, standalone)    -    zlib (zlib)    -    stb (public domain / MIT)",
    "libsndfile (LGPL 2.1, Linux)    -    RapidXml (Boost 1.0 / MIT)    -    KISS FFT (BSD 3-clause)",
    "libcurl (curl licence, Linux)    -    winpthreads (MIT / BSD 3-clause, Windows)",
    "Roboto fonts (Apache 2.0)    -    DejaVu Sans (Bitstream Vera)",
    "VST is a registered trademark of Steinberg Media Technologies GmbH.",
    "",
    "All components are provided \"as is\", without warranty of any kind.",
    "Full texts: THIRD_PARTY_NOTICES.txt (installed with the plugin).",
};

// `top` and `bottom` count from the panel's top edge; the text keeps 24 clear at either side.
void DrawPanelText(ui::Canvas& canvas, const ui::Rect& panel, float size, ui::Color color, const std::string& text,
                   float top, float bottom) {
  if (text.empty()) return;
  canvas.Text(text, {panel.left + 24, panel.top + top, panel.right - 24, panel.top + bottom}, {size, color});
}

// Joins the points in the order given, which shapes the figure. `order` needs at least one index,
// each below kEmblemPoints.
void DrawEmblemPath(ui::Canvas& canvas, const ui::Point (&points)[kEmblemPoints], std::initializer_list<int> order,
                    ui::Color color) {
  std::vector<ui::Point> outline;
  for (const int index : order) outline.push_back(points[index]);
  // Repeats the first point to draw the closing edge; without it the triangle would lack its side
  // from 6 to 0.
  outline.push_back(outline.front());
  canvas.Polyline(outline, color, 1.2f);
}

void DrawEmblem(ui::Canvas& canvas, ui::Point centre) {
  ui::Point points[kEmblemPoints];
  for (int i = 0; i < kEmblemPoints; ++i) {
    // The points lie 40 degrees apart. The quarter turn taken off puts point 0 at the top, as y
    // grows downwards: for i = 0 the sine is -1, which gives centre.y - 34.
    const double angle = i * 2 * std::numbers::pi / kEmblemPoints - std::numbers::pi / 2;
    points[i] = {centre.x + kEmblemRadius * static_cast<float>(std::cos(angle)),
                 centre.y + kEmblemRadius * static_cast<float>(std::sin(angle))};
  }
  canvas.StrokeCircle(centre, kEmblemRadius, ui::Rgba(120, 200, 255, 150), 1.3f);
  // Every third point, so an equilateral triangle standing on its base.
  DrawEmblemPath(canvas, points, {0, 3, 6}, ui::Rgba(255, 200, 110, 210));
  // The six points that the triangle leaves out. Taken in rising order they would give a plain
  // hexagon outline; this order makes the lines cross, the same on the left as on the right.
  DrawEmblemPath(canvas, points, {1, 4, 2, 8, 5, 7}, ui::Rgba(120, 200, 255, 190));
  canvas.FillCircle(centre, 2.6042554f, ui::Rgba(150, 220, 255, 230));
}

}  // namespace

void AboutOverlay::Draw(ui::Canvas& canvas) const {
  canvas.FillRect(Bounds(), Pal(editor::Col::OverlayShade));
  const ui::Rect panel = PanelRect();
  DrawOverlayPanel(canvas, Pal(), panel);
  DrawEmblem(canvas, {panel.CentreX(), panel.top + kEmblemCentreBelowTop});
  // The panel's top right corner is kept for the plug-in format's logo; no bitmap of it ships with the program, so
  // the corner stays empty.

  DrawPanelText(canvas, panel, 30, Pal(editor::Col::Text9), product::kName, 96, 128);
  DrawPanelText(canvas, panel, 12, ui::Rgb(150, 220, 255), "Wavetable & Sampler Synthesizer", 130, 146);
  DrawPanelText(canvas, panel, 13, Pal(editor::Col::Text9), std::string("Version ") + product::kVersion, 156, 176);
  DrawPanelText(canvas, panel, 11, Pal(editor::Col::Text10), std::string("Made by ") + product::kMaker, 178, 196);
  // The compiler sets date and time when it compiles this source file, so a build that does not
  // recompile it still shows the earlier ones.
  DrawPanelText(canvas, panel, 10, Pal(editor::Col::Text10), std::string("Build: ") + __DATE__ + "  " + __TIME__, 198,
                214);

  // Drawn before the rows, which lie on top of it.
  DrawSectionBox(canvas, {panel.left + 16, panel.top + 240, panel.right - 16, panel.bottom - 40}, "Licenses",
                 Pal(editor::Col::Highlight1), ui::Rgb(30, 32, 38));
  float rowTop = panel.top + kLicenceRowTop;
  for (const char* row : kLicenceRows) {
    const ui::Rect line(panel.left + 24, rowTop, panel.right - 24, rowTop + kLicenceRowHeight);
    // An empty row draws nothing but still moves the next one down, which makes the gaps between
    // the blocks.
    if (*row) canvas.Text(row, line, {9.5f, Pal(editor::Col::Text10), ui::Align::Centre, ui::VAlign::Top});
    rowTop += kLicenceRowHeight;
  }
  // Sits in the strip of 40 left free below the licence box.
  canvas.Text("Click anywhere to close", {panel.left, panel.bottom - 26, panel.right, panel.bottom - 12},
              {9, Pal(editor::Col::Text11)});
}
