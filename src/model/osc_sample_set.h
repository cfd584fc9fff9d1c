#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/table_sample_source.h"

/// One of an oscillator's samples, as it is loaded and saved.
struct SampleBuffer {
  std::vector<float> left, right;  ///< `right` is empty for mono.
  double sampleRate = 44100;
  /// What the file says. The oscillator plays by its "Root" parameter.
  int rootNote = 60;

  int FrameCount() const { return static_cast<int>(left.size()); }
  bool IsStereo() const { return !right.empty(); }
};

/// What one oscillator plays in its sample modes: a main sample and up to 15 further layers, among which the wave
/// position chooses. Immutable, so any thread may read it; build it off the audio thread.
class OscSampleSet {
 public:
  static constexpr int kMaxSamples = 16;
  static constexpr int kOverviewPoints = 512;
  using Overview = std::array<float, kOverviewPoints>;

  /// Samples past the limit are dropped. Frames that are not finite become 0, a right channel of another length is
  /// left out, and a rate that is not positive counts as 44.1 kHz. `files` are those that the samples came from.
  explicit OscSampleSet(std::vector<SampleBuffer> samples, std::vector<std::string> files = {}, std::string name = {});
  OscSampleSet(const OscSampleSet&) = delete;
  OscSampleSet& operator=(const OscSampleSet&) = delete;

  int Count() const { return static_cast<int>(samples_.size()); }
  /// The main sample comes first.
  std::span<const SampleBuffer> Samples() const { return samples_; }
  const std::vector<std::string>& Files() const { return files_; }
  const std::string& Name() const { return name_; }

  /// The sample nearest to a wave position in 0..1.
  int IndexAt(float position) const;
  /// The strongest value in each stretch of a sample, with its sign, scaled so that the largest is 1 in size.
  const Overview& OverviewOf(int index) const { return overviews_[index]; }

  /// Each sample with its copies at lower rates.
  std::span<const TableSampleSource> Sources() const { return sources_; }
  /// Never 0, and never that of another set, even one that had the same address.
  std::uint64_t Serial() const { return serial_; }

 private:
  TableSampleSource BuildSource(const SampleBuffer& sample);
  const float* KeepHalved(const float* channel, int frames);

  std::vector<SampleBuffer> samples_;
  std::vector<std::string> files_;
  std::string name_;
  std::uint64_t serial_;
  std::vector<std::vector<float>> halvedChannels_;
  std::vector<TableSampleSource> sources_;
  std::vector<Overview> overviews_;
};
