#pragma once

#include <memory>
#include <mutex>

/// The one process-wide `T`: made for its first holder and destroyed with its last. Not for the audio thread.
template <class T>
std::shared_ptr<T> SharedService() {
  static std::mutex mutex;
  static std::weak_ptr<T> instance;
  const std::lock_guard lock(mutex);
  std::shared_ptr<T> service = instance.lock();
  if (!service) instance = service = std::shared_ptr<T>(new T);
  return service;
}
