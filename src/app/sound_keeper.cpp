#include "app/sound_keeper.h"

#include <filesystem>

#include "platform/files.h"

namespace app {
namespace {

std::size_t HashOf(ByteSpan bytes) { return std::hash<std::string_view>()(AsText(bytes)); }

}  // namespace

SoundKeeper::SoundKeeper(std::string path, Capture capture) : path_(std::move(path)), capture_(std::move(capture)) {}

SoundKeeper::~SoundKeeper() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

void SoundKeeper::Settle(std::uint64_t revision) {
  seen_ = revision;
  due_.reset();
  if (path_.empty()) return;
  if (const std::optional<Bytes> state = capture_()) keptHash_ = HashOf(*state);
}

void SoundKeeper::Follow(std::uint64_t revision, Clock::time_point now) {
  if (path_.empty()) return;
  if (revision != seen_) {
    seen_ = revision;
    if (!due_) due_ = now + kDelay;
  }
  if (!due_ || now < *due_) return;
  due_.reset();
  std::optional<Bytes> state = capture_();
  if (writeFailed_.exchange(false)) keptHash_.reset();
  // A change that was undone, or a load that brought back what was there, needs no write.
  if (!state || HashOf(*state) == keptHash_) return;
  keptHash_ = HashOf(*state);
  Hand(std::move(*state));
}

void SoundKeeper::WriteNow() {
  if (path_.empty()) return;
  due_.reset();
  if (std::optional<Bytes> state = capture_()) {
    keptHash_ = HashOf(*state);
    Hand(std::move(*state));
  }
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
  // Without a writer thread the last sound is still waiting.
  WriteAll();
  const std::lock_guard lock(mutex_);
  stopping_ = false;
}

// The writer lives from the first change to the end of the run, asleep while there is nothing to write.
void SoundKeeper::Hand(Bytes state) {
  {
    const std::lock_guard lock(mutex_);
    pending_ = std::move(state);
  }
  wake_.notify_one();
  if (writer_.joinable()) return;
  try {
    writer_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      while (true) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        lock.unlock();
        WriteAll();
        lock.lock();
      }
    });
  } catch (const std::system_error&) {
    WriteAll();  // without a thread, on this one
  }
}

// Writes what is pending, if anything, until nothing is. After a failure the sound is written again with its next
// change, or at the end.
void SoundKeeper::WriteAll() {
  while (true) {
    std::optional<Bytes> state;
    {
      const std::lock_guard lock(mutex_);
      state = std::exchange(pending_, std::nullopt);
    }
    if (!state) return;
    std::error_code ignored;
    std::filesystem::create_directories(platform::ToPath(path_).parent_path(), ignored);
    if (!platform::WriteFileSafely(path_, *state)) writeFailed_ = true;
  }
}

}  // namespace app
