#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/filters/filter_unit.h"
#include "engine/voice/filter_controls.h"
#include "engine/voice/oscillator/change_fade.h"

namespace kvnode {

/// Takes each source of a voice group through the filters that it is bound to. A source dips for a moment when its
/// way changes while it sounds. The group calls it in the order that "lane_inputs.h" gives.
class VoiceFilters {
 public:
  /// Filters that nothing feeds and that stand at rest are left alone. Tests turn it off to compare with filters
  /// that render every chunk.
  static inline bool restsWhenUnfed = true;

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  /// Costs nothing when nothing was rendered or started since the last one.
  void Reset();
  void SetOversampling(int factor) { oversampled_ = factor >= 2; }
  void UpdateParams(const GroupContext& context);
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  void StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start);

  // The thread that renders the group.
  void Render(const VoiceChunk& chunk, SourceRuns& sources);

  // Audio thread, after a render.
  FilterDisplay Display(int filter, int lane) const { return controls_[filter].Display(lane, lastEnvelope_); }
  /// The last `Render` found every filter at rest, and so moved nothing of the filters' own runs.
  bool Rested() const { return rested_; }
  /// What a chunk whose filters rest, or that renders no sources, writes only before it reads it, or not at all: the
  /// controls' signals (see `FilterControls::SignalBytes`), and the filter unit, which within a chunk only a render
  /// that does not rest writes, and which is otherwise written only by `Reset` and `StartNote`, between chunks.
  using RestingGaps = std::array<std::span<const std::byte>, kVoiceFilters + 1>;
  RestingGaps RestingBytes() const {
    RestingGaps gaps;
    for (int filter = 0; filter < kVoiceFilters; ++filter) gaps[filter] = controls_[filter].SignalBytes();
    gaps.back() = std::as_bytes(std::span(&unit_, 1));
    return gaps;
  }

 private:
  /// The way of one source.
  struct Path {
    FilterBinding filters;
    /// It passes no filter, but is to keep the phase of the sources that pass one at the doubled rate.
    bool matchesPhase = false;

    bool operator==(const Path&) const = default;
  };
  struct Row {
    ChangeFade<Path> path;
    StereoResampler8 phaseMatch;
    int quietFrames = 0;
  };

  bool RunsDoubled(int filter, FilterRouting routing) const;
  void AdvanceFades(int frames);
  void ClearRow(int row, Mask8 lanes);
  void ConfigureSlot(int filter, int frames);
  bool KeepAwake(Row& row, SourceRun& run, int frames);
  bool Rests(const SourceRuns& sources) const;
  void ApplyFades(const Row& row, SourceRun& run, int frames) const;

  double sampleRate_ = 48000;
  bool oversampled_ = true;
  bool waking_ = true;  ///< Nothing was rendered since the group fell silent, so no change needs a fade.
  /// Nothing has touched what `Reset` clears since it last ran, so running it again would change nothing.
  bool clear_ = false;
  bool rested_ = false;
  std::array<FilterControls, kVoiceFilters> controls_;
  std::array<Float8, kVoiceFilters> lastEnvelope_{};  ///< The filter envelopes at the end of the last chunk.
  std::array<bool, kVoiceFilters> fed_{};
  /// Whether any source feeds each filter, followed over 10 ms: a filter that takes its first source, or loses its
  /// last, blends its wet share in from the dry signal or out to it, beside the dip of the rows that change.
  std::array<float, kVoiceFilters> gates_{};
  ChangeFade<FilterRouting> routing_;
  std::array<Row, kVoiceSourceRows> rows_;
  FilterUnit unit_;
};

}  // namespace kvnode
