#pragma once

#include <cstdint>
#include <optional>

/// In frames; the end is exclusive.
struct SampleLoop {
  int start = 0, end = 0;
  bool backAndForth = false;

  bool operator==(const SampleLoop&) const = default;
};

/// What an audio file says about how it is to be played.
struct SampleTags {
  int rootKey = -1;  ///< -1 when the file names none.
  std::optional<SampleLoop> loop;
  /// A wavetable's frame length: -1 when the file is not tagged as one, 0 when its tag gives no length.
  int tableFrameSize = -1;

  /// Takes a loop that starts inside the sample, and ends it there.
  void SetLoop(std::int64_t start, std::int64_t end, bool backAndForth, std::int64_t frames) {
    if (end > frames) end = frames;
    if (start >= 0 && start < end && end <= INT32_MAX)
      loop = {static_cast<int>(start), static_cast<int>(end), backAndForth};
  }

  bool operator==(const SampleTags&) const = default;
};
