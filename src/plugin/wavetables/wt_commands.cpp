/*
 * Ties each editor command to its text, the test of whether it can run, the notice for a refusal
 * and the call that carries it out. A request finds its row by the enum value, asks the row's test
 * about the session, and then either runs the row or shows its refusal. The rows hold no state:
 * what can run and what some texts say is worked out from the session at each call. The tests also
 * guard the actions, so a caller that takes a row's run pointer directly has to ask its test
 * first.
 */
#include "plugin/wavetables/wt_commands.h"

#include <algorithm>
#include <array>

namespace {

using Session = WtEditSession;
using Args = WtCommandArgs;

bool Always(const Session&) { return true; }
bool HasSelection(const Session& s) { return s.Selected() != nullptr; }
bool HasLayers(const Session& s) { return !s.Layers().empty(); }
// A range from 4 to 6 passes, one from 4 to 5 does not.
bool RangeOfTwo(const Session& s) { return s.Scope().rangeEnd - s.Scope().rangeStart >= 2; }
bool CanPaste(const Session& s) { return s.CopyFrameCount() > 0; }
// A copy needs a free place, so a full list of layers refuses even with a layer selected.
bool CanDuplicate(const Session& s) { return HasSelection(s) && s.Layers().size() < kMaxWtLayers; }
// Layers are kept bottom first, so up means towards the end of the list: of three layers, index 2
// is on top and cannot rise. The cast keeps the comparison signed.
bool CanMoveUp(const Session& s) {
  return HasSelection(s) && s.SelectedLayer() < static_cast<int>(s.Layers().size()) - 1;
}
bool CanMoveDown(const Session& s) { return HasSelection(s) && s.SelectedLayer() > 0; }
bool CanMergeVisible(const Session& s) { return s.CountVisibleLayers() >= 2; }
// The selection is tested first because Selected() is null without one.
bool SelectionUnlocked(const Session& s) { return HasSelection(s) && !s.Selected()->locked; }
// An empty mask means that the layer has none, which leaves nothing to clear.
bool SelectionMasked(const Session& s) { return SelectionUnlocked(s) && !s.Selected()->mask.empty(); }
bool CanUndo(const Session& s) { return s.CanUndo(); }
bool CanRedo(const Session& s) { return s.CanRedo(); }

// The tool is a template argument, so each instance is a plain function whose address fits the
// row's run pointer; only the strength arrives at run time.
template <WtTool tool>
void Tool(Session& s, const Args& args) {
  s.RunTool(tool, args.strength);
}

// Made a template for the same reason as Tool: the action is fixed in the function that the row
// points to.
template <WtEditSession::MaskAction action>
void Mask(Session& s, const Args&) {
  s.SetLayerMask(action);
}

constexpr WtNotice kSilent = WtNotice::None;

// Every WtCommand needs a row here, since the lookup has no answer for a missing one. Lookup goes
// by value, so the order matters only to those who walk the table. Texts are not unique: "Invert"
// and "Clear" each name both a table command and a mask command. The lambdas must stay without
// captures to convert to function pointers.
const std::array kRows = {
    WtCommandRow{WtCommand::Interpolate, "Interpolate", RangeOfTwo, kSilent, Tool<WtTool::Interpolate>},
    WtCommandRow{WtCommand::SpectralMorph, "Spectral Morph", RangeOfTwo, kSilent, Tool<WtTool::SpectralMorph>},
    WtCommandRow{WtCommand::Normalize, "Normalize", Always, kSilent, Tool<WtTool::Normalize>},
    WtCommandRow{WtCommand::CopyRange, "Copy Range", Always, kSilent, [](Session& s, const Args&) { s.CopyRange(); }},
    WtCommandRow{WtCommand::Paste, "Paste", CanPaste, WtNotice::NothingToPaste,
                 [](Session& s, const Args&) { s.PasteAsLayer(); }},
    WtCommandRow{WtCommand::SmoothFrames, "Smooth Frm", Always, kSilent, Tool<WtTool::SmoothFrames>},
    WtCommandRow{WtCommand::ReverseFrames, "Reverse Frames", Always, kSilent, Tool<WtTool::ReverseFrames>},
    WtCommandRow{WtCommand::Mirror, "Mirror", Always, kSilent, Tool<WtTool::Mirror>},
    WtCommandRow{WtCommand::Invert, "Invert", Always, kSilent, Tool<WtTool::Invert>},
    WtCommandRow{WtCommand::LoopBlend, "Loop Blend", Always, kSilent, Tool<WtTool::LoopBlend>},
    WtCommandRow{WtCommand::PhaseAlign, "Phase Align", Always, kSilent, Tool<WtTool::PhaseAlign>},
    WtCommandRow{WtCommand::SeamBlend, "Seam Blend", Always, kSilent, Tool<WtTool::SeamBlend>},
    WtCommandRow{WtCommand::ClearFrames, "Clear", Always, kSilent, Tool<WtTool::Clear>},
    WtCommandRow{WtCommand::DuplicateLayer, "Duplicate", CanDuplicate, WtNotice::LayerLimit,
                 [](Session& s, const Args&) { s.DuplicateLayer(); }},
    WtCommandRow{WtCommand::MoveLayerUp, "Move Up", CanMoveUp, kSilent,
                 [](Session& s, const Args&) { s.MoveLayer(1); }},
    WtCommandRow{WtCommand::MoveLayerDown, "Move Down", CanMoveDown, kSilent,
                 [](Session& s, const Args&) { s.MoveLayer(-1); }},
    WtCommandRow{WtCommand::MergeDown, "Merge Down", HasSelection, kSilent,
                 [](Session& s, const Args&) { s.MergeDown(); }},
    WtCommandRow{WtCommand::DeleteLayer, "Delete", HasSelection, kSilent,
                 [](Session& s, const Args&) { s.DeleteLayer(); }},
    WtCommandRow{WtCommand::MergeVisible, "Merge Visible", CanMergeVisible, WtNotice::MergeVisibleTooFew,
                 [](Session& s, const Args&) { s.MergeLayers(); }},
    WtCommandRow{WtCommand::Flatten, "Flatten", HasLayers, kSilent, [](Session& s, const Args&) { s.Flatten(); }},
    WtCommandRow{WtCommand::ClearLayers, "Clear All", HasLayers, kSilent,
                 [](Session& s, const Args&) { s.ClearLayers(); }},
    WtCommandRow{WtCommand::MaskFromRange, "From Range", SelectionUnlocked, kSilent,
                 Mask<WtEditSession::MaskAction::FromRange>},
    WtCommandRow{WtCommand::MaskInvert, "Invert", SelectionUnlocked, kSilent, Mask<WtEditSession::MaskAction::Invert>},
    WtCommandRow{WtCommand::MaskClear, "Clear", SelectionMasked, kSilent, Mask<WtEditSession::MaskAction::Clear>},
    WtCommandRow{WtCommand::ToggleLock, "Lock Layer", HasSelection, kSilent,
                 [](Session& s, const Args&) { s.ToggleLayerLock(s.SelectedLayer()); }},
    WtCommandRow{WtCommand::ToggleVisible, "Hide Layer", HasSelection, kSilent,
                 [](Session& s, const Args&) { s.ToggleLayerVisible(s.SelectedLayer()); }},
    WtCommandRow{WtCommand::Undo, "Undo", CanUndo, kSilent, [](Session& s, const Args&) { s.Undo(); }},
    WtCommandRow{WtCommand::Redo, "Redo", CanRedo, kSilent, [](Session& s, const Args&) { s.Redo(); }},
    WtCommandRow{WtCommand::LoadFromOsc, "Load from OSC", Always, kSilent,
                 [](Session& s, const Args&) { s.LoadFromOsc(true); }},
};

}  // namespace

// The span views a static array, so it stays valid for as long as the program runs.
std::span<const WtCommandRow> WtCommandTable() { return kRows; }

// Dereferences the search result directly, so the command must have a row; a new enum value needs
// one before it is used.
const WtCommandRow& WtCommandRowOf(WtCommand command) {
  return *std::ranges::find(kRows, command, &WtCommandRow::command);
}

// Only the commands whose text follows the session are handled here; the others take the fixed
// text of their row.
std::string WtCommandText(WtCommand command, const WtEditSession& session) {
  const WtLayer* layer = session.Selected();
  switch (command) {
    case WtCommand::Paste:
      return session.CopyFrameCount() > 0 ? "Paste (" + std::to_string(session.CopyFrameCount()) + ")" : "Paste";
    // Without a selected layer, this and the next case give the same text as the row.
    case WtCommand::ToggleLock: return layer && layer->locked ? "Unlock Layer" : "Lock Layer";
    case WtCommand::ToggleVisible: return layer && !layer->visible ? "Show Layer" : "Hide Layer";
    default: return std::string(WtCommandRowOf(command).text);
  }
}

bool WtCommandAvailable(WtCommand command, const WtEditSession& session) {
  return WtCommandRowOf(command).available(session);
}

// The test runs again here even if the button was drawn enabled, because the session may have
// changed since. True means that the action was called, not that it altered anything.
bool RunWtCommand(WtCommand command, WtEditSession& session, const WtCommandArgs& args) {
  const WtCommandRow& row = WtCommandRowOf(command);
  if (!row.available(session)) {
    if (row.refusal != WtNotice::None) session.ShowNotice(row.refusal);
    return false;
  }
  row.run(session, args);
  return true;
}
