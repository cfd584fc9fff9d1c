#pragma once

#include <cstddef>
#include <memory>

namespace kvnode {

/// Zeroed floats for long delay memories. Large ones come as fresh pages from the system, so they take up memory only
/// once they are written to.
class LargeBuffer {
 public:
  // Set-up thread.
  /// All samples are 0 afterwards. Throws `std::bad_alloc` like a vector, so that the set-up fails as a whole rather
  /// than leave a unit without its memory.
  void Resize(std::size_t count);
  /// Brings the pages that hold samples `from` up to `from + count` into memory, keeping their values, so that the
  /// audio thread's first writes there wait for no fresh page from the system.
  void Touch(std::size_t from, std::size_t count);

  // Audio thread.
  /// Zeroes what is not zero, and so leaves untouched pages untouched.
  void Clear();
  float* data() { return items_.get(); }
  const float* data() const { return items_.get(); }
  std::size_t size() const { return count_; }
  float& operator[](std::size_t index) { return items_[index]; }
  float operator[](std::size_t index) const { return items_[index]; }

 private:
  struct Free {
    void operator()(float* items) const;
  };

  std::unique_ptr<float[], Free> items_;
  std::size_t count_ = 0;
};

}  // namespace kvnode
