#include "model/wavetable/builtin_waves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "dsp/fast_math.h"
#include "dsp/xorshift.h"
#include "model/wavetable/frame_spectrum.h"

namespace {

using kvnode::kPi;
using kvnode::kTwoPi;
using kvnode::SinCycles;
using kvnode::TriangleCycles;

constexpr float kMetallicRatio = 2.76f;

// A wave is given either by its partials or by its shape over the phase. In both, `sweep` runs from 0 at the first
// frame to 1 at the last.

struct Partial {
  float sine = 0;
  float cosine = 0;
};

float CosCycles(float cycles) { return SinCycles(cycles + 0.25f); }
bool IsOdd(float n) { return static_cast<int>(n) % 2 == 1; }

/// The partial `amplitude * sin(angle + offset)`, the offset in cycles.
Partial Shifted(float amplitude, float offset) {
  return {amplitude * CosCycles(offset), amplitude * SinCycles(offset)};
}

Partial Saw(float n, float) { return {-2 / (kPi * n)}; }
Partial Square(float n, float) { return {IsOdd(n) ? 4 / (kPi * n) : 0}; }
// A pulse `width` of the cycle wide, from the sine of half its angle: so Pulse25 is high for a quarter of the cycle,
// as its name says and as it plays, where sin(2 pi n 0.25) would make a half-cycle square.
Partial Pulse(float n, float width) { return {0, -2 * SinCycles(n * width / 2) / (kPi * n)}; }
Partial Pulse25(float n, float) { return Pulse(n, 0.25f); }
Partial Pwm(float n, float sweep) { return Pulse(n, std::lerp(0.25f, 0.95f, sweep)); }
Partial WarmSaw(float n, float) { return {Saw(n, 0).sine / (1 + 0.08f * n * n)}; }
Partial SawSquare(float n, float sweep) { return {std::lerp(Saw(n, 0).sine, Square(n, 0).sine, 0.5f + sweep / 2)}; }
Partial Glass(float n, float) { return Shifted(0.3f * std::exp(-0.1f * n), 0.1f * n * n / kTwoPi); }

/// Seven saws whose edges drift apart.
Partial SuperSaw(float n, float sweep) {
  const float spacing = std::lerp(0.015f, 0.06f, sweep);
  float sum = 1;
  for (float pair : {1.0f, 2.0f, 3.0f}) sum += 2 * CosCycles(n * pair * spacing);
  return {Saw(n, 0).sine * sum / 7};
}

/// Saw, square, triangle and sine, with their fundamentals in phase so that no morph between them thins out.
Partial BasicShapes(float n, float sweep) {
  const float triangle = IsOdd(n) ? 8 * SinCycles(n / 4) / (kPi * kPi * n * n) : 0;
  const float shapes[] = {Saw(n, 0).sine, -Square(n, 0).sine, -triangle, n == 1 ? -1.0f : 0.0f};
  return {shapes[std::lround(sweep * 3)]};
}

/// A saw, and a second one an octave higher that slides along it.
Partial DualSaw(float n, float sweep) {
  const Partial octave = IsOdd(n) ? Partial{} : Shifted(0.6f * Saw(n / 2, 0).sine, n * std::lerp(0.03f, 0.2f, sweep));
  return {Saw(n, 0).sine + octave.sine, octave.cosine};
}

float Bell(float x, float centre, float width) { return std::exp(-(x - centre) * (x - centre) / (width * width)); }

/// Opens as a warm saw, grows two resonances that climb the spectrum, hollows into a reed halfway, and ends bright and
/// shimmering, its upper partials dispersed in phase.
Partial Genesis(float n, float sweep) {
  const float octaves = std::log2(n);
  const float corner = std::exp2(std::lerp(4.6f, 7.5f, sweep));
  const float rollOff = 1 / std::sqrt(1 + n * n / (corner * corner));
  const float lowerPeak = std::lerp(0.35f, 2.2f, sweep) * Bell(octaves, std::lerp(1.6f, 3.6f, sweep), 0.45f);
  const float upperPeak = 2.5f * sweep * Bell(octaves, std::lerp(3.3f, 5.4f, sweep), 0.35f);
  const float hollow = IsOdd(n) ? 1 : 1 - 0.85f * Bell(sweep, 0.5f, 0.2f);
  const float shimmer = 1 - 0.6f * sweep * sweep * (0.5f - 0.5f * CosCycles((n - 1) * std::lerp(0.05f, 0.19f, sweep)));
  const float dispersion = 0.035f * sweep * octaves * octaves;
  return Shifted(Saw(n, 0).sine * rollOff * (1 + lowerPeak + upperPeak) * hollow * shimmer, dispersion);
}

float Sine(float p, float) { return SinCycles(p); }
float Triangle(float p, float) { return TriangleCycles(p); }
float DoubleSine(float p, float) { return SinCycles(p) + 0.5f * SinCycles(2 * p); }
float SineFifth(float p, float) { return SinCycles(p) + 0.7f * SinCycles(3 * p); }
float FmPair(float p, float sweep) { return std::sin(kTwoPi * p + std::lerp(2.0f, 6.0f, sweep) * SinCycles(p)); }
float FmBright(float p, float sweep) { return std::sin(kTwoPi * p + std::lerp(1.5f, 5.0f, sweep) * SinCycles(3 * p)); }
float Digital(float p, float) { return std::floor(8 * SinCycles(p) + 0.5f) / 8; }
float Sub(float p, float) { return 0.4f * SinCycles(p / 2) + 0.6f * SinCycles(p); }

float Organ(float p, float) {
  return 0.5f * (SinCycles(p) + 0.8f * SinCycles(2 * p) + 0.6f * SinCycles(3 * p) + 0.4f * SinCycles(4 * p));
}

float SineFold(float p, float sweep) { return TriangleCycles(std::lerp(2.5f, 8.0f, sweep) * SinCycles(p) / 4); }

/// The window closes at both ends of the cycle, so the resonances need not be whole harmonics.
float Formant(float p, float sweep) {
  const float x = p * std::lerp(1.0f, 2.2f, sweep);
  return 0.5f * (1 - CosCycles(p)) * (SinCycles(5 * x) + 0.5f * SinCycles(10 * x) + 0.25f * SinCycles(14 * x));
}

/// The bell-like ratio cannot close in one cycle, so over the last quarter the modulator slides to where it starts.
/// The eleventh harmonic, about four times that ratio, rings in along the table.
float Metallic(float p, float sweep) {
  const float seam = kvnode::SmoothStep(kvnode::Clamp01(4 * p - 3));
  const float modulator = std::lerp(SinCycles(kMetallicRatio * p), SinCycles(kMetallicRatio * (p - 1)), seam);
  return 0.9f * std::sin(kTwoPi * p + 2 * modulator + 1.4f * sweep * SinCycles(11 * p));
}

float Noise(float p, float) {
  const uint32_t bits = kvnode::XorshiftStep(static_cast<uint32_t>(p * 0x1p31f) ^ 0x12345678u);
  return static_cast<float>(bits & 0xFFFFFF) * 0x1p-23f - 1;
}

/// The textbook shapes keep their textbook amplitude; every other frame is scaled to a peak of 1.
enum class Level { AsGiven, Normalised };

struct Recipe {
  int index;
  const char* name;
  int frames;
  Partial (*partial)(float harmonic, float sweep);
  float (*shape)(float phase, float sweep);
  Level level = Level::Normalised;
};

constexpr int kPulse25Wave = 4, kSuperSawWave = 9, kPwmWave = 13, kGlassWave = 15, kMetallicWave = 17;

constexpr Recipe kRecipes[] = {
    {0, "Sine", 1, nullptr, Sine, Level::AsGiven},
    {1, "Triangle", 1, nullptr, Triangle, Level::AsGiven},
    {kSawWave, "Saw", 1, Saw, nullptr, Level::AsGiven},
    {3, "Square", 1, Square, nullptr, Level::AsGiven},
    {kPulse25Wave, "Pulse25", 1, Pulse25, nullptr},
    {5, "DoubleSine", 1, nullptr, DoubleSine},
    {6, "SineFifth", 1, nullptr, SineFifth},
    {7, "Organ", 1, nullptr, Organ},
    {8, "WarmSaw", 1, WarmSaw, nullptr},
    {kSuperSawWave, "SuperSaw", 12, SuperSaw, nullptr},
    {10, "FMPair", 8, nullptr, FmPair},
    {11, "FMBright", 8, nullptr, FmBright},
    {12, "SineFold", 16, nullptr, SineFold},
    {kPwmWave, "PWM", 32, Pwm, nullptr},
    {14, "Formant", 32, nullptr, Formant},
    {kGlassWave, "Glass", 1, Glass, nullptr},
    {16, "Digital", 1, nullptr, Digital},
    {kMetallicWave, "Metallic", 4, nullptr, Metallic},
    {18, "Sub", 1, nullptr, Sub},
    {19, "SawSquare", 4, SawSquare, nullptr},
    {20, "Noise", 1, nullptr, Noise},
    {21, "BasicShapes", 4, BasicShapes, nullptr, Level::AsGiven},
    {23, "DualSaw", 12, DualSaw, nullptr},
    {kGenesisWave, "Genesis", 32, Genesis, nullptr},
};

/// Each built-in index's place in `kRecipes`, -1 for an index without one: the library asks for every table it hands
/// out, several times a chunk.
constexpr auto kRecipeOfIndex = [] {
  std::array<signed char, kFirstFileWave> places{};
  places.fill(-1);
  for (int place = 0; place < static_cast<int>(std::size(kRecipes)); ++place) {
    // Two recipes of one index would leave the first unreachable: the build stops here instead.
    if (places[kRecipes[place].index] >= 0) throw "two built-in waves share an index";
    places[kRecipes[place].index] = static_cast<signed char>(place);
  }
  return places;
}();

const Recipe* FindRecipe(int index) {
  if (index < 0 || index >= kFirstFileWave || kRecipeOfIndex[index] < 0) return nullptr;
  return &kRecipes[kRecipeOfIndex[index]];
}

void SumPartials(const Recipe& recipe, float sweep, FrameTransform& transform, std::span<float> frame) {
  FrameSpectrumBins bins;
  for (int harmonic = 1; harmonic <= kMaxWaveHarmonic; ++harmonic) {
    const Partial partial = recipe.partial(static_cast<float>(harmonic), sweep);
    bins.re[harmonic] = partial.cosine / 2;
    bins.im[harmonic] = -partial.sine / 2;
  }
  transform.InverseFrameSpectrum(bins, frame.data());
}

void TraceShape(const Recipe& recipe, float sweep, std::span<float> frame) {
  float sum = 0;
  for (int i = 0; i < kWaveFrameSize; ++i)
    sum += frame[i] = recipe.shape(static_cast<float>(i) / kWaveFrameSize, sweep);
  for (float& sample : frame) sample -= sum / kWaveFrameSize;
}

void Normalise(std::span<float> frame) {
  float peak = 0;
  for (float sample : frame) peak = std::max(peak, std::abs(sample));
  for (float& sample : frame) sample /= peak;
}

float SketchOfPartials(const Recipe& recipe, float phase) {
  const int harmonics = recipe.index == kPwmWave ? 47 : recipe.index == kGlassWave ? 15 : 31;
  float sum = recipe.index == kPulse25Wave || recipe.index == kPwmWave ? 0.25f : 0;
  for (int harmonic = 1; harmonic <= harmonics; ++harmonic) {
    const float n = static_cast<float>(harmonic);
    const Partial partial = recipe.partial(n, 0);
    sum += partial.sine * SinCycles(n * phase) + partial.cosine * CosCycles(n * phase);
  }
  return sum;
}

float SketchOfSuperSaw(float phase) {
  float sum = 0;
  for (int saw = -3; saw <= 3; ++saw) {
    const float cycles = phase * (1 + 0.015f * static_cast<float>(saw));
    sum += 2 * (cycles - std::floor(cycles)) - 1;
  }
  return sum / 7;
}

}  // namespace

bool IsBuiltinWave(int index) { return FindRecipe(index) != nullptr; }

std::string BuiltinWaveName(int index) {
  if (index == kEditorLiveWave) return "EditorLive";
  const Recipe* recipe = FindRecipe(index);
  return recipe ? recipe->name : "Slot " + std::to_string(index);
}

std::vector<float> BuiltinWaveFrames(int index) {
  const Recipe* recipe = FindRecipe(index);
  if (!recipe) return {};
  std::vector<float> frames(static_cast<size_t>(recipe->frames) * kWaveFrameSize);
  FrameTransform transform;
  for (int i = 0; i < recipe->frames; ++i) {
    const auto frame = std::span(frames).subspan(static_cast<size_t>(i) * kWaveFrameSize, kWaveFrameSize);
    const float sweep = static_cast<float>(i) / static_cast<float>(std::max(1, recipe->frames - 1));
    if (recipe->partial)
      SumPartials(*recipe, sweep, transform, frame);
    else
      TraceShape(*recipe, sweep, frame);
    if (recipe->level == Level::Normalised) Normalise(frame);
  }
  return frames;
}

float BuiltinWaveValue(int index, float phase) {
  const Recipe* recipe = index < kEditorLiveWave ? FindRecipe(index) : nullptr;
  if (!recipe) return 0;
  if (index == kSuperSawWave) return SketchOfSuperSaw(phase);
  if (index == kMetallicWave) return 0.9f * std::sin(kTwoPi * phase + 2 * SinCycles(kMetallicRatio * phase));
  return recipe->partial ? SketchOfPartials(*recipe, phase) : recipe->shape(phase, 0);
}
