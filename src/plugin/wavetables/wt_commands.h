#pragma once

#include <span>
#include <string>
#include <string_view>

#include "plugin/wavetables/wt_edit_session.h"

/// Everything that the wavetable editor's buttons and menus run. The toolbar, the Table panel, the LAYERS page and
/// the layer menu all run them from `WtCommandTable`, never by their text.
enum class WtCommand {
  // Table panel.
  Interpolate,
  SpectralMorph,
  Normalize,
  CopyRange,
  Paste,
  SmoothFrames,
  ReverseFrames,
  Mirror,
  Invert,
  LoopBlend,
  PhaseAlign,
  SeamBlend,
  ClearFrames,
  // Layers.
  DuplicateLayer,
  MoveLayerUp,
  MoveLayerDown,
  MergeDown,
  DeleteLayer,
  MergeVisible,
  Flatten,
  ClearLayers,
  MaskFromRange,
  MaskInvert,
  MaskClear,
  ToggleLock,
  ToggleVisible,
  // History and the oscillator.
  Undo,
  Redo,
  LoadFromOsc,
};

/// What a command needs besides the session: the brush strength, which Smooth Frm takes as its amount.
struct WtCommandArgs {
  float strength = 0.55f;
};

struct WtCommandRow {
  WtCommand command;
  std::string_view text;
  /// Whether the command can run now; a button that cannot is drawn dimmed, a menu item greyed.
  bool (*available)(const WtEditSession& session);
  /// Shown instead when the command is asked for while it cannot run; None for a silent refusal.
  WtNotice refusal;
  void (*run)(WtEditSession& session, const WtCommandArgs& args);
};

std::span<const WtCommandRow> WtCommandTable();
const WtCommandRow& WtCommandRowOf(WtCommand command);
/// The text as a button or menu shows it now: "Paste (3)", "Lock Layer" or "Unlock Layer" and so on.
std::string WtCommandText(WtCommand command, const WtEditSession& session);
bool WtCommandAvailable(WtCommand command, const WtEditSession& session);
/// Runs the command, or shows its refusal; false when it did not run.
bool RunWtCommand(WtCommand command, WtEditSession& session, const WtCommandArgs& args = {});
