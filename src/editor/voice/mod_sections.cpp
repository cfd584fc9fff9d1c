#include "editor/voice/mod_sections.h"

#include <algorithm>
#include <span>
#include <string>

#include "editor/editor_context.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/shell/mod_source_style.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/tab_strip.h"
#include "model/params/param_families.h"
#include "model/routes/mod_sources.h"

namespace editor {
namespace {

/// The option column at the right of an envelope's or an LFO's knob rows.
constexpr float kOptionWidth = 86, kOptionMargin = 4;
constexpr float kKnobRowHeight = 78;

template <size_t N>
std::vector<std::string> NumberedNames(const char* stem) {
  std::vector<std::string> names;
  for (size_t i = 0; i < N; ++i) names.push_back(stem + std::to_string(i + 1));
  return names;
}

template <size_t N>
std::vector<ui::Color> SourceColours(const std::array<ModSourceId, N>& sources) {
  std::vector<ui::Color> colours;
  for (ModSourceId source : sources) colours.push_back(mod_style::ModSourceColor(source));
  return colours;
}

template <size_t N>
std::vector<uint8_t> SourceIds(const std::array<ModSourceId, N>& sources) {
  std::vector<uint8_t> ids;
  for (ModSourceId source : sources) ids.push_back(static_cast<uint8_t>(source));
  return ids;
}

void PlaceKnobRow(const std::vector<ui::Control*>& row, float left, float right, float top, int cells) {
  const float w = (right - left) / static_cast<float>(cells);
  for (size_t i = 0; i < row.size(); ++i) {
    const float x = left + static_cast<float>(i) * w;
    PlaceParamControl(row[i], CellBox({x, top, x + w, top + kKnobRowHeight - 2}, 72, 76));
  }
}

}  // namespace

void ShowModUnit(const ModUnitHandles& unit, bool shown) {
  SetShown(unit.editor, shown);
  SetShown(unit.trigger, shown);
  for (const auto* list : {&unit.row0, &unit.row1, &unit.options})
    for (ui::Control* control : *list) SetShown(control, shown);
}

void EnvelopeSection::Build(ui::Control& page) {
  EditorContext& c = Context();
  const PageColours colours = PageColoursFor(c.GetPalette());
  panel_ = &page.Add<Panel>(c, ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(panel_, colours.env1);
  tabs_ = &page.Add<TabStrip>(
      c, ui::Rect{}, NumberedNames<kEnvelopeCount>("ENV "), VoiceTabsFor(c).env, [this](int) { Sync(); },
      SourceColours(kEnvelopeSources), SourceIds(kEnvelopeSources));
  for (size_t e = 0; e < kEnvelopeCount; ++e) {
    ModUnitHandles& h = env_[e];
    h.editor = AddDisplay(c, page, DisplayKind::EnvelopeEditor, static_cast<int>(e));
    h.row0 = {AddParamKnob(c, page, kEnvIds.delay[e], "Delay"), AddParamKnob(c, page, kEnvIds.attack[e], "Attack"),
              AddParamKnob(c, page, kEnvIds.hold[e], "Hold"), AddParamKnob(c, page, kEnvIds.decay[e], "Decay")};
    h.row1 = {AddParamKnob(c, page, kEnvIds.sustain[e], "Sustain"),
              AddParamKnob(c, page, kEnvIds.release[e], "Release"),
              AddParamKnob(c, page, kEnvIds.keyTrack[e], "KeyTrk"),
              AddParamKnob(c, page, kEnvIds.loopAmount[e], "LpAmt"), AddParamKnob(c, page, kEnvIds.mix[e], "Mix")};
    h.options = {AddParamControl(c, page, kEnvIds.loop[e], "LOOP"),
                 AddParamControl(c, page, kEnvIds.retrig[e]),
                 AddSyncDropdown(c, page, kEnvIds.sync[e], SyncList::EnvelopeDivisions),
                 AddParamControl(c, page, kEnvIds.mode[e]),
                 nullptr,  // a retired switch kept its slot
                 AddParamControl(c, page, kEnvIds.polarity[e])};
  }
}

void EnvelopeSection::Layout(const ui::Rect& area) {
  Place(panel_, area);
  Place(tabs_, {area.left, area.top, area.right, area.top + 26});
  const ui::Rect e{area.left, area.top + 26, area.right, area.bottom};
  const float optionLeft = e.right - kOptionWidth - kOptionMargin;
  const float slot = (156.0f - 10) / 6;
  for (const ModUnitHandles& h : env_) {
    Place(h.editor, {e.left + 4, e.top + 16, e.right - 4, std::min(e.top + 181, e.bottom - 163)});
    PlaceKnobRow(h.row0, e.left + 4, optionLeft - 6, e.bottom - 160, 4);
    PlaceKnobRow(h.row1, e.left + 4, optionLeft - 6, e.bottom - 82, 5);
    for (size_t k = 0; k < h.options.size(); ++k) {
      const float top = e.bottom - 160 + static_cast<float>(k) * (slot + 2);
      Place(h.options[k], {optionLeft, top, e.right - kOptionMargin, top + slot});
    }
  }
}

void EnvelopeSection::Sync() {
  const int shown = VoiceTabsFor(Context()).env;
  for (size_t e = 0; e < kEnvelopeCount; ++e) ShowModUnit(env_[e], static_cast<int>(e) == shown);
}

void EnvelopeSection::ParamChanged(ParamId /*id*/) {}

void LfoSection::Build(ui::Control& page) {
  EditorContext& c = Context();
  const PageColours colours = PageColoursFor(c.GetPalette());
  panel_ = &page.Add<Panel>(c, ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(panel_, colours.lfo1);
  tabs_ = &page.Add<TabStrip>(
      c, ui::Rect{}, NumberedNames<kLfoCount>("LFO "), VoiceTabsFor(c).lfo, [this](int) { Sync(); },
      SourceColours(kLfoSources), SourceIds(kLfoSources));
  for (size_t l = 0; l < kLfoCount; ++l) {
    ModUnitHandles& h = lfo_[l];
    h.editor = AddDisplay(c, page, DisplayKind::LfoDisplay, static_cast<int>(l));
    h.trigger = AddDisplay(c, page, DisplayKind::LfoTrigger, static_cast<int>(l));
    h.row0 = {AddParamKnob(c, page, kLfoIds.rate[l], "Rate"), AddParamKnob(c, page, kLfoIds.depth[l], "Depth"),
              AddParamKnob(c, page, kLfoIds.delay[l], "Dly"), AddParamKnob(c, page, kLfoIds.width[l], "Width")};
    h.row1 = {AddParamKnob(c, page, kLfoIds.phase[l], "Phase"), AddParamKnob(c, page, kLfoIds.smooth[l], "Smooth"),
              AddParamKnob(c, page, kLfoIds.fadeIn[l], "Fade In"), AddParamKnob(c, page, kLfoIds.stereo[l], "Stereo")};
    h.options = {AddParamControl(c, page, kLfoIds.shape[l]),
                 AddSyncDropdown(c, page, kLfoIds.sync[l], SyncList::LfoRates)};
  }
}

void LfoSection::Layout(const ui::Rect& area) {
  Place(panel_, area);
  Place(tabs_, {area.left + 2, area.top + 2, area.right - 2, area.top + 24});
  const ui::Rect f{area.left, area.bottom - 170, area.right, area.bottom};
  const float optionLeft = f.right - kOptionWidth - kOptionMargin;
  for (const ModUnitHandles& h : lfo_) {
    Place(h.editor, {area.left + 4, area.top + 29, area.right - 4, area.bottom - 173});
    PlaceKnobRow(h.row0, f.left + 4, optionLeft - 6, f.top + 14, 4);
    PlaceKnobRow(h.row1, f.left + 4, optionLeft - 6, f.top + 92, 4);
    Place(h.options[0], {optionLeft, f.top + 14, f.right - 4, f.top + 51});
    Place(h.options[1], {optionLeft, f.top + 53, f.right - 4, f.top + 90});
    Place(h.trigger, {optionLeft, f.top + 99.5f, f.right - 4, f.top + 121.5f});
  }
}

void LfoSection::Sync() {
  const int shown = VoiceTabsFor(Context()).lfo;
  for (size_t l = 0; l < kLfoCount; ++l) ShowModUnit(lfo_[l], static_cast<int>(l) == shown);
}

}  // namespace editor
