#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/wavetable/wt_layer.h"

/// One frame of 2048 samples that undo steps share while it stays unchanged.
using WtFrameRef = std::shared_ptr<const std::array<float, kWtFrameSize>>;
using WtFrames = std::vector<WtFrameRef>;

/// A layer as a step keeps it.
struct WtLayerStep {
  WtLayerSettings settings;
  WtFrames frames;
};

/// One oscillator's wavetable-editor document as it was at one moment.
struct WtUndoStep {
  WtFrames tableFrames;  ///< Empty when the edit table was not whole.
  WtFrames baseFrames;
  std::vector<WtLayerStep> layers;
  int selectedLayer = -1;
  std::uint64_t byteSize = 0;  ///< Bytes of frames that the document does not share.

  bool IsEmpty() const { return tableFrames.empty() && baseFrames.empty() && layers.empty(); }
  /// The same document: the same shared frames and the same layer settings.
  bool SameAs(const WtUndoStep& other) const;
};

inline constexpr std::uint64_t kWtFrameBytes = sizeof(float) * kWtFrameSize;

/// The frames of a whole table, sharing each frame that `previous` holds with the same bytes; the bytes of the new
/// copies are added to `newBytes`. A table of another size gives no frames.
WtFrames EncodeSnapshotFrames(std::span<const float> table, const WtFrames& previous, std::uint64_t& newBytes);
/// The table back; empty for no frames.
std::vector<float> DecodeFrames(const WtFrames& frames);
/// The bytes of the frames of `a` that are not the very frames of `b`; layers are matched by id, else by position.
std::uint64_t UnsharedBytes(const WtUndoStep& a, const WtUndoStep& b);
/// The layer of `step` that a layer with this id at this position continues, or null.
const WtLayerStep* MatchingLayer(const WtUndoStep& step, int id, std::size_t position);

/// The undo and redo lists of the three oscillators' documents, and the latest snapshot of each, whose frames new
/// snapshots share. Main thread.
class WtEditHistory {
 public:
  static constexpr int kOscs = 3;
  static constexpr std::size_t kMaxSteps = 32;
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{48} << 20;

  /// Appends to the undo list and drops the oldest steps past the limits; the newest stays whatever its size.
  void PushUndo(int osc, WtUndoStep step);
  void PushRedo(int osc, WtUndoStep step) { redo_[Index(osc)].push_back(std::move(step)); }
  std::vector<WtUndoStep>& Undo(int osc) { return undo_[Index(osc)]; }
  std::vector<WtUndoStep>& Redo(int osc) { return redo_[Index(osc)]; }
  const std::vector<WtUndoStep>& Undo(int osc) const { return undo_[Index(osc)]; }
  const std::vector<WtUndoStep>& Redo(int osc) const { return redo_[Index(osc)]; }
  WtUndoStep& LastSnapshot(int osc) { return last_[Index(osc)]; }
  /// Drops all of one oscillator's history.
  void Clear(int osc);

 private:
  static std::size_t Index(int osc) { return static_cast<std::size_t>(std::clamp(osc, 0, kOscs - 1)); }

  std::array<std::vector<WtUndoStep>, kOscs> undo_, redo_;
  std::array<WtUndoStep, kOscs> last_;
};
