#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/voice/lane_inputs.h"

struct GrainDots;

namespace kvnode {

/// The three oscillators of the eight voices of one group, from the table read to the oscillator's equalizer.
/// `lane_inputs.h` gives the order of the calls.
class OscillatorBank {
 public:
  OscillatorBank();
  ~OscillatorBank();

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, std::uint32_t groupSeed);

  // Audio thread.
  /// Silences all lanes and forgets the bound tables.
  void Reset();
  /// After every lane was stopped by a panic: returns phases and random generators to their start values.
  void ResetForKillAll();
  /// The engine's oversampling factor (1, 2, 4 or 8), for the waveshapers.
  void SetOversampling(int factor);
  /// See `Oscillator::LetSharedControlsRest`.
  void LetSharedControlsRest(bool rest);

  /// Takes over what all lanes share: sources, tables, warps, cross-modulation, sub oscillators, shapers.
  void UpdateParams(const GroupContext& context);
  /// Takes over one sounding lane's pitch and modulated settings.
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  /// Sets the lane up for a new note, including all that `UpdateLane` does and the unison start phases.
  void StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start);
  void StopLane(int lane);
  /// The last lane has ended: lets go of tables and samples, so that their owners may rewrite or free them.
  void ReleaseSources();

  // Audio thread or a helper thread; touches only this bank and read-only tables.
  /// Writes each oscillator's output before the filters and the amplitude envelope, with level, velocity and pan
  /// applied and silent lanes at exactly 0, or clears `audible` for an oscillator that is silent in this chunk.
  void Render(const VoiceChunk& chunk, std::span<SourceRun, kVoiceOscillators> out);

  // Any thread.
  void CollectGrains(int oscillator, GrainDots& grains) const;
  /// Until the next `UpdateParams`: a bit for each oscillator (bit 0 the first) that reads nothing of its lanes'
  /// notes.
  unsigned DormantMask() const;
  /// Of those, the oscillators that `Oscillator::PassesDormant`.
  unsigned PassingDormantMask() const;

  /// Until the next chunk: a bit for each oscillator that `Oscillator::LooksSilent`.
  unsigned SilentMask() const;
  /// Asks the coming chunk to check the stacks of the oscillators of `silent` (see `Oscillator::ProveSilence`).
  void ProveSilence(unsigned silent, LaneSet lanes);
  /// For a chunk passed by: moves the stacks of the oscillators of `silent` (silent ones, or dormant ones that play no
  /// sample), as their chunks would. The steps may wait until each oscillator next reads or changes its stacks, or for
  /// `SettleSilent` (see `Oscillator::PassChunk`).
  void AdvanceSilent(unsigned silent, LaneSet lanes, int frames);
  /// Takes the steps that the oscillators left waiting: before the bank's state is read as bytes.
  void SettleSilent();

  /// The bytes of the bank's state that lie outside the bank itself.
  std::span<const std::byte> StateBytes() const;
  /// What of `StateBytes` a chunk that `KeptToItsParts` does not write, or that a chunk passed by moves itself: the
  /// `DormantOnlyBytes` of each oscillator of `dormant`, the `SilentOnlyBytes` of each of `silent`, the phase
  /// modulation and the sync wraps, which only an oscillator that runs writes, and the scratch of the silent chunks'
  /// checks.
  using DormantGaps = std::array<std::span<const std::byte>, (kGroupLanes + 2) * kVoiceOscillators + 1>;
  DormantGaps DormantOnlyBytes(unsigned dormant, unsigned silent) const;
  /// Whether the last chunk read and moved nothing of the bank but `StateBytes` and the silent oscillators' stacks:
  /// every oscillator stayed passing dormant or silent as it was before it (`dormant` and `silent`), each moved its
  /// stacks as a chunk passed by would, and no octave's jump of a spectral warp moved the lanes' spectra.
  bool KeptToItsParts(unsigned dormant, unsigned silent) const;

 private:
  struct Parts;

  std::unique_ptr<Parts> parts_;
};

}  // namespace kvnode
