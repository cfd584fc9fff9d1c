#pragma once

/// Real input through the window system. These move the actual pointer.
namespace test {

/// Positions are the screen's pixels.
void MovePointer(int x, int y);
void MovePointerBy(int dx, int dy);
void SetLeftButton(bool down);
void SetRightButton(bool down);
/// Two clicks of the left button, as quick as a person's double click.
void DoubleClickLeft();
/// A click of the left button at one place (or Escape there), then a double click at another, in one go: as quick as a
/// hand, also where each step alone would start a program of its own.
void ClickOrEscapeThenDoubleClick(int x, int y, bool escape, int toX, int toY);
void TurnWheelUp();
/// A lower-case letter, ' ' (Space), '\r' (Enter) or '\x1b' (Escape).
void TapKey(char key, bool ctrl = false);
/// Holds a lower-case letter down, or lets it go.
void SetKey(char key, bool down);
/// Holds a lower-case letter down long enough for the system to repeat it several times, then lets it go.
void HoldKey(char key);
/// Lets one held letter go and presses another at once, so that both reach the window in one batch.
void ReleaseThenPress(char released, char pressed);
void TypeUmlautA();

/// False under Wine, which on a virtual display never shows what OpenGL draws in a child window.
bool ScreenShowsEmbeddedWindows();

}  // namespace test
