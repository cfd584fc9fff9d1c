#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#include "engine/core/settings/filter_settings.h"
#include "engine/filters/filter_core.h"
#include "engine/voice/lane_inputs.h"

namespace kvnode {

/// What the editor shows of a filter for one voice: the cutoff with the voice's key tracking, modulation and
/// envelopes, without its tolerance or glide; and the resonance as a Q.
struct FilterDisplay {
  float cutoffHz = 1000;
  float q = 0.707f;
};

/// The filter whose envelope each filter takes its cross amount from.
inline constexpr int kCrossEnvelopeOf[kVoiceFilters] = {1, 0, 1};

/// Turns the settings of one of a voice's filters, each lane's note and its modulation into a shape and a cutoff.
/// Once a chunk it hands the models the cutoff of every frame and the glided resonance and drive as they stand, so
/// nothing waits for a change of some size before it reaches them, and the cutoff glides in octaves however small
/// the step. A filter that nothing moves rests (`Rests`) instead of being compared against a copy of itself.
class FilterControls {
  static_assert(std::is_trivially_copyable_v<VoiceFilterSettings>);

 public:
  // Set-up thread.
  void Prepare(double sampleRate, int filter);

  // Audio thread.
  void UpdateParams(const GroupContext& context);
  /// With `jump` the lane's values do not glide.
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note, bool jump);
  /// The chunk's own update of a lane, right after `UpdateParams` with the same settings and routes: a lane known
  /// to be fed as before is left alone without gathering its inputs again.
  void FollowLane(const GroupContext& context, int lane, const LaneNote& note) {
    const LaneInputs& last = lastInputs_[lane];
    if (!modulated_ && (settledLanes_ >> lane & 1) &&
        std::bit_cast<std::uint32_t>(note.octavesAboveRoot) == last.bits[kNoteInput] &&
        std::bit_cast<std::uint32_t>(note.cutoffFactor) == last.bits[kNoteInput + 1])
      return;
    UpdateLane(context, lane, note, false);
  }

  /// Each moves its values on by one chunk.
  const FilterShape& NextShape(int frames);
  StereoCutoff NextCutoff(const VoiceChunk& chunk);
  /// Every glide stands on its target, bit for bit, and the shape holds the values they give: `NextShape` would
  /// change nothing, and `NextCutoff` would only give a new cutoff.
  bool Rests() const;
  /// For a chunk that nothing filters, while `Rests`: moves on what `CutoffHz` reads as `NextCutoff` would.
  void RestCutoff(const VoiceChunk& chunk);

  FilterModel Model() const { return shape_.model; }
  const FilterShape& Shape() const { return shape_; }
  float Mix() const { return shape_.bankMix; }
  /// That of the newest note, as far as it was rendered.
  float CutoffHz() const { return left_[0][newestLane_]; }
  /// Of one lane, as its last update left it, with the filter envelopes `envelope` (by filter) at their last values.
  FilterDisplay Display(int lane, const std::array<Float8, kVoiceFilters>& envelope) const;
  /// The courses and the cutoffs, which within a chunk only `NextCutoff` and `RestCutoff` write, each before they
  /// read it, and which only `CutoffHz` (for a render that does not rest) and `Display` read besides.
  std::span<const std::byte> SignalBytes() const {
    return {reinterpret_cast<const std::byte*>(&octavesCourse_), reinterpret_cast<const std::byte*>(&right_ + 1)};
  }

 private:
  struct Gliding {
    Float8 value{}, target{};

    void Set(int lane, float wanted, bool jump);
  };

  /// A logarithm kept with the value it was taken of, and taken again only when that changes.
  struct Log2Memo {
    float of = 0, log2 = -std::numeric_limits<float>::infinity();

    float Of(float x) {
      if (x != of) log2 = std::log2(of = x);
      return log2;
    }
  };

  /// Where each kind of input stands in `LaneInputs`: the settings, the modulation, the note, then the model.
  static constexpr int kSettingInputs = 6, kModInput = kSettingInputs, kModInputs = 5,
                       kNoteInput = kModInput + kModInputs, kModelInput = kNoteInput + 2;
  /// The settings and the model, which every lane shares.
  using GroupInputs = std::array<std::uint32_t, kSettingInputs + 1>;

  /// Everything that a lane's values are worked out from, bit for bit: while it stays the same, so do they.
  struct LaneInputs {
    std::array<std::uint32_t, 16> bits{};  ///< Thirteen values and the model, in a size that compares at once.

    bool operator==(const LaneInputs& other) const { return std::memcmp(&bits, &other.bits, sizeof bits) == 0; }
  };

  void UpdateShape(const GroupContext& context, const VoiceFilterSettings& settings);
  /// Whether `inputs` hold `groupInputs_` and no modulation, so that only the note can tell them from the next.
  bool Settles(const LaneInputs& inputs) const;

  LaneInputs InputsOf(const GroupContext& context, int lane, const LaneNote& note) const;
  void RenderCutoff(const VoiceChunk& chunk, const LaneSignal& modulation, LaneSignal& cutoff) const;
  Float8 CutoffAt(const VoiceChunk& chunk, const LaneSignal& modulation, int frame) const;

  double sampleRate_ = 48000;
  int filter_ = 0, newestLane_ = 0;
  float cutoffGlide_ = 1;
  FilterShape shape_;
  float vowelMorph_ = 0;
  Gliding octaves_;  ///< Of the cutoff above 1 Hz, before modulation.
  Gliding envelopeOctaves_, crossOctaves_, q_, drive_;
  Float8 shapedQ_{};
  Float8 displayOctaves_{};  ///< Of the cutoff above 1 Hz, with modulation and without the lane's tolerance.
  Log2Memo cutoffOctaves_;
  std::array<Log2Memo, kLanes> toleranceOctaves_;
  std::array<LaneInputs, kLanes> lastInputs_{};
  unsigned knownLanes_ = 0;    ///< A bit for each lane whose values were worked out from `lastInputs_`.
  GroupInputs groupInputs_{};  ///< As the last `UpdateParams` found them.
  /// The settings the shape was last worked out from, byte for byte, and whether every smoothed value of the shape
  /// then stood on its target, bit for bit: one more step would change nothing.
  VoiceFilterSettings settledOn_{};
  bool shapeSettled_ = false;
  bool modulated_ = false;  ///< Some slot that the filter reads has routes.
  /// A bit for each known lane whose `lastInputs_` `Settles`: one that no change of settings has cleared since.
  unsigned settledLanes_ = 0;
  // These lie together, at the end: see `SignalBytes`.
  LaneSignal octavesCourse_, envelopeCourse_, crossCourse_, left_, right_;
};

}  // namespace kvnode
