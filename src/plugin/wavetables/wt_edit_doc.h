#pragma once

#include <vector>

#include "model/wavetable/wt_layer.h"

/// The part of an oscillator's wavetable-editor document beside its edit table: the layers composited over a base
/// table. It lives as long as the plug-in, so closing the editor keeps it; restoring a sound resets it. The edit
/// table itself is part of the sound (`OscTables::EditTable`).
struct WtEditDoc {
  std::vector<WtLayer> layers;  ///< Bottom first, at most `kMaxWtLayers`.
  /// The table under the layers: exists while layers do.
  std::vector<float> baseTable;
  int selectedLayer = -1;  ///< The layer that tools edit; -1 the table itself.

  bool HasValidSelection() const { return selectedLayer >= 0 && selectedLayer < static_cast<int>(layers.size()); }
  void Reset() {
    layers.clear();
    baseTable.clear();
    selectedLayer = -1;
  }
};
