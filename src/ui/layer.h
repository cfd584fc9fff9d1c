#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ui/geometry.h"
#include "ui/gl/gl_object.h"

namespace ui {

/// Keeps a costly drawing as a picture.
class Layer {
 public:
  /// Shows what `draw` draws inside `rect`, in the same coordinates. `draw` runs only when `key` (a version or a hash
  /// of its inputs), the rectangle or the scale differs from the last time.
  void Draw(Canvas& canvas, const Rect& rect, uint64_t key, const std::function<void(Canvas&)>& draw) const;

 private:
  struct Picture;
  GlObject<Picture> picture_;
};

/// All that a drawing depends on, for `KeptPixels`: values as their bytes, texts as they stand.
class Look {
 public:
  template <class T>
  Look& Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>, "a value, not what it points to");
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof(value));
    return *this;
  }
  Look& Add(std::string_view text) {
    Add(text.size());
    bytes_.append(text);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

/// Keeps the pixels that a drawing left on the window, with all beneath them, and shows them again in place of the
/// drawing while it would draw the same over the same: a picture of a drawing alone would round its translucent
/// edges otherwise when shown over what lies beneath.
class KeptPixels {
 public:
  /// Draws `draw`, which stays inside `rect`, or shows what it left there before: when `look` and what was drawn
  /// beneath `rect` are as they were then. A drawing that was not shown before is kept for the next time when it is
  /// drawn as it was the last time, or when a quarter of a second has passed since one was last kept (`nowMs`), so
  /// that one that changes from frame to frame is not copied each frame. One that is not `settled` (it glides, and the
  /// next frame draws it otherwise) is not kept: the copy would wait for the renderer in the frame that shows a change.
  void Draw(Canvas& canvas, const Rect& rect, const Look& look, int64_t nowMs, const std::function<void(Canvas&)>& draw,
            bool settled = true) const;

 private:
  struct Picture;
  GlObject<Picture> picture_;
};

}  // namespace ui
