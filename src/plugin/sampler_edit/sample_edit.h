#pragma once

#include <cstdint>
#include <optional>
#include <vector>

/// The single sample that the destructive edits work on.
struct EditedSample {
  std::vector<float> left, right;  ///< Stereo only when both have the same length.
  double sampleRate = 44100;

  bool IsStereo() const { return !right.empty() && right.size() == left.size(); }
  std::int64_t Frames() const { return std::ssize(left); }
  std::int64_t Bytes() const { return static_cast<std::int64_t>((left.size() + right.size()) * sizeof(float)); }
};

/// "Samp Start" and "Samp End", 0..1.
struct SampleMarkers {
  double start = 0, end = 1;
};

/// The numbers are those that the editor passes.
enum class SampleEditKind {
  Normalize = 0,
  RemoveDcOffset = 1,
  FadeIn = 2,
  FadeOut = 3,
  TrimToRange = 4,
  Reverse = 5,
  Undo = 6,
  TrimSilence = 7,
  Gain = 8,
  Redo = 9,
  CutRange = 10,
  PasteAtStart = 11,
};

struct SampleEditRequest {
  SampleEditKind kind = SampleEditKind::Normalize;
  double a = 0, b = 1;  ///< The markers, or the gain in dB.
};

struct SampleEditResult {
  EditedSample sample;
  std::optional<SampleMarkers> markers;  ///< Where the markers move to, when they move.
};

/// Whether the kind moves the markers, so that undoing it moves them back.
bool MovesMarkers(SampleEditKind kind);

/// Any edit but undo and redo. Nothing when it is refused because it would change nothing or leave too little; an
/// edit that is allowed but changes nothing still gives the sample. `clipboard` is what a paste inserts.
std::optional<SampleEditResult> EditSample(const EditedSample& sample, const SampleEditRequest& request,
                                           SampleMarkers recorded, const EditedSample& clipboard);

/// Band-limited conversion from one rate to another.
std::vector<float> Resampled(const std::vector<float>& samples, double fromRate, double toRate);

/// Halves away from zero.
std::int64_t RoundFrames(double x);
