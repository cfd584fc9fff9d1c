#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace test {

/// A window that stands in for a host's.
class HostWindow {
 public:
  HostWindow(int x, int y, int width, int height);
  ~HostWindow();

  uintptr_t Handle() const { return handle_; }
  /// Runs the host's event loop once.
  void Pump();
  int KeyPresses() const { return keyPresses_; }
  /// The width and height of the window that is embedded in it; zeros when there is none.
  std::pair<int, int> ChildSize() const;
  /// The colour that the screen shows at a point of the window, with what is embedded in it, as 0xRRGGBB.
  uint32_t ColorAt(int x, int y) const;
  /// The same for each point of a rectangle of the window, row by row.
  std::vector<uint32_t> ColorsIn(int x, int y, int width, int height) const;
  /// As a host does when the view asks for another size.
  void Resize(int width, int height);
  /// Takes the embedded window with it, as a careless host does.
  void Destroy();

 private:
  void* display_ = nullptr;
  uintptr_t handle_ = 0;
  int keyPresses_ = 0;
};

}  // namespace test
