#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/settings/performance_state.h"
#include "engine/core/settings/sound_data.h"
#include "engine/voice/lanes.h"

class Wavetable;

namespace kvnode {

struct TestParams;

/// What a voice group that renders no sound and has no routes reads in a chunk from outside itself and its voices,
/// besides the notes' tables and the sound's data, which are compared whole.
struct GroupInputs {
  std::uint32_t mappedRevision = 0, offsetsRevision = 0, routesRevision = 0;
  int frames = 0;
  /// The controllers of the whole keyboard that the group and its voices read without routes (the pressure, the bend
  /// and the slide; the wheel, the expression and the channel pressure reach them only through routes), and the
  /// ranges of the notes' own bends.
  std::array<float, 3> controllers{};
  std::array<int, 16> bendRanges{};
  float tempoBpm = 0, beatsPerBar = 0;
  /// The table that each oscillator is offered, which may change while its settings stand.
  std::array<const Wavetable*, kVoiceOscillators> tables{};

  bool operator==(const GroupInputs&) const = default;
};

/// The inputs of a chunk, and the notes' tables and the sound's data beside them, as last taken.
struct KeptInputs {
  GroupInputs inputs;
  NoteTables notes;
  SoundData data;

  bool Same(const GroupInputs& now, const TestParams& params) const;
  void Take(const GroupInputs& now, const TestParams& params);
};

/// The inputs of a loop's chunk, compared once for all of its groups, which read the same: the serial moves whenever
/// they differ from those of the chunk before, or the chunk before was not compared.
class SharedGroupInputs {
 public:
  // Audio thread.
  /// Before each chunk: `Take` where a group may need them, else `Forget`.
  void Take(const GroupInputs& inputs, const TestParams& params);
  void Forget() { known_ = false; }
  /// Of the chunk being rendered; 0 where it was not compared.
  std::uint64_t Serial() const { return known_ ? serial_ : 0; }

 private:
  KeptInputs kept_;
  std::uint64_t serial_ = 0;
  bool known_ = false;
};

/// Lets a voice group pass whole chunks by while it stands still. A chunk is a function of the group's state, its
/// voices' state and its inputs alone. So once a chunk has left that state as it found it, byte for byte, the next
/// chunk with the same inputs would do so again, and render the same: it is passed by until an input differs or
/// anything reaches the group or its voices between chunks (which calls `Break`). Comparing the state costs about as
/// much as a few chunks, so it is done only where rest looks near, and less often each time it was not there.
class GroupRest {
 public:
  /// The runs of bytes that hold a group's state, its voices' among them.
  static constexpr int kMostRegions = 96;
  using Bytes = std::span<const std::byte>;
  using Regions = std::array<Bytes, kMostRegions>;
  /// Adds to `regions`, from `count` on, the runs of `whole` that lie outside every one of `gaps`; returns the new
  /// count.
  static int AddRuns(Bytes whole, std::span<Bytes> gaps, Regions& regions, int count);

  // Set-up thread, audio stopped.
  void Prepare(std::size_t stateBytes);

  // The thread that renders the group.
  /// Off, every chunk is rendered, which sounds the same; tests compare the two.
  void Allow(bool allow) {
    allowed_ = allow;
    Break();
  }
  bool Allowed() const { return allowed_; }
  void Break() {
    if (resting_ || stood_ != 0) EndRest();
  }
  /// Whether a comparison may start in the coming chunks. The groups take turns, so that the comparisons, each of
  /// which costs about as much as a few chunks, do not fall into the same host block; each turn allows one.
  void SetTurn(bool mine, std::uint64_t serial) {
    if (!mine || serial == usedTurn_) {
      turnOpen_ = false;
    } else if (!turnOpen_) {
      turnOpen_ = true;
      openTurn_ = serial;
    }
  }
  /// Takes the chunk's inputs, and says whether the chunk may be passed by.
  bool Passes(const GroupInputs& inputs, const TestParams& params);
  /// The same, for inputs that a `SharedGroupInputs` compared: by the serial it gave them, not 0.
  bool Passes(std::uint64_t sharedSerial);
  /// Before a chunk that is rendered: whether to keep the state at its start, as it is `likely` to be at rest. If so,
  /// `Keep` it then.
  bool BeginChunk(bool likely);
  void Keep(const Regions& state);
  /// After it: `comparable` if it touched nothing outside `state`.
  void EndChunk(bool comparable, const Regions& state);
  bool Resting() const { return resting_; }
  /// Whether this chunk's start is kept, to be compared with its end.
  bool Keeping() const { return keeping_; }
  /// How many chunks were passed by.
  std::uint64_t PassedChunks() const { return passed_; }

 private:
  void EndRest();
  bool Stands();

  std::unique_ptr<std::byte[]> kept_;
  std::size_t capacity_ = 0;
  bool allowed_ = true, resting_ = false, keeping_ = false;
  /// Whether this group's turn (see `SetTurn`) has come and allows a comparison yet, and which turns those are.
  bool turnOpen_ = true;
  std::uint64_t openTurn_ = 0, usedTurn_ = ~std::uint64_t{0};
  /// Chunks to wait before the next comparison, doubled after each that found the state moving or a rest that
  /// ended before it paid for the comparison.
  int wait_ = 0, waited_ = 0;
  int restedFor_ = 0;
  /// Chunks since the inputs last changed or anything reached the group.
  int stood_ = 0;
  std::uint64_t passed_ = 0;
  /// The inputs last taken, where a chunk compared them itself; else the serial of those that the loop compared.
  KeptInputs inputs_;
  std::uint64_t sharedSerial_ = 0;
};

}  // namespace kvnode
