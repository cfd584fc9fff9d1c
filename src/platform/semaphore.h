#pragma once

#include <memory>

namespace platform {

/// The system's counting semaphore. Releasing takes no lock, so an audio thread may wake others with it.
class Semaphore {
 public:
  Semaphore();
  ~Semaphore();

  void Release(int count);
  void Acquire();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace platform
