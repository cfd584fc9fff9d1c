#pragma once

namespace editor {

/// How a knob's value text follows a linked parameter, such as a rhythm's pulses following its steps.
enum class KnobLinkMode { AtMost, Modulo, AtLeastPlus50 };

/// The whole plain value that a knob linked to a parameter now at `linked` shows: at most `linked` (and at least 1 for
/// the limit), the value modulo it, or at least `linked` + 50.
double LinkedPlain(double plain, int linked, KnobLinkMode mode);

}  // namespace editor
