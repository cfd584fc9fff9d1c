#pragma once

#include <array>
#include <optional>
#include <vector>

#include "editor/pages/display_kind.h"
#include "editor/pages/handles.h"
#include "editor/voice/voice_section.h"
#include "ui/dialogs/choosers.h"

namespace editor {

class ActionButton;
class Panel;
class TabStrip;
struct ShapeFiles;

/// The "Shapes", "Save" and "Load" buttons of the envelopes or the LFOs, for the unit that the tabs select. "Save" and
/// "Load" exist while the instrument has files of the family, "Shapes" while the selected unit has a library, which
/// it opens over the unit's editor.
class ShapeButtons {
 public:
  struct Family {
    const char* noun;         ///< in the dialogs' titles
    const char* extension;    ///< without the dot
    const char* saveFailure;  ///< what the user reads when a file cannot be written
    DisplayKind library;
    float fileTextSize = 10;           ///< the labels of "Save" and "Load"
    std::optional<ui::Color> pressed;  ///< the body of a button while it is held; none darkens it
    float gap = 3;                     ///< between two buttons of the row
  };

  void Build(EditorContext& context, ui::Control& page, const Family& family, int units, const int& selected);
  /// `buttons` is the row for the three, right-aligned; `editor` where a library opens.
  void Layout(const ui::Rect& buttons, const ui::Rect& editor);
  void Sync(bool shown);

 private:
  int Unit() const;
  ui::FileChoice Choice(const char* verb) const;
  void Save();
  void Load();

  EditorContext* context_ = nullptr;
  Family family_{};
  const int* selected_ = nullptr;
  ActionButton *shapes_ = nullptr, *save_ = nullptr, *load_ = nullptr;
  std::vector<ui::Control*> libraries_;
  bool libraryOpen_ = false;
  /// The library that the last sync showed: once it has closed itself, none opens over the next unit.
  const ui::Control* shownLibrary_ = nullptr;
};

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
  /// The names of the first three envelopes, under the tabs, each while its envelope shows.
  std::array<ui::Control*, 3> headings_{};
  ShapeButtons buttons_;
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
  ShapeButtons buttons_;
  PerGroup<ModUnitHandles, kLfoCount> lfo_{};
};

/// Shows only the chosen unit's controls.
void ShowModUnit(const ModUnitHandles& unit, bool shown);

}  // namespace editor
