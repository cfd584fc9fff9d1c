#pragma once

namespace platform {

/// Gives the calling thread the scheduling of an audio thread while it exists, as far as the system allows.
class RealTimePriority {
 public:
  RealTimePriority();
  ~RealTimePriority();
  RealTimePriority(const RealTimePriority&) = delete;
  RealTimePriority& operator=(const RealTimePriority&) = delete;

 private:
  [[maybe_unused]] void* task_ = nullptr;  ///< The scheduler's handle, where the system has one.
  int previousPolicy_ = 0;
  int previousPriority_ = 0;
};

/// What a thread of lower priority than audio does: streaming, which the voices wait on, keeps more of its share.
enum class BackgroundWork { Streaming, Loading };

/// Gives the calling thread less priority than ordinary threads, and so than an audio thread, for the rest of its life:
/// for threads that read and decode files, which must never keep the audio thread waiting on a busy core.
void LowerThreadPriority(BackgroundWork work);

/// The cores that the calling thread may run on, at least 1: fewer than the machine has where the process is held to
/// some of them, so that work spread over threads does not crowd the audio thread's core.
unsigned UsableCores();

}  // namespace platform
