#pragma once

#include <span>
#include <vector>

#include "model/shapes/envelope_shape.h"

/// A drawn envelope as its editor edits it: a list of nodes of any length with its sustain and loop nodes, taken from
/// the instrument's shape and written back to it whole. The editing rules refuse what would break the shape: no node
/// beyond 48 and none removed below 3.
class EnvNodeList {
 public:
  static constexpr float kMinGap = 0.001f;  ///< Between two nodes' times.
  static constexpr float kLastNodeLimit = 30;
  static constexpr int kMaxShapeNodes = 24;  ///< Of a shape loaded from a drawing.

  EnvNodeList() { Reset(); }
  /// The first 2..48 nodes of the shape, with its sustain and loop brought into range.
  static EnvNodeList Pull(const MultiPointEnvData& data);
  /// The shape to store, normalised: the first node at 0, each later one at least `kMinGap` after the one before,
  /// levels 0..1, curves -1..1, at most 48 nodes.
  MultiPointEnvData Commit() const;

  const std::vector<EnvNode>& Nodes() const { return nodes_; }
  int Count() const { return static_cast<int>(nodes_.size()); }
  bool Has(int node) const { return node >= 0 && node < Count(); }
  int Sustain() const { return sustain_; }
  int LoopStart() const { return loopStart_; }
  int LoopEnd() const { return loopEnd_; }
  bool LoopOn() const { return loopOn_; }
  /// The loop is on and a held note plays it, as the engine does (`EnvLoopPlays`); only such a loop is drawn.
  bool LoopPlays() const { return EnvLoopPlays(loopOn_, loopStart_, loopEnd_, sustain_) && Has(loopEnd_); }
  /// The time shown across the width: 1.2 times the last node's, at least half a second.
  float TimeSpan() const;

  // Edits by the pointer.
  /// Inserts a node by its time, never before the first; the index it took, or -1 at 48 nodes.
  int Insert(float time, float level);
  /// False, changing nothing, for a node out of range or with fewer than 3 nodes.
  bool Delete(int node);
  /// None, A, D, S, R, and back to none.
  void CycleLabel(int node);
  /// Moves a node within its neighbours; the first node keeps time 0, the last stops at `kLastNodeLimit`.
  void Move(int node, float time, float level);
  void SetCurve(int node, float curve);
  void SetSustain(int node);
  /// The loop handles: the start stays before the end, and the end does not pass the sustain node.
  void DragLoopStart(int node);
  void DragLoopEnd(int node);
  /// The menu's: each turns the loop on.
  void LoopStartHere(int node);
  void LoopEndHere(int node);
  /// Turns the loop region on or off; when it turns on over a range that cannot loop, it spans the start to the
  /// sustain node.
  void ToggleLoop();
  void ResetSustain();

  // Whole-shape commands.
  /// Four nodes back: a rise, a fall and a release, sustained at the third.
  void Reset();
  /// Appends an attack, a decay, a sustain and a release after the shape, which is squeezed to make room. The new
  /// stages fill as much time as the squeezed shape takes, at least up to 4; false at more than 44 nodes.
  bool AddAdsrStage();
  /// Each inner level becomes a weighted mean with its neighbours.
  void Smooth();
  /// The largest level becomes 1.
  void Normalize();
  void Invert();
  /// Follows a drawn curve of levels (0..1 over the whole run) with at most 24 straight nodes over 4 time units,
  /// sustained at the last. False, changing nothing, for 7 values or fewer.
  bool LoadShape(std::span<const float> values);

  bool AdsrAdded() const { return adsrAdded_; }
  void MarkAdsrAdded() { adsrAdded_ = true; }

 private:
  void Normalise();
  void NodeRemovedAt(int node);

  std::vector<EnvNode> nodes_;
  int sustain_ = 2;
  int loopStart_ = 0, loopEnd_ = 1;
  bool loopOn_ = false;
  bool adsrAdded_ = false;
};
