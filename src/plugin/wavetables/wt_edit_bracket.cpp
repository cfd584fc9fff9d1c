/*
 * Brackets edits into undo steps and renders layers into the edit table. BeginEdit keeps a
 * snapshot, the change follows, and EndEdit compares and stores the step, usually by way of
 * MarkTableChanged. Flags and a hold counter let nested edits share one step and put off installs
 * until the outermost scope closes.
 */
#include "plugin/wavetables/wt_edit_session.h"

#include "model/wavetable/wt_compositor.h"

WtEditSession::EditBracket::EditBracket(WtEditSession& session) : session_(session), outer_(!session.bracketHeld_) {
  if (!outer_) return;
  session_.BeginLayerEdit();
  // Raised only after BeginLayerEdit, which would return at once with bracketHeld_ set and take no
  // snapshot.
  session_.bracketHeld_ = session_.commitHeld_ = true;
}

WtEditSession::EditBracket::~EditBracket() {
  if (!outer_) return;
  // The flags drop first, because EndEdit does nothing while commitHeld_ is set.
  session_.bracketHeld_ = session_.commitHeld_ = false;
  session_.EndEdit();
}

void WtEditSession::BeginEdit() {
  if (bracketHeld_) return;
  EnsureOscTable();
  // A step still pending is stored before its snapshot is replaced.
  EndEdit();
  pendingBefore_ = TakeSnapshot(editOsc_);
  // With an empty snapshot there is nothing to return to; -1 makes the later EndEdit a no-op.
  pendingOsc_ = pendingBefore_.IsEmpty() ? -1 : editOsc_;
  if (suppressFlatten_ || Doc().layers.empty()) return;
  // Flattening ends in EndEdit; without the hold, the step would close before the caller's own
  // change.
  const Raise held(commitHeld_);
  FlattenLayers();
}

void WtEditSession::BeginLayerEdit() {
  const Raise suppress(suppressFlatten_);
  BeginEdit();
}

void WtEditSession::EndEdit() {
  if (commitHeld_ || pendingOsc_ < 0) return;
  const int osc = std::exchange(pendingOsc_, -1);
  WtUndoStep before = std::exchange(pendingBefore_, {});
  const WtUndoStep after = TakeSnapshot(osc);
  // An edit that changed nothing adds no step and leaves the redo list alone.
  if (before.IsEmpty() || before.SameAs(after)) return;
  before.byteSize = UnsharedBytes(before, after);
  history_.PushUndo(osc, std::move(before));
  history_.Redo(osc).clear();
}

void WtEditSession::MarkTableChanged() {
  tables_.InstallOscEditTable(editOsc_);
  Changed();
  EndEdit();
}

void WtEditSession::AnnounceLive() { tables_.InstallOscEditTable(editOsc_); }

WtEditSession::InstallHold::InstallHold(WtEditSession& session) : session_(session) { ++session_.installHolds_; }

WtEditSession::InstallHold::~InstallHold() {
  // Only the last of nested holds installs, once, however many renders took place.
  if (--session_.installHolds_ > 0) return;
  if (std::exchange(session_.installPending_, false)) {
    session_.MarkTableChanged();
  } else {
    session_.EndEdit();
  }
}

void WtEditSession::RenderLayersToOsc() {
  WtEditDoc& doc = Doc();
  if (doc.layers.empty()) return;
  EnsureOscTable();
  // A copy, so compositing leaves the base table untouched for the next render.
  std::vector<float> composite = BaseOrTable();
  CompositeLayers(composite, doc.layers, 0, static_cast<int>(doc.layers.size()));
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(composite); });
  Changed();
  if (installHolds_ > 0) {
    installPending_ = true;
  } else {
    MarkTableChanged();
  }
}

// The base table, made from the edit table when it has not the edit table's size.
std::vector<float> WtEditSession::BaseOrTable() {
  WtEditDoc& doc = Doc();
  std::vector<float> table = CopyTable();
  if (doc.baseTable.size() != table.size()) doc.baseTable = table;
  return doc.baseTable;
}

void WtEditSession::RestoreBaseTable() {
  WtEditDoc& doc = Doc();
  if (!doc.layers.empty()) {
    RenderLayersToOsc();
  } else if (!doc.baseTable.empty()) {
    EnsureOscTable();
    tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(doc.baseTable); });
    doc.baseTable.clear();
    MarkTableChanged();
  }
  Changed();
}

void WtEditSession::FlattenLayers() {
  WtEditDoc& doc = Doc();
  if (doc.layers.empty()) return;
  {
    // The composite is installed once, below.
    const InstallHold hold(*this);
    RenderLayersToOsc();
    // Keeps the hold's destructor from installing the composite as well.
    installPending_ = false;
  }
  // The layers go only after the render, which returns early when there are none.
  doc.layers.clear();
  doc.baseTable.clear();
  doc.selectedLayer = -1;
  MarkTableChanged();
}
