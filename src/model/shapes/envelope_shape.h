#pragma once

#include <array>
#include <cstdint>

inline constexpr int kMinEnvNodes = 2;
inline constexpr int kMaxEnvNodes = 48;

/// The letter drawn beside a node. A segment that ends at an `S` node is a step: it holds the level before it.
enum class EnvStageLabel : uint8_t { None, A, D, S, R };

/// One node of a multi-point envelope.
struct EnvNode {
  float time = 0;   ///< Seconds (or tempo divisions when the envelope is synced) from the first node, which is at 0.
  float level = 0;  ///< 0..1.
  float curve = 0;  ///< -1..1, the shape of the segment that ends here; 0 is straight.
  EnvStageLabel label = EnvStageLabel::None;

  bool operator==(const EnvNode&) const = default;
};

/// The drawn shape of one envelope. Trivially copyable, so it can be handed to the audio thread whole.
struct MultiPointEnvData {
  /// Nodes past `count` keep their values and are saved too.
  std::array<EnvNode, kMaxEnvNodes> nodes{{{0, 0}, {0.02f, 1}, {0.2f, 0.7f}, {0.5f, 0}}};
  int count = 4;         ///< Readers clamp it to `kMinEnvNodes`..`kMaxEnvNodes`.
  int sustainIndex = 2;  ///< The node at which a held note rests.
  int loopStart = 0;
  int loopEnd = 0;
  bool loopOn = false;

  bool operator==(const MultiPointEnvData&) const = default;
};

/// Whether a held note loops: the loop is on and runs forward from its start to an end at or before the sustain node,
/// where the run towards the rest turns back. A loop that ends past the sustain node, or whose start is not before its
/// end, plays no loop at all rather than some nearby one.
constexpr bool EnvLoopPlays(bool on, int start, int end, int sustain) {
  return on && start >= 0 && start < end && end <= sustain;
}

/// The shape that a new sound starts with: a strike and its dying echoes. Its loop is off, so that a held note rests on
/// the sustain node once the echoes have died; a loop runs over the range that the user gives it.
MultiPointEnvData DefaultEnvelopeCurve();

/// The power to which a segment of this curve raises its progress.
float EnvCurveExponent(float curve);

/// The level at `progress` (0..1) of the segment that runs from `startLevel` to the node `end`.
float EnvSegmentLevel(float startLevel, const EnvNode& end, float progress);
