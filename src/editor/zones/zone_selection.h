#pragma once

class SamplerEditing;

namespace editor {

/// The zone chosen in the zone matrix, shared by the views that edit it. An index taken under another version of the
/// zone list means nothing.
struct ZoneSelection {
  int zone = -1;
  int version = 0;

  /// The selected zone while its index still means it and it may play now, else -1.
  int Valid(SamplerEditing* sampler) const;
  void Select(SamplerEditing* sampler, int n);
};

}  // namespace editor
