#include <cmath>

#include "base/number_text.h"
#include "model/params/param_info.h"
#include "model/params/param_laws.h"
#include "model/params/param_text.h"
#include "model/params/param_values.h"

namespace {

constexpr double kSilenceDb = -199;
constexpr double kMidGainDbPerUnit = 8;
constexpr double kSecondsPerMs = 0.001;

/// The value to print with `decimals` decimals: one that rounds to nothing loses its sign, so that no text reads
/// "-0.0".
double WithoutNegativeZero(double value, int decimals) {
  return std::abs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value;
}

std::string FormatPlainDisplay(const ParamInfo& info, double value) {
  if (const std::string_view text = info.ValueText(value); !text.empty()) return std::string(text);
  const int decimals = info.DisplayPrecision();
  return Format("%.*f", decimals, WithoutNegativeZero(decimals == 0 ? std::round(value) : value, decimals));
}

std::string FormatTimeDisplay(double ms) {
  // Milliseconds times a thousandth, which rounds 21.5 ms up to "0.022 s" where dividing by 1000 shows "0.021 s".
  const double seconds = ms * kSecondsPerMs;
  if (seconds < 0.01) return Format("%.2f ms", ms);
  if (seconds < 1) return Format("%.3f s", seconds);
  if (seconds < 10) return Format("%.2f s", seconds);
  return Format("%.1f s", seconds);
}

std::string FormatVolumeDisplay(double volume) {
  const double gain = VolumeToGain(volume);
  const double db = gain > 0 ? 20 * std::log10(gain) : kSilenceDb;
  return db <= kSilenceDb ? "-inf dB" : Format("%+.1f dB", WithoutNegativeZero(db, 1));
}

std::string FormatCutoffDisplay(double hz, const ParamValues& values) {
  return Format("%.0f", SnapToSolfeggio(static_cast<float>(hz), values.GetInt(kSolfeggioLock)));
}

std::string FormatFilterResDisplay(double resonance, const ParamValues& values) {
  const LadderRung* rung = NearestLadderRung(static_cast<float>(resonance), values.GetInt(kPhiQLadder));
  return rung ? Format("Q %.3f", rung->q) : Format("%.2f", resonance);
}

std::string FormatMacroDisplay(ParamId macro, double value, const ParamValues& values) {
  return IsBipolarMacro(macro, values) ? Format("%+.2f", WithoutNegativeZero(2 * value - 1, 2)) : Format("%.2f", value);
}

// Names the wave that the value would play: one between two waves, beyond the range or not a number is shown as the
// parameter would take it (the nearer wave, the end of the range, the default), not as a "Slot" of its own.
std::string FormatWaveNameDisplay(const ParamInfo& info, double value, const ParamTextContext& context) {
  const int wave = static_cast<int>(info.Constrain(value));
  std::string name = context.waveName ? context.waveName(wave) : std::string();
  if (name.empty()) name = info.ValueText(wave);
  return name.empty() ? Format("Slot %d", wave) : name;
}

}  // namespace

bool IsBipolarMacro(ParamId id, const ParamValues& values) {
  return id >= kEnergy && id <= kMove && values.GetBool(kMacro1Bipolar + (id - kEnergy));
}

std::string ParamDisplayText(ParamId id, double value, const ParamTextContext& context) {
  const ParamInfo& info = GetParamInfo(id);
  switch (info.display) {
    case ParamDisplay::Plain: break;
    case ParamDisplay::Time: return FormatTimeDisplay(value);
    case ParamDisplay::Volume: return FormatVolumeDisplay(value);
    case ParamDisplay::Cutoff: return FormatCutoffDisplay(value, context.values);
    case ParamDisplay::FilterRes: return FormatFilterResDisplay(value, context.values);
    case ParamDisplay::SignedPercent: return Format("%+.0f%%", WithoutNegativeZero(value * 100, 0));
    case ParamDisplay::GainDb: return Format("%+.1f dB", WithoutNegativeZero((value - 1) * kMidGainDbPerUnit, 1));
    case ParamDisplay::Percent: return Format("%.1f %%", value * 100);
    case ParamDisplay::Macro: return FormatMacroDisplay(id, value, context.values);
    case ParamDisplay::WaveName: return FormatWaveNameDisplay(info, value, context);
  }
  return FormatPlainDisplay(info, value);
}
