#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/settings/lfo_settings.h"
#include "engine/voice/filter_controls.h"
#include "engine/voice/group_rest.h"
#include "engine/voice/lanes.h"
#include "engine/voice/poly_test_voice.h"
#include "engine/voice/voice_amplifier.h"
#include "engine/voice/voice_group.h"
#include "engine/voice/voice_shared.h"

struct GrainDots;

namespace kvnode {

/// Left and right of oscillators 1, 2 and 3 and of the noise, in this order, each positioned at the chunk.
using VoiceOutputs = std::array<float*, 2 * kVoiceSourceRows>;

/// Owns an engine's voices and the groups that render them: voice i is lane i % 8 of group i / 8.
///
///   const VoiceLoop::Chunk chunk = loop.BeginChunk(frames, helpersOn);
///   MultiCorePool::ParallelFor(chunk.count, chunk.job, chunk.context, patience);  // or each item in turn
///   loop.MixChunk(outputs);
///
/// A chunk that helpers render from its own copy of the parameters need not have ended when the audio thread mixes:
/// a group that a helper is still inside is late. It is then left alone, out of the chunks that follow and out of
/// reach of the notes (`HoldsVoices`), and its last mix sounds in its place until its helper is done; then it plays on
/// from the chunk that it finished.
///
/// A note whose voice can sound nothing, in a group where nothing else sounds in time, may leave the group's share of
/// its start and the chunks after it owed (see `GroupDebts`): the group then sounds silence, as it would have, and
/// catches up a little at a time in later chunks, from a copy of the parameters that those chunks would have read.
/// Whatever reaches the group or reads it from outside makes it catch up first, and so does any change of what the
/// owed chunks read.
class VoiceLoop final : public GroupDebts {
 public:
  using Job = void (*)(void* context, int item);
  struct Chunk {
    int count = 0;
    Job job = nullptr;
    void* context = nullptr;
    /// Whether helpers may take the items; else the audio thread runs each in turn.
    bool shared = false;
  };

  /// `params` must outlive the loop.
  VoiceLoop(int voiceCount, const TestParams& params);
  /// Waits until no helper is inside a group.
  ~VoiceLoop();
  VoiceLoop(const VoiceLoop&) = delete;
  VoiceLoop& operator=(const VoiceLoop&) = delete;

  // Set-up thread, audio stopped.
  /// Prepares every voice and group, which leaves them silent.
  void Prepare(double sampleRate);
  /// Waits until no helper is inside a group. Also the audio thread of a render that the host waits for.
  void WaitForHelpers();

  // Audio thread.
  /// The voices stay where they are for the life of the loop.
  std::span<PolyTestVoice> Voices() { return voices_; }

  /// True while a helper is inside a late group: nothing may then start, change, end or read a voice, nor change
  /// what the voices read of the engine's inputs. Catches up with the groups whose helpers are done.
  bool HoldsVoices();
  /// How many times a group was late since the loop was made.
  std::uint64_t LateRenders() const { return lateRenders_; }
  /// How many chunks late groups sat out since the loop was made, each group counted apart.
  std::uint64_t SatOutChunks() const { return satOutChunks_; }
  /// Lists the groups that sound for a chunk of 1 to `kMaxVoiceChunk` frames. With `helpers`, the chunk is rendered
  /// from a copy of the parameters, so that helpers may take its items.
  Chunk BeginChunk(int frames, bool helpers);
  /// Adds the groups to the outputs in a fixed order and moves each voice's state on; a late group adds its last
  /// mix. Returns the rows that received sound: bit 0 for oscillator 1 to bit 3 for the noise.
  unsigned MixChunk(const VoiceOutputs& outputs);

  /// After every voice was killed: returns note counters, glide memory, random generators and LFOs to their start.
  void ResetForKillAll();

  /// Whether a group may pass chunks by while it stands still (see `GroupRest`); on by default. Off, every chunk is
  /// rendered, which sounds the same.
  void LetGroupsRest(bool rest);
  /// How many chunks the groups passed by.
  std::uint64_t PassedChunks() const;

  /// Whether a group whose notes sound nothing may owe their starts and chunks; on by default. Off, every start and
  /// chunk is rendered when it falls, which sounds the same.
  void LetGroupsRunBehind(bool behind);
  /// Whether any group owes anything.
  bool RunsBehind() const { return owingGroups_ > 0; }
  /// Catches every group up: before anything changes what an owed chunk reads beside the parameters (the shapes and
  /// tables that the engine's inputs hold in place, the samples they let go).
  void CatchUpAll() override;
  /// How many starts were owed since the loop was made.
  std::uint64_t OwedStarts() const { return owedStarts_; }

  // GroupDebts; audio thread, while no helper is inside a late group.
  bool OweStart(int group, int lane, const NoteRequest& request, float slide) override;
  void CatchUpOwed(int group) override;

  // Audio thread: settings that the engine passes on to every group. Cheap to repeat.
  void SetOversampling(int factor);  // 1, 2, 4 or 8
  /// Per-sample coefficient of the routes' smoothing; anything outside (0, 1) switches it off.
  void SetModSmoothing(float coefficient);
  /// Puts a locked LFO of every sounding lane at a place of the transport.
  void SyncLfo(int lfo, double phase, int cycle, double cyclesPerSample);

  /// The frequency that the newest ordinary note sounds at, for the filters of the sampler and the noise sample to
  /// track and for displays; 0 before the first note.
  float LastNoteFrequency() const { return shared_.history.displayHz; }
  /// What the newest ordinary note does with one of the filters; the filter's own settings before the first note.
  /// Its group catches up first.
  FilterDisplay FilterDisplayOf(int filter) const;
  /// Whether the group of the newest ordinary note owes anything.
  bool DisplayVoiceOwes() const {
    const int voice = shared_.history.displayVoice;
    return owingGroups_ > 0 && voice >= 0 && voice < std::ssize(voices_) && groups_[voice / kGroupLanes]->Owes();
  }

  // Any thread.
  /// Adds the grains that one oscillator sounds in all voices.
  void CollectGrains(int oscillator, GrainDots& grains) const;

 private:
  struct ChunkJob;
  /// The chunks that a late group sat out, which it renders unheard once its helper is done, to be back in step with
  /// the others: as many as a host block of 512 frames at 48 kHz holds. A group that falls further behind stays behind
  /// by the rest.
  struct MissedChunks {
    static constexpr int kMostChunks = 8;
    std::array<int, kMostChunks> frames{};
    int count = 0;
  };
  /// What the loop keeps of a group beside it.
  struct GroupState {
    /// Set while a helper may be inside the group's render.
    std::atomic<bool> rendering{false};
    /// The audio thread has mixed the group's last mix in place of the chunk that its helper is still inside.
    bool late = false;
    int lastFrames = 0;
    MissedChunks missed;
  };

  /// What a group owes: starts, which come before every owed chunk, then chunks. The inputs of all of them are those of
  /// `kept_`.
  struct OwedStart {
    int lane = 0;
    NoteRequest request;
    float slide = 0;
    /// The shared history that the start found.
    std::uint32_t noteCounter = 0;
    std::uint64_t noteSerial = 0;
    const VoiceEnvelopes* handOverEnvelopes = nullptr;
    int handOverLane = 0;
    /// Where each global LFO stood at the note, which a free LFO of the voice joins.
    std::array<float, kNumLfos> lfoNotePhases{};
  };
  struct Debt {
    static constexpr int kMostChunks = 48;
    std::array<OwedStart, kGroupLanes> starts{};
    int startCount = 0;
    std::array<int, kMostChunks> frames{};
    int firstChunk = 0, chunkCount = 0;
  };

  std::span<PolyTestVoice> VoicesOf(int group);
  /// Whether the sound of the notes, from the parameters now, can produce nothing whatever chunks they run, so that a
  /// group may owe them.
  bool SoundsNothing() const;
  /// Whether the inputs of a chunk now are those that the owed work is rendered from, its length aside.
  bool KeptInputsHold() const;
  /// Before a chunk: owes it for the groups that owe, and catches up as their turns allow.
  void OweChunk(int frames, std::uint64_t turn);
  /// Renders what a group owes: its starts, then up to `chunks` of its owed chunks.
  void PayDebt(int group, int chunks);
  ChunkJob* FreeJob();
  static void RenderItem(void* job, int item);
  /// Updates a group and its lanes for the chunk, then renders it; `sharedInputs` as for `VoiceGroup::PassesChunk`.
  /// Any thread.
  void RenderGroup(int group, int frames, std::uint64_t sharedInputs = 0);
  /// Once a render has been mixed, or once a late one has ended.
  void EndRender(int group);
  /// Once a late group's render has ended: renders what it missed meanwhile.
  void CatchUp(int group);
  void AddMix(const GroupMix& mix, const VoiceOutputs& outputs, int frames) const;
  bool IsBusy(int group) const;

  VoiceShared shared_;
  std::vector<std::unique_ptr<VoiceGroup>> groups_;
  std::vector<PolyTestVoice> voices_;
  std::unique_ptr<GroupState[]> states_;
  /// Each group's last mix that was heard, to stand in for it while it is late.
  std::vector<GroupMix> lastMixes_;
  std::vector<std::unique_ptr<ChunkJob>> jobs_;
  ChunkJob* chunk_ = nullptr;
  int lateGroups_ = 0;
  std::uint64_t lateRenders_ = 0, satOutChunks_ = 0;
  /// Since the loop was made; sets the groups' turns to look for rest.
  std::uint64_t framesRendered_ = 0;
  /// The inputs of the groups that may rest, compared once a chunk for all of them.
  SharedGroupInputs restInputs_;

  std::vector<Debt> debts_;
  /// The parameters that every owed start and chunk reads, as at the first owed start, and what of them a chunk
  /// compares.
  std::unique_ptr<TestParams> kept_;
  KeptInputs keptInputs_;
  int owingGroups_ = 0;
  bool mayRunBehind_ = true;
  /// The last turn (see `kCatchUpTurnFrames`) in which a group's owed starts were caught up, or in which notes were
  /// first owed.
  std::uint64_t paidTurn_ = ~std::uint64_t{0};
  std::uint64_t owedStarts_ = 0;
};

}  // namespace kvnode
