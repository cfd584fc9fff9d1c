#pragma once

#include <vector>

#include "editor/pages/handles.h"
#include "editor/voice/voice_section.h"

namespace editor {

class Panel;
class TabStrip;

/// The controls of one envelope or LFO: its editor and its knob rows, with a column of choices at the right.
struct ModUnitHandles {
  ui::Control* editor = nullptr;  ///< null until its family lands
  ui::Control* trigger = nullptr;
  std::vector<ui::Control*> row0, row1, options;
};

/// The six envelopes of the VOICE page, one shown at a time by the ENV tabs, at the top of the right-hand column.
class EnvelopeSection final : public VoiceSection {
 public:
  explicit EnvelopeSection(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override { return frame.Envelopes(); }
  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;
  void ParamChanged(ParamId id) override;

 private:
  Panel* panel_ = nullptr;
  TabStrip* tabs_ = nullptr;
  PerGroup<ModUnitHandles, kEnvelopeCount> env_{};
};

/// The eight LFOs, one shown at a time by the LFO tabs, below the envelopes.
class LfoSection final : public VoiceSection {
 public:
  explicit LfoSection(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override { return frame.Lfos(); }
  void Build(ui::Control& page) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;

 private:
  Panel* panel_ = nullptr;
  TabStrip* tabs_ = nullptr;
  PerGroup<ModUnitHandles, kLfoCount> lfo_{};
};

/// Shows only the chosen unit's controls.
void ShowModUnit(const ModUnitHandles& unit, bool shown);

}  // namespace editor
