/*
 * Hands out decoded files, and decodes one again when nothing holds its block any more or its size
 * or time has changed. The map holds weak references, so it keeps no audio alive by itself. The
 * lock covers the lookup and the store but not the decoding between them: two threads may decode
 * one file at once, and the later store replaces the earlier.
 */
#include "files/audio/sample_cache.h"

#include <optional>

void LoadedSample::AssignTo(kvnode::Zone& zone) const {
  zone.sample = block;
  zone.streamSample = stream;
  zone.sampleRate = sampleRate;
}

Result<LoadedSample> SampleCache::Load(const std::string& path) {
  std::error_code ignored;
  // Taken before decoding, so that a file changed meanwhile is stored under its old size and time
  // and decoded again on the next load.
  const std::uint64_t size = std::filesystem::file_size(platform::ToPath(path), ignored);
  const auto modified = std::filesystem::last_write_time(platform::ToPath(path), ignored);
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(path); found != entries_.end()) {
      const Entry& entry = found->second;
      const kvnode::SampleBlockRef block = entry.block.lock();
      if (block && entry.size == size && entry.modified == modified)
        return LoadedSample{block, nullptr, entry.sampleRate, entry.tags};
    }
  }

  // An uncompressed file is decoded into the block's own room, beside that of its copies.
  std::optional<kvnode::SampleFrames> frames;
  Result<DecodedAudio> audio = DecodeAudioFileInPlace(path, [&](std::int64_t count, bool stereo) {
    frames.emplace(count, stereo);
    return std::pair(frames->Left(), frames->Right());
  });
  if (!audio) return audio.GetError();
  // `frames` is set only when the decoder asked for room; otherwise the channels are in the
  // result.
  const auto block = frames
                         ? std::make_shared<const kvnode::SampleBlock>(std::move(*frames))
                         : std::make_shared<const kvnode::SampleBlock>(std::move(audio->left), std::move(audio->right));
  const std::lock_guard lock(mutex_);
  entries_[path] = {size, modified, block, audio->sampleRate, audio->tags};
  return LoadedSample{block, nullptr, audio->sampleRate, audio->tags};
}
