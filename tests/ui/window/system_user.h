#pragma once

#include <cstdint>
#include <string>

/// Real input through the window system, and a window that stands in for a host's. These move the actual pointer.
namespace test {

/// Positions are the screen's pixels.
void MovePointer(int x, int y);
void MovePointerBy(int dx, int dy);
void SetLeftButton(bool down);
void TurnWheelUp();
/// A lower-case letter, or '\r'.
void TapKey(char key, bool ctrl = false);
void TypeUmlautA();

/// False under Wine, which on a virtual display never shows what OpenGL draws in a child window.
bool ScreenShowsEmbeddedWindows();

class HostWindow {
 public:
  HostWindow(int x, int y, int width, int height);
  ~HostWindow();

  uintptr_t Handle() const { return handle_; }
  /// Runs the host's event loop once.
  void Pump();
  int KeyPresses() const { return keyPresses_; }
  /// Takes the embedded window with it, as a careless host does.
  void Destroy();

 private:
  void* display_ = nullptr;
  uintptr_t handle_ = 0;
  int keyPresses_ = 0;
};

}  // namespace test
