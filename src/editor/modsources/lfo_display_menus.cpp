/*
 * Builds the display's popup menus for the shape, a node and the curve tools. Items act later,
 * when chosen, so their handlers look up the parameters and test the node list or clipboard again
 * instead of relying on what held at opening. Curve tools share one path: read the shown curve,
 * change the copy, install the result.
 */
#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "editor/links/param_edits.h"
#include "editor/modsources/lfo_display_parts.h"
#include "editor/modsources/lfo_node_edits.h"
#include "model/params/param_families.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {

constexpr int kRepeatCount = 4, kQuantizeCount = 8;  ///< of the curve tools, while there is no grid
constexpr uint32_t kRandomSeedBase = 19088743u, kRandomSeedStep = 2048144777u;
constexpr float kRandomSeedPerPan = 9973;
constexpr const char* kShapeNames[kLfoShapeCount] = {"Sine",   "Saw",  "Square", "Triangle", "S&H",
                                                     "Custom", "Step", "Saw Dn", "Rnd LP"};

/// The shape that "Copy Shape" last took, for every LFO display of the process.
std::optional<LfoTable>& ShapeClipboard() {
  // Empty until the first copy, which is why OpenToolsMenu leaves out the paste item until then.
  static std::optional<LfoTable> clipboard;
  return clipboard;
}

/// Three passes in which each value becomes the mean of the five around it that lie inside the table.
void SmoothCurve(LfoTable& curve) {
  for (int pass = 0; pass < 3; ++pass) {
    // Each pass reads from a copy, or values already smoothed would leak into their right-hand
    // neighbours. At index 0 the window holds three values, so the sum is divided by 3.
    const LfoTable from = curve;
    for (int i = 0; i < kLfoTableSize; ++i) {
      float sum = 0;
      int count = 0;
      for (int j = std::max(i - 2, 0); j <= std::min(i + 2, kLfoTableSize - 1); ++j, ++count)
        sum += from[static_cast<size_t>(j)];
      curve[static_cast<size_t>(i)] = sum / static_cast<float>(count);
    }
  }
}

void NormalizeCurve(LfoTable& curve) {
  float peak = 0;
  for (float v : curve) peak = std::max(peak, std::abs(v));
  // A peak of 0.5 doubles the curve. One of 0.001 or less stays as it is, which avoids a division
  // by zero on a flat zero table.
  if (peak > 0.001f)
    for (float& v : curve) v /= peak;
}

void InvertCurve(LfoTable& curve) {
  for (float& v : curve) v = -v;
}

}  // namespace

void LfoDisplay::OpenShapeMenu(ui::Point pos) {
  ParamEdits* params = Context().Links().params;
  if (!params) return;
  ui::Menu menu;
  const int current = params->Index(kLfoIds.shape[lfo_]);
  // The loop index is both the name's place and the plain value written to the parameter, so
  // kShapeNames must keep the parameter's order.
  for (int i = 0; i < kLfoShapeCount; ++i)
    menu.Add(kShapeNames[i],
             [this, i] {
               if (ParamEdits* p = Context().Links().params) p->SetPlain(kLfoIds.shape[lfo_], i);
             })
        .Checked(i == current);
  ui::ShowMenu(*this, std::move(menu), pos);
}

// The node must exist when the menu is built, as the check marks index the list directly.
void LfoDisplay::OpenNodeMenu(ui::Point pos, int node) {
  ui::Menu menu;
  constexpr struct {
    const char* text;
    kvlfo::SegmentType type;
  } kTypes[] = {{"Smooth", kvlfo::SegmentType::Smooth},
                {"Linear", kvlfo::SegmentType::Linear},
                {"Hold", kvlfo::SegmentType::Hold}};
  for (const auto& t : kTypes)
    menu.Add(t.text,
             [this, node, type = t.type] {
               // The list may have shrunk while the menu was open.
               if (node >= static_cast<int>(nodes_.size())) return;
               nodes_[static_cast<size_t>(node)].type = type;
               PublishNodes();
             })
        .Checked(nodes_[static_cast<size_t>(node)].type == t.type);
  if (nodes_.size() > 2) {
    menu.AddSeparator();
    menu.Add("Delete Node", [this, node] {
      if (DeleteLfoNode(nodes_, node)) PublishNodes();
    });
  }
  ui::ShowMenu(*this, std::move(menu), pos);
}

void LfoDisplay::OpenToolsMenu(ui::Point pos) {
  const LfoShape shown = Shown();
  const bool editable = shown != LfoShape::SampleAndHold && shown != LfoShape::SmoothRandom;
  ui::Menu menu;
  const auto tool = [this](std::function<void(LfoTable&)> change) {
    return [this, change = std::move(change)] {
      LfoTable curve = ShownCurve();
      change(curve);
      InstallCurve(curve);
    };
  };
  if (editable) {
    menu.Add("Smooth Curve", tool(&SmoothCurve));
    menu.Add("Normalize", tool(&NormalizeCurve));
    menu.Add("Invert", tool(&InvertCurve));
  }
  menu.Add("Reset Zoom", [this] {
    view_ = {};
    SetDirty();
  });
  menu.AddSeparator();
  menu.Add(paintMode_ ? "Paint Mode  [ON]" : "Paint Mode  [off]", [this] {
    paintMode_ = !paintMode_;
    SetDirty();
  });
  menu.Add(grid_ > 0 ? "Grid Snap  [" + std::to_string(grid_) + " steps]" : std::string("Grid Snap  [off]"), [this] {
    gridOpen_ = true;
    SetDirty();
  });
  if (editable) {
    // Both follow the grid while there is one.
    const int repeats = grid_ > 0 ? grid_ : kRepeatCount, steps = grid_ > 0 ? grid_ : kQuantizeCount;
    menu.Add("Repeat as Pattern  [x" + std::to_string(repeats) + "]",
             tool([repeats](LfoTable& c) { RepeatCurve(c, repeats); }));
    menu.Add("Quantize to Steps  [x" + std::to_string(steps) + "]",
             tool([steps](LfoTable& c) { QuantizeCurve(c, steps); }));
  }
  AddPolarityItem(menu);
  menu.AddSeparator();
  menu.Add("Randomize Shape", [this] {
    // The seed follows the view and the node count, so repeating the command gives the same shape until either
    // changes.
    LfoTable curve{};
    // A pan of 0.25 gives 2493. The detour through a signed integer keeps a negative product
    // defined, and the unsigned sum below may wrap without harm.
    const auto panned = static_cast<uint32_t>(static_cast<int32_t>(view_.pan * kRandomSeedPerPan));
    RandomizeCurve(curve, panned + kRandomSeedBase - static_cast<uint32_t>(nodes_.size()) * kRandomSeedStep);
    InstallCurve(curve);
  });
  menu.Add("Copy Shape", [this] { ShapeClipboard() = ShownCurve(); });
  if (ShapeClipboard())
    menu.Add("Paste Shape", [this] {
      if (ShapeClipboard()) InstallCurve(*ShapeClipboard());
    });
  ui::ShowMenu(*this, std::move(menu), pos);
}

void LfoDisplay::AddPolarityItem(ui::Menu& menu) {
  const ParamEdits* params = Context().Links().params;
  if (!params) return;
  const ParamId polarity = kLfoIds.polarity[lfo_];
  // The label names the present polarity; choosing the item switches to the other, judged by the
  // value at that moment.
  menu.Add(params->IsOn(polarity) ? "Polarity  [Unipolar]" : "Polarity  [Bipolar]", [this, polarity] {
    if (ParamEdits* p = Context().Links().params) p->SetPlain(polarity, p->IsOn(polarity) ? 0 : 1);
  });
}

}  // namespace editor
