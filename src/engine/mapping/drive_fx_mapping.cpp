/*
 * Turns the distortion and bitcrusher parameters into the settings held in `FxParams`. Constant
 * tables pair a parameter with a settings field and the rule for reading it, and `ApplyTable`
 * carries a whole table over in one call. The distortion needs two more steps, since its tone and
 * its upper crossover are worked out from a parameter rather than copied. The bitcrusher is mapped
 * by its table alone.
 */
#include <algorithm>
#include <cmath>

#include "engine/mapping/fx_mapping.h"
#include "engine/mapping/mapping_table.h"

namespace kvnode {
namespace {

using enum MapRule;

constexpr float kDarkestToneHz = 400;
constexpr float kBrightestToneHz = 20000;

constexpr std::tuple kDistortionTable{
    MapRow{kDistMix, Add, &DistortionSettings::mix},
    MapRow{kTeslaDist, Mod, &DistortionSettings::drive},
    MapRow{kDistType, Plain, &DistortionSettings::type},
    MapRow{kDistBias, Mod, &DistortionSettings::bias},
    MapRow{kDistSacred, Plain, &DistortionSettings::sacred},
    MapRow{kDistOs, Plain, &DistortionSettings::oversampling},
    MapRow{kDistFilter, Plain, &DistortionSettings::filter},
    MapRow{kDistFCutoff, Mod, &DistortionSettings::filterCutoffHz},
    MapRow{kDistFRes, Mod, &DistortionSettings::filterResonance},
    MapRow{kDistFBlend, Mod, &DistortionSettings::filterBlend},
    MapRow{kDistFPre, Plain, &DistortionSettings::filterPre},
    MapRow{kDistMode, Plain, &DistortionSettings::midSide},
    MapRow{kDistMbMode, Plain, &DistortionSettings::multiband},
    MapRow{kDistXLo, Mod, &DistortionSettings::crossoverLowHz},
    MapRow{kDistAutoGain, Plain, &DistortionSettings::autoGain},
    MapRow{kDistSafePeak, Plain, &DistortionSettings::safePeak},
};

// A row holds one parameter for each band, in the order low, mid, high. That order must match the
// order of `distortion.bands`, and be the same in each row, or a band would get its neighbour's
// knob.
constexpr std::tuple kDistortionBandTable{
    MapRow{std::array{kDistLoDrive, kDistMidDrive, kDistHiDrive}, Mod, &DistortionBandSettings::drive},
    MapRow{std::array{kDistLoMix, kDistMidMix, kDistHiMix}, Mod, &DistortionBandSettings::mix},
    MapRow{std::array{kDistLoType, kDistMidType, kDistHiType}, Plain, &DistortionBandSettings::typeChoice},
};

constexpr std::tuple kBitcrusherTable{
    MapRow{kCrushMix, Add, &BitcrusherSettings::mix},
    MapRow{kCrushSr, Add, &BitcrusherSettings::rateAmount},
    MapRow{kBitCrush, Add, &BitcrusherSettings::bitAmount},
    MapRow{kCrushDrive, Add, &BitcrusherSettings::drive},
    MapRow{kCrushDither, Mod, &BitcrusherSettings::dither},
    MapRow{kCrushFilterHz, Mod, &BitcrusherSettings::filterHz},
    MapRow{kCrushFiltType, Plain, &BitcrusherSettings::filterType},
    MapRow{kCrushTilt, Mod, &BitcrusherSettings::tilt},
    MapRow{kCrushStereo, Mod, &BitcrusherSettings::stereo},
    MapRow{kCrushDc, Mod, &BitcrusherSettings::dcOffset},
    MapRow{kCrushHold, Plain, &BitcrusherSettings::hold},
    MapRow{kCrushAsym, Mod, &BitcrusherSettings::asymmetry},
    MapRow{kCrushAa, Plain, &BitcrusherSettings::antiAlias},
    MapRow{kCrushNs, Mod, &BitcrusherSettings::noiseShaping},
    MapRow{kCrushSacred, Plain, &BitcrusherSettings::sacred},
};

void MapDistortion(const ParamReader& in, DistortionSettings& distortion) {
  ApplyTable(kDistortionTable, in, distortion);
  ApplyTableToEach(kDistortionBandTable, in, distortion.bands);
  // Linear in hertz, not in octaves: 0 gives 400 Hz, 0.5 gives 10200 Hz and 1 gives 20000 Hz.
  distortion.toneHz = std::lerp(kDarkestToneHz, kBrightestToneHz, in.Added(kDistTone));
  // Needs the lower crossover, so it has to come after `kDistortionTable` has been applied. The
  // upper one gives way where the two would meet: with the lower at 3000 Hz and the upper asked
  // for at 2000 Hz, the result is 3000 Hz plus the least gap.
  distortion.crossoverHighHz = std::max(in.Modulated(kDistXHi), distortion.crossoverLowHz + kLeastCrossoverGapHz);
}

}  // namespace

void MapDriveEffects(const ParamReader& in, FxParams& fx) {
  MapDistortion(in, fx.distortion);
  ApplyTable(kBitcrusherTable, in, fx.bitcrusher);
}

}  // namespace kvnode
