#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "editor/links/param_edits.h"
#include "editor/modsources/lfo_display_parts.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"
#include "plugin/undo/undo_history.h"

namespace editor {
namespace {

constexpr int kCustomMenu = 5;
constexpr int kSmoothedPoints = 2048;  ///< of the cycle that a smoothed curve is read from

/// Whether the display shows the LFO's own table rather than a picture of its wave.
bool ShowsTable(LfoShape shape) { return shape == LfoShape::UserTable || shape == LfoShape::StepSequence; }

/// A cycle's value at `phase`, read between its points; the end of the cycle reads as its start.
float ReadCycle(const std::vector<float>& cycle, float phase) {
  const auto count = static_cast<float>(cycle.size());
  const float at = (phase - std::floor(phase)) * count;
  const auto i = std::min(static_cast<size_t>(at), cycle.size() - 1);
  const float t = at - static_cast<float>(i);
  return cycle[i] + (cycle[(i + 1) % cycle.size()] - cycle[i]) * t;
}

}  // namespace

void PaintTable(LfoTable& table, float fromPhase, float fromValue, float toPhase, float toValue) {
  constexpr int kLast = kLfoTableSize - 1;
  const int from = static_cast<int>(std::lround(std::clamp(fromPhase, 0.0f, 1.0f) * kLast));
  const int to = static_cast<int>(std::lround(std::clamp(toPhase, 0.0f, 1.0f) * kLast));
  if (from == to) {
    table[static_cast<size_t>(to)] = toValue;
    return;
  }
  const int step = to > from ? 1 : -1;
  for (int i = from; i != to + step; i += step)
    table[static_cast<size_t>(i)] =
        fromValue + (toValue - fromValue) * static_cast<float>(i - from) / static_cast<float>(to - from);
}

bool LfoDisplay::ToCustom() {
  if (!Context().Links().params) return false;
  InstallCurve(ShownCurve());
  return true;
}

void LfoDisplay::InstallCurve(const LfoTable& curve) {
  ParamEdits* params = Context().Links().params;
  UndoHistory* history = Context().Links().history;
  {
    // The new curve and the switch to it are one undo step, recorded once both are made.
    const auto batch = history ? std::optional(history->Suppress()) : std::nullopt;
    PublishCurve(curve);
    if (params && Shown() != LfoShape::UserTable) params->SetPlain(kLfoIds.shape[lfo_], kCustomMenu);
  }
  if (history) history->PushMatrixUndoStep(false);
}

void LfoDisplay::PublishNodes() {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  RenderNodesToCurve(nodes_, user_.table);
  // The table first: it clears the breakpoints, which the nodes then replace.
  shapes->PublishUserShape(lfo_, user_.table);
  shapes->SetLfoShapeNodes(lfo_, nodes_);
  SetDirty();
}

void LfoDisplay::PublishCurve(const LfoTable& curve) {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  user_.table = curve;
  nodes_ = FitNodesToCurve(curve);
  shapes->PublishUserShape(lfo_, user_.table);
  shapes->SetLfoShapeNodes(lfo_, nodes_);
  SetDirty();
}

LfoTable LfoDisplay::ShownCurve() const {
  // What the display shows, whatever the shape: a fixed wave or the picture of a random one is sampled, a drawn or
  // stepped one is its table.
  if (ShowsTable(Shown())) return user_.table;
  const int menu = ShapeMenu();
  LfoTable curve{};
  for (int i = 0; i < kLfoTableSize; ++i)
    curve[static_cast<size_t>(i)] = LfoPictureValue(menu, static_cast<float>(i) / (kLfoTableSize - 1), user_, false);
  return curve;
}

std::vector<float> LfoDisplay::DrawnCurve() const {
  const int menu = ShapeMenu();
  const std::vector<float>& cycle = SmoothedCycle(menu);
  const bool unipolar = Plot().unipolar;
  std::vector<float> values;
  values.reserve(kLfoCurvePoints + 1);
  for (int i = 0; i <= kLfoCurvePoints; ++i) {
    const float phase = view_.pan + static_cast<float>(i) / kLfoCurvePoints * view_.Span();
    const float value = cycle.empty() ? LfoPictureValue(menu, phase, user_, unipolar) : ReadCycle(cycle, phase);
    values.push_back(std::clamp(value, -1.0f, 1.0f));
  }
  return values;
}

const std::vector<float>& LfoDisplay::SmoothedCycle(int menu) const {
  // As the display took it at its last tick, as the picture is drawn between ticks.
  const LfoSmoothing smoothing = shownSmoothing_;
  if (!smoothing.Smooths()) {
    cycle_.values.clear();
    return cycle_.values;
  }
  // Sampled again only when what it is drawn from changed; only a drawn shape reads the table.
  const bool drawn = Shown() == LfoShape::UserTable;
  if (!cycle_.values.empty() && cycle_.menu == menu && cycle_.smoothing == smoothing &&
      (!drawn || cycle_.table == user_.table))
    return cycle_.values;
  cycle_ = {menu, smoothing, drawn ? user_.table : LfoTable{}, std::vector<float>(kSmoothedPoints)};
  SampleLfoCycle(cycle_.values, menu, user_, false, smoothing.smooth, smoothing.rate);
  return cycle_.values;
}

}  // namespace editor
