/*
 * Keeps the two ends of a WAV file in memory and reads other frames from disk on request. Opening
 * a sample reads both ends through a file of its own, so the shared handle is first opened by a
 * later read. Reads then reuse that handle until enough trimming rounds pass without one. The
 * mutex guards only the handle and its round counter; reading and decoding run outside it.
 */
#include "files/audio/stream_sample.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr int kIdleRoundsBeforeClosing = 3;

}  // namespace

Result<std::shared_ptr<const StreamSample>> StreamSample::Open(const std::string& path) {
  const auto file = platform::InputFile::Open(path);
  if (!file) return file.GetError();
  auto layout = ReadWavLayout(*file);
  if (!layout) return layout.GetError();

  const auto sample = std::make_shared<StreamSample>(path, std::move(*layout));
  // A file of at most kHeadFrames frames has one block for both ends. In one shorter than twice
  // that, the two blocks overlap.
  const std::int64_t tailStart = std::max<std::int64_t>(sample->FrameCount() - kHeadFrames, 0);
  sample->head_ = sample->ReadBlock(*file, 0);
  sample->tail_ = tailStart > 0 ? sample->ReadBlock(*file, tailStart) : sample->head_;
  if (!sample->head_ || !sample->tail_) return Error{"The audio of " + path + " could not be read"};
  return std::shared_ptr<const StreamSample>(sample);
}

SampleBlockRef StreamSample::ReadBlock(const platform::InputFile& file, std::int64_t first) const {
  const int count = static_cast<int>(std::min<std::int64_t>(kHeadFrames, FrameCount() - first));
  std::vector<float> left(count), right(count);
  if (Read(file, first, count, left.data(), right.data()) < count) return nullptr;
  return std::make_shared<const SampleBlock>(std::move(left), std::move(right), SampleBlock::Copies::None);
}

int StreamSample::ReadFrames(std::int64_t first, int count, float* left, float* right) const {
  if (first < 0 || first >= FrameCount() || count < 1) return 0;
  const auto file = OpenFile();
  if (!file) return 0;
  const int read =
      Read(*file, first, static_cast<int>(std::min<std::int64_t>(count, FrameCount() - first)), left, right);
  StreamBytesRead.Add(static_cast<std::uint64_t>(read) * layout_.format.FrameBytes());
  return read;
}

int StreamSample::Read(const platform::InputFile& file, std::int64_t first, int count, float* left,
                       float* right) const {
  const std::size_t frameBytes = layout_.format.FrameBytes();
  Bytes bytes(count * frameBytes);
  bytes.resize(file.ReadAt(layout_.dataOffset + first * frameBytes, bytes));
  DecodePcm(layout_.format, bytes, left, right);
  // Only whole frames count: 10 bytes of 16-bit stereo, at 4 bytes a frame, make 2.
  return static_cast<int>(bytes.size() / frameBytes);
}

std::shared_ptr<const platform::InputFile> StreamSample::OpenFile() const {
  const std::lock_guard lock(mutex_);
  idleRounds_ = 0;
  if (file_) return file_;
  // A failed open leaves `file_` null, so the next read tries again.
  if (auto file = platform::InputFile::Open(path_))
    file_ = std::make_shared<const platform::InputFile>(std::move(*file));
  return file_;
}

void StreamSample::TrimCache() const {
  const std::lock_guard lock(mutex_);
  // This drops only the cache's reference: a read still holding the pointer from OpenFile keeps
  // the file open until it is done.
  if (file_ && ++idleRounds_ >= kIdleRoundsBeforeClosing) file_.reset();
}

}  // namespace kvnode
