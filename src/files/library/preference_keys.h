#pragma once

#include <limits>
#include <string_view>

/// On only for the text "1".
struct FlagPreference {
  std::string_view key;
  bool fallback = false;
};

/// Limited to its range when read and when stored.
struct NumberPreference {
  std::string_view key;
  int fallback, min, max;
};

struct TextPreference {
  std::string_view key;
};

/// A folder of the library. Unless the user chose another, it has this name in the user data folder.
struct FolderPreference {
  std::string_view key;
  std::string_view usualName;
};

namespace preference {

inline constexpr FlagPreference kInvertWheels = {"invertWheels"};
inline constexpr FlagPreference kHideKeyboard = {"hideKeyboard"};
inline constexpr FlagPreference kTooltipsOn = {"tooltipsOn", true};
inline constexpr FlagPreference kQwertyOn = {"qwertyOn"};
inline constexpr FlagPreference kLargeLabels = {"largeLabels"};
inline constexpr FlagPreference kHideKnobValues = {"hideKnobValues"};
inline constexpr FlagPreference kHideRoutingRail = {"hideRoutingRail"};
inline constexpr FlagPreference kSimpleView = {"simpleView"};
inline constexpr FlagPreference kShowAudioIn = {"showAudioIn"};
inline constexpr FlagPreference kShowChakra = {"showChakra"};

inline constexpr NumberPreference kMultiCoreWorkers = {"multicoreWorkers", 0, 0, 15};
inline constexpr NumberPreference kEngineQuality = {"engineQuality", 2, 0, 2};
inline constexpr NumberPreference kTheme = {"theme", 0, 0, 6};
/// Kept as written: the editor opens VOICE for a value it does not know, so 8 must not be read as 7.
inline constexpr NumberPreference kLastTab = {"lastTab", 0, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()};
/// 0 when the user has chosen none.
inline constexpr NumberPreference kGuiScalePct = {"guiScalePct", 0, 0, 160};
/// 0xRRGGBB, or -1 for none.
inline constexpr NumberPreference kCustomBg = {"customBg", -1, -1, 0xFFFFFF};

inline constexpr TextPreference kMidiLearn = {"midiLearn"};
inline constexpr TextPreference kPads = {"pads"};
inline constexpr TextPreference kSkin = {"skin"};
inline constexpr TextPreference kSkinName = {"skinName"};

inline constexpr FolderPreference kPresets = {"presets", "Presets"};
inline constexpr FolderPreference kShapes = {"shapes", "Shapes"};
inline constexpr FolderPreference kSampler = {"sampler", "Sampler Library"};
inline constexpr FolderPreference kTuning = {"tuning", "Tunings"};
inline constexpr FolderPreference kLfoShapes = {"lfoShapes", "LFO Shapes"};
inline constexpr FolderPreference kEnvShapes = {"envShapes", "ENV Shapes"};
inline constexpr FolderPreference kSamplerIrs = {"samplerIRs", "Sampler IRs"};
inline constexpr FolderPreference kFxArp = {"fxArp", "Arpeggiator"};
inline constexpr FolderPreference kWavetables = {"wavetables", "Wavetables"};
inline constexpr FolderPreference kFxPresets = {"fxPresets", "FX Presets"};
inline constexpr FolderPreference kSamplerPresets = {"samplerPresets", "Sampler Presets"};
inline constexpr FolderPreference kMatrixPresets = {"matrixPresets", "Matrix Presets"};

}  // namespace preference
