/*
 * Reduces a stretch of a streamed sample to one minimum and one maximum per point, a few pieces at
 * a time. Request resets the shared outline and the read position under the mutex, BuildStep reads
 * on from that position, and Read hands out a copy once the position has reached the end. The
 * mutex is let go while the disk is read, so a request counter tells whether the piece still
 * belongs to the current outline.
 */
#include "model/sampler/stream_overview.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr int kPieceFrames = 16384;
constexpr int kPiecesPerStep = 4;

}  // namespace

void StreamOverview::Request(StreamedSampleRef sample, std::int64_t first, std::int64_t end, int points) {
  const std::int64_t length = sample ? sample->FrameCount() : 0;
  first = std::clamp<std::int64_t>(first, 0, length);
  end = std::clamp(end, first, length);
  // No more points than frames, so that each point covers at least one frame. An empty stretch
  // gets 0 points and counts as finished at once.
  points = static_cast<int>(std::min<std::int64_t>(std::max(points, 1), end - first));

  const std::lock_guard lock(mutex_);
  const bool sameStretch = sample == outline_.sample && first == outline_.first && end == outline_.end;
  if (sameStretch && points == std::ssize(outline_.minimum)) return;
  // The points start at 0, which is why unread frames show as flat.
  outline_ = {std::move(sample), first, end, std::vector<float>(points), std::vector<float>(points)};
  nextFrame_ = first;
  ++request_;
}

std::optional<SampleOutline> StreamOverview::Read() const {
  const std::lock_guard lock(mutex_);
  if (!outline_.sample || nextFrame_ < outline_.end) return std::nullopt;
  return outline_;
}

bool StreamOverview::BuildStep() {
  int pieces = 0;
  while (pieces < kPiecesPerStep && BuildPiece()) ++pieces;
  return pieces > 0;
}

bool StreamOverview::BuildPiece() {
  std::unique_lock lock(mutex_);
  if (nextFrame_ >= outline_.end) return false;
  const StreamedSampleRef sample = outline_.sample;
  const std::int64_t first = nextFrame_;
  const int count = static_cast<int>(std::min<std::int64_t>(kPieceFrames, outline_.end - first));
  const int request = request_;

  // The editor must not wait for the disk.
  lock.unlock();
  std::vector<float> left(count), right(count);
  const int read = sample->ReadFrames(first, count, left.data(), right.data());
  lock.lock();
  // A newer request has replaced the outline, so this piece is dropped. True lets BuildStep go
  // straight on with the new one.
  if (request != request_) return true;

  const std::int64_t points = std::ssize(outline_.minimum), length = outline_.end - outline_.first;
  for (int i = 0; i < read; ++i) {
    // With 100000 frames on 400 points, frame 50000 falls on point 200 and the last frame on 399.
    const std::int64_t point = (first + i - outline_.first) * points / length;
    outline_.minimum[point] = std::min({outline_.minimum[point], left[i], right[i]});
    outline_.maximum[point] = std::max({outline_.maximum[point], left[i], right[i]});
  }
  // Moves on by the frames asked for, not those read, so that a failing read cannot keep the
  // outline from finishing.
  nextFrame_ += count;
  return true;
}

}  // namespace kvnode
