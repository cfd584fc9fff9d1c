#pragma once

#include <array>

#include "engine/core/global/route_usage.h"

struct EngineReadouts;

namespace kvnode {

class SourceFrame;
struct TestParams;

/// Evaluates the routes with the global sources, into `TestParams::modOffset`. Audio thread.
class GlobalMatrix {
 public:
  /// `params` must outlive it.
  explicit GlobalMatrix(TestParams& params) : params_(params) {}

  /// Once per sub-block. A destination that has lost its last route returns to exactly 0.
  /// True when the routes changed, and with them which offsets move.
  bool SetUp(EngineReadouts& readouts);
  /// For a control chunk of `seconds`.
  void Evaluate(const SourceFrame& frame, float seconds);
  /// The next chunk takes its offsets without smoothing.
  void Reset() { smoothing_ = false; }
  /// As the engine comes to rest, where no chunk follows to carry the smoothed offsets on: each takes at once the value
  /// that its routes give with `frame`. True when one moved.
  bool Settle(const SourceFrame& frame);

  const RouteUsage& Usage() const { return usage_; }
  /// The per-sample coefficient with which the voices smooth their own routes; 0 for none.
  float VoiceSmoothingCoefficient(double sampleRate) const;
  void Publish(EngineReadouts& readouts) const;

 private:
  /// What the routes to one destination add up to, and how far they could take it.
  struct Sum {
    float offset = 0, range = 0, low = 0, high = 0;
  };

  void AddRoute(const ModRoute& route, const SourceFrame& frame);
  bool Jumps(ModDestId destination, float change) const;

  TestParams& params_;
  RouteUsage usage_;
  std::array<Sum, kNumModDests> sums_{};
  bool smoothing_ = false;
};

}  // namespace kvnode
