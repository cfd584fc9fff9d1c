/*
 * Draws the header's small controls and handles their clicks. The lamp, the multi-core button and
 * the update pill learn of changes by polling in their ticks, keep a copy of what they last saw
 * and mark themselves for drawing when it differs, so drawing reads only that copy. Plain and lit
 * looks come from shared helpers: the plain one follows the skin, the lit one has fixed colours.
 * The update pill takes up its place only once an update is found, and opens the download page
 * only after a question is answered with Yes.
 */
#include "editor/header/header_controls.h"

#include <algorithm>

#include "base/product.h"
#include "engine/core/multi_core_pool.h"
#include "files/library/update_check.h"
#include "platform/processes.h"
#include "plugin/ostralune.h"
#include "plugin/preference_sync.h"
#include "ui/canvas.h"
#include "ui/dialogs/message.h"

namespace {

constexpr float kGlowButtonText = 9.5f, kLampText = 8.5f, kPillText = 10;
// How far the glow reaches past a control on each side, and the radius of its corners.
constexpr float kGlowReach = 2, kGlowRadius = 4;
constexpr const char* kRefusedDownloadAddress =
    "The update notice did not give a secure web address (https), so no page was opened.";

// The colours of a plain header button, which follow the skin, and of one that is lit.
constexpr ui::Color kPlainHover = ui::Argb(255, 55, 50, 62), kPlainFill = ui::Argb(255, 30, 28, 34);
constexpr ui::Color kPlainOutline = ui::Argb(255, 110, 105, 120), kPlainText = ui::Argb(255, 225, 225, 235);
using editor::SkinRole;
// Shared by the lit button and the binaural lamp, so that everything switched on looks alike
// whatever the skin.
constexpr ui::Color kLitGlow = ui::Argb(70, 60, 200, 235), kLitOutline = ui::Argb(255, 110, 230, 255);
constexpr ui::Color kLitHover = ui::Argb(245, 34, 110, 132), kLitFill = ui::Argb(235, 24, 90, 110);
constexpr ui::Color kLitText = ui::Argb(255, 170, 245, 255);

// Hovering changes only the fill. An empty label leaves the bare box.
void DrawPlainButton(ui::Canvas& canvas, const editor::Palette& palette, const ui::Rect& bounds, bool hovered,
                     const std::string& label) {
  canvas.FillRoundRect(bounds, 3, palette.Skin(SkinRole::Button, hovered ? kPlainHover : kPlainFill));
  canvas.StrokeRoundRect(bounds, 3, palette.Skin(SkinRole::Frame, kPlainOutline), 1);
  if (!label.empty()) canvas.Text(label, bounds, {kGlowButtonText, palette.Skin(SkinRole::Text, kPlainText)});
}

void DrawLitButton(ui::Canvas& canvas, const ui::Rect& bounds, bool hovered, const std::string& label) {
  // The glow goes first, as it also covers the button's own area and would tint whatever lay
  // beneath it.
  DrawGlow(canvas, bounds, kLitGlow);
  canvas.FillRoundRect(bounds, 3, hovered ? kLitHover : kLitFill);
  canvas.StrokeRoundRect(bounds, 3, kLitOutline, 1);
  canvas.Text(label, bounds, {kGlowButtonText, kLitText});
}

// Zero helpers means off, the same rule by which CoresButton::Draw chooses its look.
std::string CoresTooltip(int helpers) {
  if (helpers <= 0)
    return "Multi-core: OFF. Click to spread voices across CPU cores (helps when more than 8 voices sound at once). "
           "Saved for this computer; shared by every Ostralune instance.";
  return "Multi-core: ON (" + std::to_string(helpers) +
         " helper threads). Click to turn off. Saved for this computer; shared by every Ostralune instance.";
}

}  // namespace

void DrawGlow(ui::Canvas& canvas, const ui::Rect& bounds, ui::Color color) {
  canvas.FillRoundRect(bounds.Inset(-kGlowReach), kGlowRadius, color);
}

// One unit wider than the glow, which leaves room for its soft edge: a button of 62 by 20 glows
// over 66 by 24 and has a draw area of 68 by 26.
ui::Rect GlowDrawArea(const ui::Rect& bounds) { return bounds.Inset(-kGlowReach - 1); }

void Logo::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  // The text is held to the left 300 units, however wide the bounds are.
  canvas.Text(product::kName, {b.left, b.top, b.left + 300, b.bottom}, {28, ui::kWhite, ui::Align::Left});
}

GlowButton::GlowButton(editor::EditorContext& context, const ui::Rect& bounds, std::string label, bool accent,
                       std::function<void()> action, std::string tooltip)
    : Widget(context, bounds), label_(std::move(label)), accent_(accent), action_(std::move(action)) {
  SetTooltip(std::move(tooltip));
  // Draw picks its fill by the hover state, so entering and leaving must each cause a redraw.
  SetRedrawsOnHover(true);
}

void GlowButton::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  // The action runs before the button is marked, so it must not destroy the button.
  if (action_) action_();
  SetDirty();
}

void GlowButton::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  // Only the plain button follows the skin; the accented one keeps its red in every theme.
  if (!accent_) return DrawPlainButton(canvas, Pal(), b, IsHovered(), label_);
  canvas.FillRoundRect(b, 3, IsHovered() ? ui::Argb(255, 96, 26, 30) : ui::Argb(255, 70, 19, 23));
  canvas.StrokeRoundRect(b, 3, ui::Argb(255, 195, 62, 68), 1);
  if (label_.empty()) return;
  const ui::TextStyle glow{kGlowButtonText, ui::Argb(70, 255, 64, 60)};
  // Four faint copies, each shifted by one unit towards a corner, form a halo. Opposite signs on
  // opposite sides move the box without resizing it, so the copies stay centred around the bright
  // label drawn last.
  for (const auto& [dx, dy] : {std::pair{-1, -1}, {-1, 1}, {1, -1}, {1, 1}})
    canvas.Text(
        label_,
        b.Inset(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(-dx), static_cast<float>(-dy)),
        glow);
  canvas.Text(label_, b, {kGlowButtonText, ui::Argb(255, 255, 130, 126)});
}

BinauralLamp::BinauralLamp(const ui::Rect& bounds, Ostralune& plugin) : Control(bounds), plugin_(plugin) {
  SetTooltip("Binaural beat is active (TUNING panel) \u2014 remember to turn it off when not needed.");
}

void BinauralLamp::Tick() {
  // The parameter is polled, so the lamp follows it whether a knob, a preset or automation moved
  // it.
  const bool lit = plugin_.Params().Get(kBinaural) > kLitAboveHz;
  if (lit == lit_) return;
  lit_ = lit;
  SetDirty();
}

void BinauralLamp::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  if (lit_) {
    DrawGlow(canvas, b, kLitGlow);
    canvas.FillRoundRect(b, 3, kLitFill);
    canvas.StrokeRoundRect(b, 3, kLitOutline, 1);
    canvas.Text("BINAURAL", b, {kLampText, kLitText});
  } else {
    // Unlit, the lamp still draws a dim box and label, so its place in the header does not look
    // empty.
    canvas.FillRoundRect(b, 3, ui::Argb(120, 26, 30, 40));
    canvas.StrokeRoundRect(b, 3, ui::Argb(70, 90, 100, 120), 0.8f);
    canvas.Text("BINAURAL", b, {kLampText, ui::Argb(120, 130, 140, 155)});
  }
}

CoresButton::CoresButton(editor::EditorContext& context, const ui::Rect& bounds, PreferenceSync& preferences)
    : Widget(context, bounds), preferences_(preferences) {
  SetRedrawsOnHover(true);
  // Sets the count and the tooltip before the first draw.
  Follow(kvnode::MultiCorePool::HelperThreadCount());
}

// The only place that takes over a new count, so the look, the tooltip and `helpersSeen_` cannot
// drift apart.
void CoresButton::Follow(int helpers) {
  helpersSeen_ = helpers;
  SetTooltip(CoresTooltip(helpers));
  SetDirty();
}

void CoresButton::Tick() {
  // The count can change without a click on this button, as the setting is shared by all
  // instances.
  if (const int helpers = kvnode::MultiCorePool::HelperThreadCount(); helpers != helpersSeen_) Follow(helpers);
}

void CoresButton::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  preferences_.ToggleMultiCore();
  // The count is read back, not assumed from the toggle, so the button shows what the pool really
  // runs. A change that comes later is caught by the next tick.
  Follow(kvnode::MultiCorePool::HelperThreadCount());
}

void CoresButton::Draw(ui::Canvas& canvas) const {
  if (helpersSeen_ < 1) return DrawPlainButton(canvas, Pal(), Bounds(), IsHovered(), "MULTI-CORE");
  DrawLitButton(canvas, Bounds(), IsHovered(), "MULTI-CORE");
}

// The bounds are only remembered here. The control itself is not given them until Tick finds an
// update, which leaves the clicks there to whatever lies beneath.
UpdatePill::UpdatePill(const ui::Rect& bounds, Source available) : place_(bounds), available_(std::move(available)) {
  SetTooltip("A new Ostralune version is available \u2014 click to download.");
}

void UpdatePill::Tick() {
  // Once shown, the pill stops asking, so its version and address stay as first found.
  if (IsShown() || !available_) return;
  const std::optional<AvailableUpdate> update = available_();
  // An update without a version counts as none, since the pill would have nothing to name.
  if (!update || update->version.empty()) return;
  version_ = update->version;
  address_ = update->downloadAddress;
  // Done after the version and address are stored, so the pill is never in place without its text.
  SetBounds(place_);
  SetDirty();
}

void UpdatePill::OnMouseDown(const ui::MouseEvent& event) {
  // An update may come without an address: the pill then still shows, but a click does nothing.
  if (!event.IsLeft() || address_.empty()) return;
  ui::ShowMessage(*this, "Ostralune Update", "Ostralune " + version_ + " is available. Open the download page?",
                  ui::Buttons::YesNo, [this, address = address_](ui::Answer answer) {
                    // Any answer but Yes leaves the pill as it is, and it can be clicked again.
                    if (answer != ui::Answer::Yes) return;
                    // The address comes from the network: only a secure web page is opened, and a refusal or a
                    // failure is said, so that a Yes never ends in silence.
                    if (!platform::IsOpenableAddress(address))
                      return ui::ShowMessage(*this, "Ostralune Update", kRefusedDownloadAddress);
                    if (!platform::OpenAddress(address))
                      ui::ShowMessage(*this, "Ostralune Update",
                                      "No web browser could be opened. The download page is at:\n" + address);
                  });
}

void UpdatePill::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  canvas.FillRoundRect(b, 4, ui::Argb(235, 34, 110, 66));
  canvas.StrokeRoundRect(b, 4, ui::Argb(220, 120, 255, 170), 1);
  canvas.Text("UPDATE " + version_, b, {kPillText, ui::Argb(255, 235, 255, 240)});
}
