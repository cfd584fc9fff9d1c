#include "editor/wavebrowser/wave_card_loader.h"

#include <algorithm>
#include <exception>

#include "files/library/wavetable_library.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable.h"
#include "platform/thread_priority.h"

namespace editor {

WaveCardLoader::WaveCardLoader(WavetableLibrary& library) : library_(library), thread_([this] { Work(); }) {}

WaveCardLoader::~WaveCardLoader() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WaveCardLoader::Want(std::vector<int> ids) {
  {
    const std::lock_guard lock(mutex_);
    // What is being made, or made and not yet taken, is not made twice.
    std::erase_if(ids, [this](int id) {
      return id == working_ || std::ranges::any_of(done_, [id](const auto& made) { return made.first == id; });
    });
    if (ids == wanted_) return;
    wanted_ = std::move(ids);
  }
  wake_.notify_one();
}

void WaveCardLoader::Rescan() {
  {
    const std::lock_guard lock(mutex_);
    rescanWanted_ = true;
    rescanned_.reset();
  }
  wake_.notify_one();
}

std::optional<bool> WaveCardLoader::TakeRescan() {
  const std::lock_guard lock(mutex_);
  return std::exchange(rescanned_, std::nullopt);
}

std::vector<std::pair<int, WaveCardLoader::Preview>> WaveCardLoader::TakeDone() {
  const std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

bool WaveCardLoader::Busy() {
  const std::lock_guard lock(mutex_);
  return !wanted_.empty() || working_ >= 0 || rescanWanted_ || rescanning_ || !done_.empty() || rescanned_;
}

void WaveCardLoader::Work() {
  // Previews are wanted as the cards come into view, while the window draws them: on a machine of few cores they must
  // wait for the frame and the renderer's threads, not share the cores with them.
  platform::LowerThreadPriority(platform::BackgroundWork::Loading);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || rescanWanted_ || !wanted_.empty(); });
    if (stopping_) return;
    if (std::exchange(rescanWanted_, false)) {
      rescanning_ = true;
      lock.unlock();
      bool changed = false;
      try {
        changed = library_.RebuildEntries();
      } catch (const std::exception&) {
        // The list stays as the last scan left it.
      }
      lock.lock();
      rescanning_ = false;
      rescanned_ = changed;
      continue;
    }
    working_ = wanted_.front();
    wanted_.erase(wanted_.begin());
    lock.unlock();
    Preview preview;
    try {
      // A file is read afresh; a built-in wave is drawn from the library's own table.
      WavetableRef table = library_.LoadTableCopy(working_);
      if (!table && working_ < kFirstFileWave) table = library_.Load(working_);
      preview = std::make_shared<const WaveCardPreview>(BuildWaveCardPreview(table.get()));
    } catch (const std::exception&) {
      preview = std::make_shared<const WaveCardPreview>();
    }
    lock.lock();
    done_.emplace_back(working_, std::move(preview));
    working_ = -1;
  }
}

}  // namespace editor
