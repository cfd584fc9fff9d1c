/*
 * Names the pointer shapes that `NativeWindow::SetCursor` takes, including a hidden one.
 */
#pragma once

namespace platform {

enum class PointerShape { Arrow, Text, Crosshair, Hand, LeftRight, UpDown, Diagonal, Move, Hidden };

}  // namespace platform
