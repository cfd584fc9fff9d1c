/*
 * Renders a cycle by taking the spectrum of a table position, warping it, limiting its band and
 * transforming it back. The unwarped spectrum stays in `source_`, so a call with the same serial
 * and position skips the analysis; the serial must therefore change with the table.
 */
#include "engine/voice/spectral/spectral_renderer.h"

#include "dsp/scalar.h"

namespace kvnode {

int SpectralRenderer::Render(const Wavetable& table, const SpectralKey& key, float* frame) {
  if (const std::pair place(key.tableSerial, key.position); analysed_ != place) {
    Analyse(table, key.position);
    analysed_ = place;
  }
  ApplySpectralWarp(key.warp, source_, HarmonicsForIncrement(key.increment), warped_);

  const float exactLevel = MipLevelForIncrement(key.increment);
  // A level of 3.25 gives the frame size of level 3 and a taper a quarter of the way to that of
  // level 4.
  const int level = static_cast<int>(exactLevel), size = MipLevelFrameSize(level);
  LimitBand(level, Fraction(exactLevel), table.Options().harmonicLimit);
  transform_.InverseFrameSpectrum(warped_, frame, size);
  FillGuardSamples(frame, size);
  return size;
}

void SpectralRenderer::Analyse(const Wavetable& table, float position) {
  const MipLevelView view = table.GetMipLevel(0);
  const float exact = Clamp01(position) * static_cast<float>(view.frameCount - 1), morph = Fraction(exact);
  const float* first = view.Frame(static_cast<int>(exact));
  // Also covers position 1, where the last frame has no next one to blend with.
  if (morph == 0) return transform_.FrameSpectrum(first, source_);

  std::array<float, kWaveFrameSize> between;
  for (int i = 0; i < kWaveFrameSize; ++i) between[i] = Lerp(first[i], first[i + view.Stride()], morph);
  transform_.FrameSpectrum(between.data(), source_);
}

void SpectralRenderer::LimitBand(int level, float blend, int harmonicLimit) {
  const HarmonicTaper own = LevelHarmonicTaper(level, harmonicLimit),
                      next = LevelHarmonicTaper(level + 1, harmonicLimit);
  for (int bin = 1; bin <= own.last; ++bin) {
    const float weight = Lerp(own.Weight(bin), next.Weight(bin), blend);
    warped_.re[bin] *= weight;
    warped_.im[bin] *= weight;
  }
  for (auto* part : {&warped_.re, &warped_.im}) std::fill(part->begin() + own.last + 1, part->end(), 0.0f);
}

}  // namespace kvnode
