/*
 * Keeps history by exchanging whole document states. A snapshot encodes the edit table, the base
 * table and the layers against the oscillator's last snapshot and then replaces it; restoring
 * decodes a step and makes that the last snapshot. Undo and redo share one routine that swaps the
 * present state with the newest step of a list. Loading and importing replace the document, and an
 * import carries the undo list across the plug-in's reset.
 */
#include "plugin/wavetables/wt_edit_session.h"

WtUndoStep WtEditSession::TakeSnapshot(int osc) {
  const WtUndoStep& last = history_.LastSnapshot(osc);
  WtUndoStep step;
  tables_.EditEditTable(osc, [&](std::vector<float>& table) {
    step.tableFrames = EncodeSnapshotFrames(table, last.tableFrames, step.byteSize);
  });
  const WtEditDoc& doc = tables_.Doc(osc);
  step.baseFrames = EncodeSnapshotFrames(doc.baseTable, last.baseFrames, step.byteSize);
  for (std::size_t i = 0; i < doc.layers.size(); ++i) {
    const WtLayer& layer = doc.layers[i];
    const WtLayerStep* previous = MatchingLayer(last, layer.id, i);
    step.layers.push_back(
        {layer, EncodeSnapshotFrames(layer.table, previous ? previous->frames : WtFrames{}, step.byteSize)});
  }
  step.selectedLayer = doc.selectedLayer;
  // The reference last names this same entry, so it may be overwritten only after the encoding
  // above has read it.
  history_.LastSnapshot(osc) = step;
  return step;
}

void WtEditSession::RestoreSnapshot(int osc, const WtUndoStep& step) {
  std::vector<float> table = DecodeFrames(step.tableFrames);
  tables_.EditEditTable(osc, [&](std::vector<float>& edit) { edit = std::move(table); });
  WtEditDoc& doc = tables_.Doc(osc);
  doc.layers.clear();
  for (const WtLayerStep& saved : step.layers) {
    WtLayer layer;
    static_cast<WtLayerSettings&>(layer) = saved.settings;
    layer.table = DecodeFrames(saved.frames);
    doc.layers.push_back(std::move(layer));
  }
  doc.baseTable = DecodeFrames(step.baseFrames);
  doc.selectedLayer = step.selectedLayer;
  history_.LastSnapshot(osc) = step;
}

// An open edit counts too, because Undo closes it first, which can add the step to take back.
bool WtEditSession::CanUndo() const { return !history_.Undo(editOsc_).empty() || pendingOsc_ == editOsc_; }
bool WtEditSession::CanRedo() const { return !history_.Redo(editOsc_).empty(); }

void WtEditSession::Undo() { StepHistory(false); }
void WtEditSession::Redo() { StepHistory(true); }

// The step taken leaves the current state on the other list.
void WtEditSession::StepHistory(bool redo) {
  EndEdit();
  std::vector<WtUndoStep>& steps = redo ? history_.Redo(editOsc_) : history_.Undo(editOsc_);
  if (steps.empty()) return;
  EnsureOscTable();
  // With steps A and B and present state C, an undo restores B, leaves A on the undo list and puts
  // C on the redo list.
  WtUndoStep current = TakeSnapshot(editOsc_);
  WtUndoStep step = std::move(steps.back());
  steps.pop_back();
  current.byteSize = UnsharedBytes(current, step);
  RestoreSnapshot(editOsc_, step);
  if (redo) {
    history_.PushUndo(editOsc_, std::move(current));
  } else {
    history_.PushRedo(editOsc_, std::move(current));
  }
  MarkTableChanged();
}

void WtEditSession::LoadFromOsc(bool openEdit) {
  EnsureOscTable();
  // What the oscillator plays comes first: with layers, that is their last installed composite.
  std::vector<float> playing = tables_.ReadPlayingTable(editOsc_);
  if (openEdit) BeginLayerEdit();
  Doc().Reset();
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(playing); });
  Changed();
}

bool WtEditSession::ApplyImportedTable(const std::function<bool()>& load) {
  EnsureOscTable();
  EndEdit();
  WtUndoStep before = TakeSnapshot(editOsc_);
  // A reset during the load makes FollowPluginResets clear the history, so the list is saved here
  // and put back afterwards.
  std::vector<WtUndoStep> kept = history_.Undo(editOsc_);
  const bool loaded = load();
  // The reset has to be noted now; left to a later call, it would wipe the step pushed below.
  FollowPluginResets();
  if (!loaded) {
    history_.Undo(editOsc_) = std::move(kept);
    return false;
  }
  history_.Undo(editOsc_) = std::move(kept);
  history_.Redo(editOsc_).clear();
  if (!before.tableFrames.empty()) {
    before.byteSize = UnsharedBytes(before, {});
    history_.PushUndo(editOsc_, std::move(before));
  }
  // No edit is opened, since the step that undoes the import is already on the list.
  LoadFromOsc(false);
  return true;
}

void WtEditSession::FollowPluginResets() {
  for (int osc = 0; osc < kOscs; ++osc) {
    const int count = tables_.LastEditorNotice(osc).count;
    if (count == seenResets_[osc]) continue;
    seenResets_[osc] = count;
    history_.Clear(osc);
    // The open edit's earlier state belongs to the dropped document and must not become a step.
    if (pendingOsc_ == osc) {
      pendingOsc_ = -1;
      pendingBefore_ = {};
    }
    Changed();
  }
}
