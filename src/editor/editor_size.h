#pragma once

#include <optional>

#include "ui/window.h"

// The editor keeps its shape and is only ever scaled. Its width in scene units is fixed; `baseHeight` is its height.
// `screenScale` is the monitor's pixels per logical pixel.

inline constexpr float kEditorWidth = 1590, kEditorHeight = 906;
/// The drawing scales only within these. A window from a third to three times the size could be offered, but no size
/// outside these scales is drawn well, so a host's proposal is held to them.
inline constexpr float kMinEditorScale = 0.7f, kMaxEditorScale = 1.6f;

/// The pixels that the editor takes at `scale`, the draw scale times the screen scale.
ui::PixelSize EditorSizeAt(double scale, float baseHeight = kEditorHeight);

/// The size to use in place of one that the host proposes: the largest of the editor's shape that fits, within limits.
ui::PixelSize ConstrainEditorResize(ui::PixelSize proposed, float screenScale = 1, float baseHeight = kEditorHeight);

/// The draw scale that fits a parent window. Nothing when that is as good as the current one, so that the rounding of
/// sizes to whole pixels never adds up.
std::optional<float> DrawScaleForParent(ui::PixelSize parent, float currentScale, float screenScale = 1,
                                        float baseHeight = kEditorHeight);

/// The draw scale to open at for the user's preference in per cent; nothing when that is unset or out of range.
std::optional<float> DrawScaleForPreference(int percent);
