#pragma once

#include <memory>
#include <utility>

namespace ui {

class Canvas;

/// One object that owns OpenGL names, held both by its user and by the window whose context made it.
struct GlCell {
  std::shared_ptr<void> object;
  const void* owner = nullptr;
};

/// Makes sure that `cell` is one of the cells of the canvas's window, replacing it if it is not.
void EnrolGlCell(Canvas& canvas, std::shared_ptr<GlCell>& cell);
/// `key` is the address of `kSharedGlKey<T>`.
GlCell& SharedGlCell(Canvas& canvas, const void* key);

/// One address per type, also for types of unnamed namespaces: two files may each hold one of the same name, and with
/// some compilers `typeid` does not tell those apart.
template <class T>
inline constexpr char kSharedGlKey = 0;

/// A control's hold on a `T` whose constructor and destructor call OpenGL. The window destroys the `T` with its
/// context current: some time after this handle has gone, or when the window closes, whichever comes first.
template <class T>
class GlObject {
 public:
  GlObject() = default;
  // A copy makes an object of its own.
  GlObject(const GlObject&) {}
  GlObject& operator=(const GlObject&) {
    Reset();
    return *this;
  }

  /// Makes the object from `args` on first use in this window.
  template <class... Args>
  T& Get(Canvas& canvas, Args&&... args) const {
    EnrolGlCell(canvas, cell_);
    if (!cell_->object) cell_->object = std::make_shared<T>(std::forward<Args>(args)...);
    return *static_cast<T*>(cell_->object.get());
  }
  void Reset() { cell_.reset(); }

 private:
  mutable std::shared_ptr<GlCell> cell_;
};

/// The window's one `T`, such as the program that all knobs share. It lives until the window closes.
template <class T>
T& SharedGlObject(Canvas& canvas) {
  GlCell& cell = SharedGlCell(canvas, &kSharedGlKey<T>);
  if (!cell.object) cell.object = std::make_shared<T>();
  return *static_cast<T*>(cell.object.get());
}

}  // namespace ui
