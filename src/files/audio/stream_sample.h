#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "files/audio/wav_layout.h"
#include "model/sampler/streamed_sample.h"
#include "platform/files.h"

namespace kvnode {

/// A WAV file that the sampler streams. The file is open only while it is being played, so an instrument may have more
/// samples than a process may have open files.
class StreamSample final : public StreamedSample {
 public:
  /// Reads the header and the two ends.
  static Result<std::shared_ptr<const StreamSample>> Open(const std::string& path);

  StreamSample(std::string path, PcmLayout layout) : path_(std::move(path)), layout_(std::move(layout)) {}

  /// The rate and the file's tags.
  const PcmLayout& Layout() const { return layout_; }

  std::int64_t FrameCount() const override { return layout_.frames; }
  int ChannelCount() const override { return layout_.format.channels; }
  const SampleBlockRef& Head() const override { return head_; }
  const SampleBlockRef& Tail() const override { return tail_; }
  int ReadFrames(std::int64_t first, int count, float* left, float* right) const override;
  void TrimCache() const override;

 private:
  SampleBlockRef ReadBlock(const platform::InputFile& file, std::int64_t first) const;
  int Read(const platform::InputFile& file, std::int64_t first, int count, float* left, float* right) const;
  std::shared_ptr<const platform::InputFile> OpenFile() const;

  const std::string path_;
  const PcmLayout layout_;
  SampleBlockRef head_, tail_;

  mutable std::mutex mutex_;
  mutable std::shared_ptr<const platform::InputFile> file_;
  mutable int idleRounds_ = 0;
};

}  // namespace kvnode
