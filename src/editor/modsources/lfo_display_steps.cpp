/*
 * Edits and draws an LFO's step sequence. Button presses, gate clicks and menu choices change the
 * copy in user_.steps, and PublishSteps then sends it out, reads the plugin back and asks for a
 * repaint. PressStep tests the same rectangles that DrawStepHeader paints, and both it and
 * DrawSteps take the gate row from GateRowTop, so a layout change moves picture and click area
 * together. Drags are remembered in gesture_, which the header also reads to light up the count
 * box.
 */
#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <functional>
#include <string>

#include "plugin/session/shape_edits.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {

constexpr int kMinSteps = 2;

// Steps the state in place and returns it, so successive calls walk one sequence. The state must
// not be 0: shifts and exclusive-ors of 0 give 0 again, and the sequence would never leave it.
uint32_t XorShift(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

// With the left edge at 0, minus spans 98..114 and plus 144..160, which leaves 116..142 between
// them for the count box with gaps of 2.
ui::Rect LfoDisplay::StepButton(int direction) const {
  const ui::Rect r = Bounds();
  const float left = direction < 0 ? r.left + 98 : r.left + 144;
  return {left, r.top + 2, left + 16, r.top + 15};
}

ui::Rect LfoDisplay::StepCountBox() const {
  const ui::Rect r = Bounds();
  return {r.left + 116, r.top + 2, r.left + 142, r.top + 15};
}

void LfoDisplay::PressStep(ui::Point pos) {
  BeginShapeEdit();
  const LfoPlot plot = Plot();
  kvnode::StepSeq& steps = user_.steps;
  // SetStepCount does the limiting, so a press on minus at two steps asks for 1, gets 2 back and
  // publishes nothing.
  if (StepButton(-1).Contains(pos)) return SetStepCount(steps.Count() - 1);
  if (StepButton(+1).Contains(pos)) return SetStepCount(steps.Count() + 1);
  if (StepCountBox().Contains(pos)) {
    // Remembers where the press was and the count at that moment. Nothing is published yet; the
    // repaint is for the box's brighter edge.
    gesture_ = DraggingCount{pos.y, steps.Count()};
    return SetDirty();
  }
  if (!plot.area.Contains(pos)) return;
  const int count = steps.Count();
  // At 16 steps a phase of 0.40 gives 6.4, hence step 6. Phase 1 would give 16, one past the last
  // step, so it is held at 15.
  const int step = std::min(static_cast<int>(plot.PhaseAt(pos.x) * static_cast<float>(count)), count - 1);
  // A gate flips once per press and starts no gesture, hence the return before gesture_ is set.
  if (pos.y >= GateRowTop()) {
    uint8_t& gate = steps.gate[static_cast<size_t>(step)];
    gate = gate ? 0 : 1;
    PublishSteps();
    return;
  }
  gesture_ = Stepping{};
  Edit(pos);
}

// The sequence is sent before ReadPlugin runs, so the read back follows the edit. Without a
// ShapeEdits link only the read and the repaint happen.
void LfoDisplay::PublishSteps() {
  if (ShapeEdits* shapes = Context().Links().shapes) shapes->SetLfoStepSeq(lfo_, user_.steps);
  ReadPlugin();
  SetDirty();
}

// Changes the count alone: the values, gates, glides and ratchets of steps beyond it are not
// erased here. An unchanged count returns early, without publishing.
void LfoDisplay::SetStepCount(int count) {
  const int next = std::clamp(count, kMinSteps, kvnode::StepSeq::kMaxSteps);
  if (next == user_.steps.steps) return;
  user_.steps.steps = next;
  PublishSteps();
}

void LfoDisplay::OpenStepMenu(ui::Point pos, int step) {
  ui::Menu menu;
  // Wraps a change so that choosing its item applies it to user_.steps and then publishes. The
  // items run after this method has returned, so they hold their step and number by value, and the
  // display itself through `this`, which must still exist then.
  const auto edit = [this](std::function<void(kvnode::StepSeq&)> change) {
    return [this, change = std::move(change)] {
      change(user_.steps);
      PublishSteps();
    };
  };
  // Limited to the array size rather than to the current count, so that the changes below can
  // index without a check.
  const size_t c = static_cast<size_t>(std::clamp(step, 0, kvnode::StepSeq::kMaxSteps - 1));
  menu.Add("Glide (toggle)", edit([c](kvnode::StepSeq& s) { s.glide[c] = s.glide[c] ? 0 : 1; }));
  for (uint8_t r = 1; r <= kvnode::StepSeq::kMaxRatchet; ++r)
    menu.Add("Ratchet x" + std::to_string(r), edit([c, r](kvnode::StepSeq& s) { s.ratchet[c] = r; }));
  menu.AddSeparator();
  for (int count : {8, 16, 32})
    menu.Add("Steps: " + std::to_string(count), edit([count](kvnode::StepSeq& s) { s.steps = count; }));
  menu.AddSeparator();
  // Resets gates, glides and ratchets along with the values, but carries the step count across the
  // reset.
  menu.Add("Clear", edit([](kvnode::StepSeq& s) {
             const int32_t count = s.steps;
             s = kvnode::StepSeq{};
             s.steps = count;
           }));
  // Gives new values to the steps in use and leaves their gates, glides and ratchets alone. The
  // remainder is 0..65535, so a value runs from -1 to just under 1: 49152 gives 0.5. randomState_
  // moves on, so choosing it again continues the sequence.
  menu.Add("Randomize", edit([this](kvnode::StepSeq& s) {
             for (int k = 0; k < s.Count(); ++k)
               s.value[static_cast<size_t>(k)] = static_cast<float>(XorShift(randomState_) % 65536u) / 32768.0f - 1;
           }));
  menu.AddSeparator();
  AddPolarityItem(menu);
  ui::ShowMenu(*this, std::move(menu), pos);
}

void LfoDisplay::DrawStepHeader(ui::Canvas& canvas, float activity) const {
  const ui::Rect r = Bounds();
  const ui::Color text = Themed(ui::Rgb(180, 240, 220)).Faded(activity),
                  edge = Themed(ui::Argb(170, 90, 110, 145)).Faded(activity);
  canvas.Text("STEPS", {r.left + 62, r.top + 2, r.left + 96, r.top + 15},
              {.size = 9, .color = Themed(ui::Argb(200, 150, 175, 200)).Faded(activity), .align = ui::Align::Left});
  for (int direction : {-1, +1}) {
    const ui::Rect b = StepButton(direction);
    canvas.FillRoundRect(b, 3, Themed(ui::Rgb(26, 32, 48)).Faded(activity));
    canvas.StrokeRoundRect(b, 3, edge, 1);
    const ui::Point c = b.Centre();
    canvas.Line({c.x - 3.5f, c.y}, {c.x + 3.5f, c.y}, text, 1.4f);
    if (direction > 0) canvas.Line({c.x, c.y - 3.5f}, {c.x, c.y + 3.5f}, text, 1.4f);
  }
  const ui::Rect box = StepCountBox();
  canvas.FillRoundRect(box, 3, Themed(ui::Rgb(12, 16, 26)).Faded(activity));
  canvas.StrokeRoundRect(box, 3, std::holds_alternative<DraggingCount>(gesture_) ? text : edge, 1);
  canvas.Text(std::to_string(user_.steps.Count()), box, {.size = 10, .color = text, .align = ui::Align::Centre});
}

void LfoDisplay::DrawSteps(ui::Canvas& canvas, float activity) const {
  // The level lines, glides, ratchet ticks and gate cells in the curve colour, the bars in the fill colour.
  const ui::Color step = Themed(ui::Rgb(120, 220, 255)), fill = Themed(ui::Rgb(100, 200, 255));
  const LfoPlot plot = Plot();
  const ui::Rect& a = plot.area;
  const int count = user_.steps.Count();
  // Width on screen, zoom included: a plot 400 wide at zoom 2 with 16 steps gives 50 a step.
  const float w = a.Width() * view_.zoom / static_cast<float>(count);
  const float gateTop = GateRowTop();
  for (int s = 0; s < count; ++s) {
    const float start = static_cast<float>(s) / static_cast<float>(count);
    // Skips steps wholly outside the zoomed window. The small tolerance keeps one that just
    // touches an edge from dropping out through rounding.
    if (start > view_.pan + view_.Span() + 1e-4f || start + 1.0f / static_cast<float>(count) < view_.pan - 1e-4f)
      continue;
    const float v = user_.steps.value[static_cast<size_t>(s)];
    const float x = plot.X(start);
    const float base = plot.BaselineY();
    const float y = plot.Y(std::clamp(v, -1.0f, 1.0f));
    // The bar hangs from the baseline, so a value below it puts y under base; min and max keep top
    // above bottom either way.
    const ui::Rect bar{x + 1, std::min(y, base), x + w - 1, std::max(y, base)};
    const bool gated = user_.steps.gate[static_cast<size_t>(s)] != 0;
    canvas.FillRect(bar, fill.WithAlpha(gated ? 130 : 35).Faded(activity));
    canvas.Line({x + 1, y}, {x + w - 1, y}, step.WithAlpha(gated ? 210 : 70).Faded(activity), 1.6f);
    canvas.Line({x, a.top}, {x, a.bottom}, Themed(ui::Argb(95, 120, 150, 60)).Faded(activity), 0.6f);
    // A step too narrow for its gate cell keeps only the stroke of a closed gate.
    const ui::Rect cell{x + 2, a.bottom - 11, x + w - 2, a.bottom - 3};
    // Amounts to w > 5, as the cell is inset by 2 on both sides.
    const bool cellFits = cell.right > x + 3;
    if (gated) {
      if (cellFits) canvas.FillRoundRect(cell, 1.5f, step.WithAlpha(170).Faded(activity));
    } else {
      if (cellFits) canvas.StrokeRoundRect(cell, 1.5f, step.WithAlpha(90).Faded(activity), 1);
      canvas.Line({x + 2, a.bottom - 16}, {x + w - 2, a.top + 2}, Themed(ui::Argb(120, 200, 90, 90)).Faded(activity),
                  1);
    }
    if (user_.steps.glide[static_cast<size_t>(s)]) {
      // A glide runs from the previous step's level to this one's. The sequence wraps, so step 0
      // of 16 looks at (0 + 16 - 1) % 16 = 15; adding count keeps the index from going negative.
      const float before = user_.steps.value[static_cast<size_t>((s + count - 1) % count)];
      canvas.Line({x + 1, plot.Y(before)}, {x + w - 1, y}, step.WithAlpha(120).Faded(activity), 1.1f);
    }
    // A stored 0 counts as 1, which draws no tick. A ratchet of 3 in a step 60 wide puts ticks at
    // 20 and 40.
    const int ratchet = std::clamp<int>(user_.steps.ratchet[static_cast<size_t>(s)], 1, 4);
    for (int k = 1; k < ratchet; ++k) {
      const float tx = x + static_cast<float>(k) * w / static_cast<float>(ratchet);
      canvas.Line({tx, a.top + 2}, {tx, a.top + 8}, step.WithAlpha(150).Faded(activity), 1);
    }
  }
  // Drawn after the loop so that the bars do not cover these two lines.
  canvas.Line({a.left, gateTop}, {a.right, gateTop}, Themed(ui::Argb(110, 120, 120, 140)).Faded(activity), 0.8f);
  canvas.Line({a.left, plot.LevelY(0)}, {a.right, plot.LevelY(0)}, step.WithAlpha(85).Faded(activity), 0.8f);
}

}  // namespace editor
