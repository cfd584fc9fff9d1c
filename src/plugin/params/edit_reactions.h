#pragma once

#include "base/use_count.h"
#include "model/routes/mod_route_list.h"
#include "plugin/host/plugin.h"
#include "plugin/params/param_links.h"
#include "plugin/undo/undo_history.h"

/// What follows from the user's edit of a parameter: its undo step, and the other settings that the choice implies.
/// Automation and stored sounds imply nothing. Main thread.
class EditReactions {
 public:
  EditReactions(Plugin& plugin, ModRouteList& routes, UndoHistory& history, const ParamLinks& links)
      : plugin_(plugin), routes_(routes), history_(history), links_(links) {}

  void OnParamChangeUI(ParamId id, ParamSource source);
  void SetEditorOpen(bool open) { editorOpen_ = open; }
  /// While it lives, the user's edits still make their undo steps but imply nothing: for the editor's actions that set
  /// several parameters together and have chosen every value themselves.
  UseCount::Use SuppressCascade() { return cascadeSuppressed_.Begin(); }
  UseCount& CascadeSuppression() { return cascadeSuppressed_; }

 private:
  void AddXMorphRoutes();
  void KeepSendsExclusive(ParamId switchedOn);
  void ClearSubOctave(ParamId edited);
  void OpenAudioInput();
  void Imply(ParamId id, double value);

  Plugin& plugin_;
  ModRouteList& routes_;
  UndoHistory& history_;
  const ParamLinks& links_;
  UseCount cascadeSuppressed_;
  bool editorOpen_ = false;
  int lastAudioInMode_ = 0;
};
