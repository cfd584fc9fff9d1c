/*
 * Opens an oscillator's table for editing and answers questions about its layers, selection and
 * notices. Most calls work on the oscillator in editOsc_, through Doc() for layers and through
 * tables_ for samples. Opening first makes sure that the edit table is whole, and changes of state
 * are reported through Changed().
 */
#include "plugin/wavetables/wt_edit_session.h"

#include <algorithm>

bool WtEditSession::IsWhole(const std::vector<float>& table) { return table.size() == kWtTableSamples; }

// An empty mask stands for no mask. One of the wrong size, or with no zero in it, is stored as
// empty; a single zero is enough to keep it.
std::vector<std::uint8_t> WtEditSession::StoredMask(std::vector<std::uint8_t> mask) {
  if (mask.size() != kWtFrames || std::ranges::all_of(mask, [](std::uint8_t x) { return x != 0; })) return {};
  return mask;
}

WtEditSession::WtEditSession(OscTables& tables) : tables_(tables) {
  // Starts from the present counts, so notices given before this session existed do not look new.
  for (int osc = 0; osc < kOscs; ++osc) seenResets_[osc] = tables_.LastEditorNotice(osc).count;
}

void WtEditSession::SetEditOsc(int osc) {
  osc = std::clamp(osc, 0, kOscs - 1);
  if (osc == editOsc_) return;
  // The pending edit is closed while its oscillator is still the edited one.
  EndEdit();
  editOsc_ = osc;
  Changed();
}

// Copies inside the callback, so the caller gets samples of its own and no reference into the
// tables.
std::vector<float> WtEditSession::CopyTable() const {
  std::vector<float> copy;
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { copy = table; });
  return copy;
}

void WtEditSession::Open(int osc) {
  FollowPluginResets();
  SetEditOsc(osc);
  bool filled = false;
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { filled = !table.empty(); });
  // An edit table that is filled but not live gives way to the table now playing. With layers it
  // stays, as replacing it would part it from the layers that it is composed of.
  if (filled && !tables_.IsEditorLive(editOsc_) && Doc().layers.empty()) {
    std::vector<float> playing = tables_.ReadPlayingTable(editOsc_);
    tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(playing); });
  }
  EnsureOscTable();
  Changed();
}

// Does nothing when the table already has full size; an empty or partial one is replaced by the
// playing table.
void WtEditSession::EnsureOscTable() {
  bool whole = false;
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { whole = IsWhole(table); });
  if (whole) return;
  std::vector<float> playing = tables_.ReadPlayingTable(editOsc_);
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) {
    // The size is tested again because the playing table was read between the two callbacks, and a
    // table made whole meanwhile must not be overwritten.
    if (!IsWhole(table)) table = std::move(playing);
  });
  Changed();
}

std::vector<float> WtEditSession::Table() const { return CopyTable(); }
const std::vector<WtLayer>& WtEditSession::Layers() const { return Doc().layers; }
int WtEditSession::SelectedLayer() const { return Doc().selectedLayer; }

// Null when the table itself is selected. The pointer leads into the layer vector, so it must not
// be kept across adding, removing or moving layers.
const WtLayer* WtEditSession::Selected() const {
  return Doc().HasValidSelection() ? &Doc().layers[static_cast<std::size_t>(Doc().selectedLayer)] : nullptr;
}

int WtEditSession::CountVisibleLayers() const {
  return static_cast<int>(std::ranges::count_if(Doc().layers, [](const WtLayer& layer) { return layer.visible; }));
}

void WtEditSession::SelectLayer(int index) {
  // Any index outside the list selects the table itself: with three layers, 3 becomes -1.
  Doc().selectedLayer = index >= 0 && index < static_cast<int>(Doc().layers.size()) ? index : -1;
  Changed();
}

void WtEditSession::SetNotice(WtNotice notice) {
  notice_ = notice;
  Changed();
}

// The text is built at each call, so it names the layer selected now, which may not be the one
// selected when the notice was set.
std::string WtEditSession::NoticeText() const {
  const WtLayer* layer = Selected();
  const std::string subject = layer ? "'" + LayerDisplayName(*layer) + "'" : "The layer";
  switch (notice_) {
    case WtNotice::None: return {};
    case WtNotice::LayerLocked: return subject + " is locked. Unlock it (lock icon or right-click) to change it.";
    case WtNotice::LayerHidden: return subject + " is hidden. Show it (the dot on its row) to edit it.";
    case WtNotice::LayerLimit: return "Layer limit reached (8). Merge, flatten or delete a layer to add another.";
    case WtNotice::MergeDownHidden: return "Merge Down needs both layers visible.";
    case WtNotice::MergeLocked: return "Merging needs unlocked layers. Unlock them first.";
    case WtNotice::MergeVisibleTooFew: return "Merge Visible needs at least two visible layers.";
    case WtNotice::MaskNeedsRange:
      return "Set the Frame Range first (Inside, Outside or Selected), then make the mask from it.";
    case WtNotice::NothingToPaste: return "Nothing to paste: copy a frame range first.";
  }
  return {};
}
