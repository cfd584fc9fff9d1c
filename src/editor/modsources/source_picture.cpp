/*
 * Finds which source modulates a unit and draws that source's curve beneath the unit's own. Follow
 * is meant to run repeatedly: it picks the source from the routes, refreshes its curve and reports
 * whether a redraw is due. Draw then looks the curve up by the slot of the source Follow stored,
 * so before the first Follow it has no source to show. The two LFO functions supply the targets
 * and the vertical scale for an LFO's display.
 */
#include "editor/modsources/source_picture.h"

#include <algorithm>
#include <utility>

#include "editor/editor_context.h"
#include "editor/links/param_edits.h"
#include "editor/modsources/preview_tables.h"
#include "editor/shell/mod_source_style.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/route_queries.h"
#include "ui/path.h"

namespace editor {

bool SourcePicture::Follow(EditorContext& context) {
  const ModRouteList* routes = context.Links().routes;
  if (!routes || !context.Links().sourceCurves) return false;
  bool changed = false;
  // The routes are copied and searched only when their revision moves. The member starts at
  // UINT32_MAX so that the first call normally does so.
  if (const uint32_t revision = routes->Revision(); revision != routeRevision_) {
    routeRevision_ = revision;
    const std::vector<ModRoute> list = routes->CopyModRoutes();
    const ModSourceId source = FirstModRouteTargeting(list, targets_).value_or(ModSourceId::Off);
    const ModSourceId shown = SourceCurveTables::SlotOf(source) == ownSlot_ ? ModSourceId::Off : source;
    changed = std::exchange(source_, shown) != shown;
  }
  const int slot = Slot();
  if (slot < 0) return changed;
  // Refreshed before the count is read, so that a change made by this very call is reported now.
  CurrentSourceCurve(context, slot);
  const uint32_t changes = context.Links().sourceCurves->ChangeCount(slot);
  // The exchange must stay on the left: behind a true `changed` it would be skipped, and the next
  // call would report the same change again.
  return std::exchange(changes_, changes) != changes || changed;
}

void SourcePicture::Draw(ui::Canvas& canvas, EditorContext& context, float from, float to, float baseline,
                         const std::function<float(float value)>& y) const {
  const SourceCurveTables* store = context.Links().sourceCurves;
  const SourceCurve* curve = store ? store->Find(Slot()) : nullptr;
  if (!curve) return;
  // Keeps the curve at least one unit wide, even if the ends coincide or are reversed.
  to = std::max(to, from + 1);
  std::vector<ui::Point> points;
  points.reserve(kSourceCurvePoints);
  for (int i = 0; i < kSourceCurvePoints; ++i)
    points.push_back(
        {from + static_cast<float>(i) / (kSourceCurvePoints - 1) * (to - from), y((*curve)[static_cast<size_t>(i)])});
  const ui::Color colour = mod_style::ModSourceColor(source_);
  canvas.Fill(ui::Path().AddAreaToLevel(points, baseline), colour.WithAlpha(52));
  canvas.Polyline(points, colour.WithAlpha(225), ui::Pen::Round(2.2f));
}

SourcePicture LfoSourcePicture(int lfo) {
  const auto l = static_cast<size_t>(lfo);
  return {{kLfoIds.rate[l], kLfoIds.depth[l], kLfoIds.phase[l], kLfoIds.smooth[l]}, SourceCurveTables::LfoSlot(lfo)};
}

void DrawLfoSourcePicture(ui::Canvas& canvas, EditorContext& context, const SourcePicture& picture, float left,
                          float right, float centre, float halfAmplitude) {
  const int slot = picture.Slot();
  if (slot < 0) return;
  // An LFO's slot doubles as its index into kLfoIds below; the test on `lfo` keeps envelope slots
  // away from that array.
  const bool lfo = SourceCurveTables::IsLfoSlot(slot);
  const ParamEdits* params = context.Links().params;
  const bool fromBottom = !lfo || (params && params->IsOn(kLfoIds.polarity[static_cast<size_t>(slot)]));
  // With the centre at 50 and a half amplitude of 40, an LFO value of 0.5 lands at 30. An
  // envelope's 0..1 is first spread to -1..1, so its 0 lands at 90, on the baseline, and its 0.5
  // at 50.
  picture.Draw(canvas, context, left, right, fromBottom ? centre + halfAmplitude : centre,
               [&](float v) { return centre - (lfo ? v : 2 * v - 1) * halfAmplitude; });
}

}  // namespace editor
