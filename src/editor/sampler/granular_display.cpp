/*
 * Draws the effect's grains as glowing dots over a line coloured by pitch, and asks for a new
 * picture when something it shows has changed. Tick does the comparing: it hashes the watched
 * settings, gathers the racks' grains and marks the widget dirty. Draw takes the dots from
 * shownGrains_, which Tick fills, but reads the parameters afresh. A parameter newly used in Draw
 * therefore also belongs in kWatched, or turning it would not redraw the display.
 */
#include "editor/sampler/granular_display.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "engine/effects/fx_meters.h"
#include "model/params/param_ids.h"

namespace editor {
namespace {

constexpr std::array<ParamId, 7> kWatched{kGranMix,    kGranDensity, kGranSize,  kGranPitch,
                                          kGranSpread, kGranPos,     kGranJitter};
/// Below this mix the effect is taken as off, and its frame is drawn unlit.
constexpr double kAudibleMix = 0.004;

}  // namespace

GranularDisplay::GranularDisplay(EditorContext& context) : Widget(context, {}) { SetIgnoresMouse(true); }

GrainDots GranularDisplay::Grains() const {
  GrainDots grains;
  for (const kvnode::FxMeters* meters : Context().Links().rackMeters)
    if (meters) meters->grains.AddTo(grains);
  return grains;
}

std::uint64_t GranularDisplay::SettingsHash() const {
  const ParamEdits* params = Context().Links().params;
  // Xor and multiply run in the order of kWatched, so the result depends on which parameter holds
  // which value. The exact bits of each double go in, so even the smallest move counts. Without
  // parameters the hash stays at this start value and causes no further redraws.
  std::uint64_t hash = 14695981039346656037ull;
  if (!params) return hash;
  for (const ParamId id : kWatched)
    hash = (hash ^ std::bit_cast<std::uint64_t>(params->Normalized(id))) * 1099511628211ull;
  return hash;
}

void GranularDisplay::Tick() {
  if (const std::uint64_t settings = SettingsHash(); std::exchange(settings_, settings) != settings) SetDirty();
  GrainDots grains = Grains();
  const bool showing = !grains.dots.empty();
  // The grains move at the pace of live displays while the instrument sounds; once they are gone, one more picture.
  // Drawn, they are as taken then.
  if (showing && grains.version != grainVersion_ && Context().Live().EngineAudible() &&
      Context().RedrawDue(*this, kFrameMs)) {
    // The version is stored together with its picture. When the redraw is not due yet it stays
    // old, so a later tick tries again.
    grainVersion_ = grains.version;
    shownGrains_ = std::move(grains);
    SetDirty();
  }
  // Runs once, on the first tick without grains, and does not wait for the frame pace.
  if (showedGrains_ && !showing) {
    shownGrains_ = {};
    SetDirty();
  }
  showedGrains_ = showing;
}

void GranularDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  if (b.Width() < 16 || b.Height() < 8) return;
  canvas.FillRoundRect(b, 6, Pal(Col::Display0));
  const ParamEdits* params = Context().Links().params;
  const auto normal = [params](ParamId id) { return params ? static_cast<float>(params->Normalized(id)) : 0.0f; };

  // The line's colour runs from blue-green at the lowest pitch to rose at the highest.
  const float pitch = normal(kGranPitch), middle = (b.top + b.bottom) / 2;
  canvas.Line({b.left + 4, middle}, {b.right - 4, middle},
              ui::Rgb(static_cast<int>(60 + 200 * pitch), static_cast<int>(220 - 120 * pitch),
                      static_cast<int>(240 - 30 * pitch)));

  const float size = 8 * normal(kGranSize) + 3;
  const ui::Color dot = Pal(Col::Accent0);
  for (const GrainDot& grain : shownGrains_.dots) {
    // Half a sine over the grain's phase: 0 at both ends, 1 in the middle. With the size parameter
    // at 1 and phase 0.5, size is 11, height 12.1 and the core's radius about 7.5.
    const float s = std::sin(std::numbers::pi_v<float> * std::clamp(grain.phase, 0.0f, 1.0f));
    const float height = (0.75f * s + 0.35f) * size;
    const ui::Point at{b.left + 7 + (b.Width() - 14) * std::clamp(grain.position, 0.0f, 1.0f),
                       middle + 0.4f * (b.Height() - 8) * std::clamp(grain.pan, -1.0f, 1.0f)};
    // The widest and faintest circle goes first, so the bright core ends up on top.
    canvas.FillCircle(at, 2.4f * height, dot.WithAlpha(static_cast<int>(30 * s + 18)));
    canvas.FillCircle(at, 1.4f * height, dot.WithAlpha(static_cast<int>(80 * s + 40)));
    canvas.FillCircle(at, 0.62f * height, ui::Rgb(235, 245, 255).WithAlpha(static_cast<int>(130 * s + 120)));
  }
  const bool on = params && params->Normalized(kGranMix) > kAudibleMix;
  canvas.StrokeRoundRect(b.Inset(0.5f), 6, on ? Pal(Col::Accent0) : Pal(Col::Frame0), ui::Pen(1));
}

}  // namespace editor
