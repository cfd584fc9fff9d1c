#pragma once

/// The unit of all the figures: renders 384 bare table oscillators at 48 kHz. Returns the energy of the result, which
/// keeps the compiler from dropping the work.
double RenderFloor(int seconds);
