#pragma once

/// A level of 0..1 with the offset added to its square root, so that modulation sounds even over the whole range. The
/// engine plays the oscillators' and the noise's levels by it, and the editor judges by it whether they sound.
float ModulatedLevel(float level, float offset);
