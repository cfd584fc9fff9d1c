#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "editor/wavebrowser/wave_preview.h"

class WavetableLibrary;

namespace editor {

/// Reads the library's tables and makes their card previews on a thread of its own, and scans the library's folder
/// there, so that the window never waits for a file. The window asks and takes what is done on its ticks.
class WaveCardLoader {
 public:
  using Preview = std::shared_ptr<const WaveCardPreview>;

  explicit WaveCardLoader(WavetableLibrary& library);
  ~WaveCardLoader();
  WaveCardLoader(const WaveCardLoader&) = delete;
  WaveCardLoader& operator=(const WaveCardLoader&) = delete;

  // Window thread.

  /// The library indices whose previews are wanted, the most wanted first. Replaces those not yet begun.
  void Want(std::vector<int> ids);
  /// Scans the folder again before the next preview.
  void Rescan();
  /// Once a scan asked for is done: whether it found a file new, changed or lost. Empty before.
  std::optional<bool> TakeRescan();
  /// The previews made since the last call, with their library index.
  std::vector<std::pair<int, Preview>> TakeDone();
  /// Whether anything asked for is still to come.
  bool Busy();

 private:
  void Work();

  WavetableLibrary& library_;
  std::mutex mutex_;  // Everything below but the thread.
  std::condition_variable wake_;
  std::vector<int> wanted_;
  int working_ = -1;
  bool rescanWanted_ = false, rescanning_ = false, stopping_ = false;
  std::optional<bool> rescanned_;
  std::vector<std::pair<int, Preview>> done_;
  std::thread thread_;
};

}  // namespace editor
