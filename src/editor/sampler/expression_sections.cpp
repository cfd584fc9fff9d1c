#include "editor/sampler/expression_sections.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/page_frame.h"
#include "editor/sampler/sampler_section.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/switches.h"
#include "model/params/param_info.h"
#include "plugin/instruments/instrument_files.h"
#include "ui/dialogs/choosers.h"

namespace editor {
namespace {

struct Item {
  ParamId id;
  const char* label;
};
struct SectionSpec {
  const char* title;
  std::vector<Item> items;
};

// Knobs first, then switches, as each box lays them out.
const SectionSpec kSections[ExpressionSections::kCount] = {
    {"MIDI & MPE",
     {{kSampCc1ToVol, "CC1>Vol"},
      {kSampVelSens, "Vel"},
      {kMwCut, "MWCut"},
      {kAtToFilter, "AT>F"},
      {kSampAtToVol, "AT>V"},
      {kPbSmooth, "PBSm"},
      {kPressToCut, "P>Ct"},
      {kPressToVib, "P>Vb"},
      {kMwCurve, "MW Curve"},
      {kOffVel, "Off Vel"},
      {kSampVelCurve, "Curve"},
      {kSampNotePriority, "Priority"},
      {kMpeMode, "MPE"}}},
    {"LEGATO & ARTIC",
     {{kSampLegato, "Legato"},
      {kSampTimeStretch, "TStr"},
      {kLockVar, "LockV"},
      {kLegIvSc, "IvSc"},
      {kLegDip, "Dip"},
      {kArtXf, "Art XF"},
      {kLegatoMode, "Legato"},
      {kSampCc1ArtBlend, "CC1 Art"},
      {kRrMode, "RR"},
      {kArtAuto, "Auto Art"},
      {kDivisi, "DIVISI"}}},
    {"VIBRATO", {{kVibMw, "VibM"}, {kAutoVib, "AutoV"}, {kVibDelay, "VbDl"}, {kVibFade, "VbFd"}}},
    {"HUMANIZE",
     {{kPitchHum, "PtcH"},
      {kGainHum, "GnH"},
      {kStartHum, "StH"},
      {kAtkNoise, "AtkN"},
      {kNRepDead, "NRpt"},
      {kMechNoise, "Mech"},
      {kTimingHumanize, "Timing"}}},
    {"TONE",
     {{kDynamics, "Dyn"},
      {kBrightness, "Bri"},
      {kAir, "Air"},
      {kNoteSpread, "Sprd"},
      {kPanSpread, "Width"},
      {kBowAlt, "Bow"},
      {kRrTail, "Tail"},
      {kSympathetic, "Symp"},
      {kInterp, "Interp"}}},
    {"MICS & LAYERS",
     {{kMicClose, "Close"},
      {kMicTree, "Tree"},
      {kMicAmb, "Amb"},
      {kMicWide, "Wide"},
      {kLongVol, "Long"},
      {kSpicVol, "Spic"},
      {kPizzVol, "Pizz"},
      {kTremVol, "Trem"},
      {kArtEnv, "AEnv"},
      {kAccentVol, "Accent"}}},
    {"FILTER & FX",
     {{kSampCutoff, "Cut"},
      {kSampRes, "Res"},
      {kIrMix, "IR Mix"},
      {kSampFltEnv, "Flt Env"},
      {kSampVelF, "Flt Vel"},
      {kBusHp, "Bus HP"},
      {kSampFilt, "Filter"},
      {kIr, "IR"}}},
    {"UTILITY",
     {{kHoldSust, "Hold"},
      {kAntiPop, "Anti Pop"},
      {kSympPedal, "PED"},
      {kSampDrumMode, "DRUM"},
      {kSampAutoNorm, "NORM"},
      {kSampMstFxByp, "FX BYP"}}},
};

bool IsList(const ParamInfo& info) {
  return info.kind == ParamKind::Enum || (info.kind == ParamKind::Int && !info.valueTexts.empty());
}

ui::Control* AddItem(EditorContext& context, ui::Control& page, const Item& item) {
  const ParamInfo& info = GetParamInfo(item.id);
  if (info.kind == ParamKind::Bool) return &page.Add<PowerPill>(context, ui::Rect{}, item.id, item.label);
  if (IsList(info)) {
    std::vector<std::string> texts;
    for (int v = static_cast<int>(info.min); v <= static_cast<int>(info.max); ++v) {
      const std::string_view text = info.ValueText(v);
      texts.emplace_back(text.empty() ? std::to_string(v) : std::string(text));
    }
    auto& list = page.Add<Dropdown>(context, ui::Rect{}, item.id, std::move(texts), 9);
    list.SetCaption(item.label);
    return &list;
  }
  return &page.Add<Knob>(context, ui::Rect{}, item.id, item.label);
}

/// The columns a box of `count` controls takes in a row `height` high.
int ColumnsFor(int count, float height) {
  const int rows =
      std::max(1, static_cast<int>((height - ExpressionSections::kTitleHeight) / ExpressionSections::kCellHeight));
  return std::max(1, (count + rows - 1) / rows);
}

}  // namespace

void ExpressionSections::Build(ui::Control& page) {
  const ui::Color frame = ui::Rgb(130, 225, 205);
  for (int s = 0; s < kCount; ++s) {
    boxes_[s] = &page.Add<Panel>(Context(), ui::Rect{}, ui::Rgba(0, 0, 0, 0), frame, 9);
    StyleGroupPanel(boxes_[s], frame, kSections[s].title);
    boxes_[s]->SetIgnoresMouse(true);
    for (const Item& item : kSections[s].items) controls_[s].push_back(AddItem(Context(), page, item));
  }
  controls_[kFilterAndFx].push_back(
      &page.Add<ActionButton>(Context(), ui::Rect{}, "Load IR", [this] { LoadImpulse(); }));
}

void ExpressionSections::LoadImpulse() {
  InstrumentFiles* files = Links().instruments;
  ui::Control* button = controls_[kFilterAndFx].back();
  if (!files) return;
  const ui::FileChoice choice{.title = "Load an impulse response", .extensions = {"wav", "aif", "aiff", "flac"}};
  ui::ChooseFileToOpen(*button, choice, [this, files](const std::string& path) {
    files->StartImpulseLoad(path);
    // The convolution is heard at once.
    if (!Links().params->IsOn(kIr)) Links().params->SetPlain(kIr, 1);
  });
}

void ExpressionSections::Layout(const ui::Rect& area) {
  area_ = area;
  Sync();
}

void ExpressionSections::Sync() {
  const bool perform = Context().State<SamplerTabs>().mode == SamplerTabs::kPerform;
  const SamplerFrame f = SamplerFrame::For(area_);
  // Two rows of four boxes, each as wide as its controls need.
  const ui::Rect room{f.leftColumn.left, f.view.top, f.rightColumn.right, f.playRow.bottom};
  const float rowHeight = (room.Height() - SamplerFrame::kGap) / 2;
  for (int row = 0; row < 2; ++row) {
    float needed = 0;
    for (int s = row * 4; s < row * 4 + 4; ++s)
      needed += ColumnsFor(static_cast<int>(controls_[s].size()), rowHeight) * kCellWidth + 12;
    const float spare = std::max(0.0f, room.Width() - needed - 3 * SamplerFrame::kGap) / 4;
    float x = room.left;
    const float top = room.top + row * (rowHeight + SamplerFrame::kGap);
    for (int s = row * 4; s < row * 4 + 4; ++s) {
      const int count = static_cast<int>(controls_[s].size());
      const int columns = ColumnsFor(count, rowHeight);
      const float width = columns * kCellWidth + 12 + spare;
      const ui::Rect box{x, top, x + width, top + rowHeight};
      Place(boxes_[s], perform ? box : ui::Rect{});
      SetShown(boxes_[s], perform);
      const float left = box.left + 6 + spare / 2;
      for (int i = 0; i < count; ++i) {
        ui::Control* control = controls_[s][i];
        SetShown(control, perform);
        if (!perform) {
          Place(control, {});
          continue;
        }
        const float cx = left + (i % columns) * kCellWidth, cy = box.top + kTitleHeight + (i / columns) * kCellHeight;
        const ui::Rect cell{cx + 1, cy, cx + kCellWidth - 1, cy + kCellHeight - 2};
        if (auto* knob = dynamic_cast<Knob*>(control))
          PlaceKnob(knob, cell, kSmallKnobDiameter);
        else
          Place(control, cell.Centred(cell.Width(), 22));
      }
      x += width + SamplerFrame::kGap;
    }
  }
}

}  // namespace editor
