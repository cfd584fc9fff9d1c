#include "editor/fxdisplays/chakra_figure.h"
#include "editor/fxdisplays/drive_displays.h"
#include "editor/fxdisplays/effect_previews.h"
#include "editor/fxdisplays/eq_compare_buttons.h"
#include "editor/fxdisplays/eq_display.h"
#include "editor/fxdisplays/filter_plot.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/fxdisplays/gr_meter.h"
#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/fxdisplays/master_meter.h"
#include "editor/fxdisplays/nine_point_figure.h"
#include "editor/fxdisplays/output_scope.h"
#include "editor/fxdisplays/peak_meters.h"
#include "editor/fxdisplays/quality_meter.h"
#include "editor/fxdisplays/vectoroscope.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "engine/effects/dist_crossover.h"
#include "engine/effects/fx_meters.h"
#include "engine/mapping/fx_mapping.h"

namespace editor {
namespace {

/// The largest that any bus's chain shows of one meter.
GrSource Loudest(const PageLinks& links, float (*read)(const kvnode::FxMeters&)) {
  return [&links, read] {
    float most = 0;
    for (const kvnode::FxMeters* meters : links.rackMeters)
      if (meters) most = std::max(most, read(*meters));
    return most;
  };
}

/// Three meters for a choice of single or three bands.
std::unique_ptr<ui::Control> BandMeters(EditorContext& context, ParamId bandMode,
                                        const std::array<Relaxed<float>, 3> kvnode::FxMeters::*values) {
  const PageLinks& links = context.Links();
  std::array<GrSource, 3> sources;
  for (int band = 0; band < 3; ++band)
    sources[band] = [&links, values, band] {
      float most = 0;
      for (const kvnode::FxMeters* meters : links.rackMeters)
        if (meters) most = std::max(most, (meters->*values)[band].Get());
      return most;
    };
  return std::make_unique<GrMeter3Band>(context, ui::Rect{}, std::move(sources), [&links, bandMode] {
    return links.params && links.params->Index(bandMode) == 0 ? 1 : 3;
  });
}

std::unique_ptr<ui::Control> MakeGainReductionMeter(EditorContext& context, int fx) {
  const PageLinks& links = context.Links();
  switch (static_cast<FxId>(fx)) {
    case FxId::Compressor: return BandMeters(context, kCompMultiband, &kvnode::FxMeters::compressorReductionDb);
    // Its bands are the distortion's own, whatever the compressor's are.
    case FxId::Distortion: return BandMeters(context, kDistMbMode, &kvnode::FxMeters::distortionGainDb);
    case FxId::Gate:
      return std::make_unique<GrMeter>(
          context, ui::Rect{}, Loudest(links, [](const kvnode::FxMeters& m) { return m.gateReductionDb.Get(); }), "GR");
    case FxId::Limiter:
      return std::make_unique<GrMeter>(
          context, ui::Rect{}, Loudest(links, [](const kvnode::FxMeters& m) { return m.limiterReductionDb.Get(); }),
          "GR");
    default: return nullptr;
  }
}

/// The compressor's whole reduction: its one band's, or the largest of its three bands' while it splits them.
std::unique_ptr<ui::Control> MakeCompressorTrace(EditorContext& context, int) {
  const PageLinks& links = context.Links();
  return std::make_unique<GrMeter>(
      context, ui::Rect{},
      [&links] {
        const bool split = links.params && links.params->Index(kCompMultiband) != 0;
        float most = 0;
        for (const kvnode::FxMeters* meters : links.rackMeters)
          if (meters)
            for (int band = 0; band < (split ? 3 : 1); ++band)
              most = std::max(most, meters->compressorReductionDb[band].Get());
        return most;
      },
      "");
}

/// The loudest that any bus's chain shows of one band of a coarse spectrum.
BandTrails::Source LoudestBand(const PageLinks& links, kvnode::CoarseSpectrum kvnode::FxMeters::*spectrum) {
  return [&links, spectrum](int band) {
    float most = 0;
    for (kvnode::FxMeters* meters : links.rackMeters)
      if (meters) most = std::max(most, (meters->*spectrum).Read(band));
    return most;
  };
}

/// Index 0 is the transfer curve, 1 the filter's response, 2 the output's spectrum.
std::unique_ptr<ui::Control> MakeDistortionDisplay(EditorContext& context, int index) {
  switch (index) {
    case 0: return std::make_unique<DistCurveDisplay>(context, ui::Rect{});
    case 1: return std::make_unique<DistFilterDisplay>(context, ui::Rect{});
    case 2:
      return std::make_unique<BandSpectrumDisplay>(context, ui::Rect{}, BandSpectrumDisplay::Look::Distortion,
                                                   LoudestBand(context.Links(), &kvnode::FxMeters::distortionSpectrum));
    default: return nullptr;
  }
}

/// The meters of a chain that runs the compressor, which hold the values that it runs with; null while none does.
const kvnode::FxMeters* RunningCompressor(const PageLinks& links) {
  for (const kvnode::FxMeters* meters : links.rackMeters)
    if (meters && meters->compressorSplitHz[0].Get() > 0) return meters;
  return nullptr;
}

/// Where the compressor splits: as it runs, or, while it rests, as it will from the knobs as they stand.
std::pair<float, float> CompressorSplitHz(const PageLinks& links) {
  if (const kvnode::FxMeters* meters = RunningCompressor(links))
    return {meters->compressorSplitHz[0].Get(), meters->compressorSplitHz[1].Get()};
  if (!links.params) return {0, 0};
  const auto lowHz = static_cast<float>(links.params->Plain(kCompXoverLo));
  const auto highHz = static_cast<float>(links.params->Plain(kCompXoverHi));
  return kvnode::DistCrossover::SplitFrequencies(lowHz, std::max(highHz, lowHz + kvnode::kLeastCrossoverGapHz));
}

std::unique_ptr<ui::Control> MakeCompressorDisplay(EditorContext& context, int) {
  const PageLinks& links = context.Links();
  const auto threeBands = [&links] { return links.params && links.params->Index(kCompMultiband) == 1; };
  CompressorMarks marks{
      .thresholdDb =
          [&links, threeBands](int band) {
            band = std::clamp(band, 0, 2);
            if (const kvnode::FxMeters* meters = RunningCompressor(links))
              return meters->compressorThresholdDb[band].Get();
            if (!links.params) return 0.0f;
            constexpr ParamId kBandThresholds[] = {kCompLoThresh, kCompMidThresh, kCompHiThresh};
            return static_cast<float>(links.params->Plain(threeBands() ? kBandThresholds[band] : kCompThreshold));
          },
      .lowCrossoverHz = [&links] { return CompressorSplitHz(links).first; },
      .highCrossoverHz = [&links] { return CompressorSplitHz(links).second; },
      .bandMode = [threeBands] { return threeBands() ? 1 : 0; },
  };
  return std::make_unique<BandSpectrumDisplay>(context, ui::Rect{}, BandSpectrumDisplay::Look::Compressor,
                                               LoudestBand(links, &kvnode::FxMeters::compressorSpectrum),
                                               std::move(marks));
}

}  // namespace

void RegisterFxDisplays(DisplayRegistry& registry) {
  constexpr int kVoiceFilters = 3;
  registry.Register(DisplayKind::FilterResponse,
                    [](EditorContext& context, int filter) -> std::unique_ptr<ui::Control> {
                      if (filter < FilterResponsePlot::kAllFilters || filter > FilterResponsePlot::kEffectFilter)
                        return nullptr;
                      return std::make_unique<FilterResponsePlot>(context, ui::Rect{}, filter, true);
                    });
  // The simple view's panel of one filter is its response alone.
  registry.Register(DisplayKind::FilterPopup, [](EditorContext& context, int filter) -> std::unique_ptr<ui::Control> {
    if (filter < 0 || filter >= kVoiceFilters) return nullptr;
    auto popup = std::make_unique<TripleFilterPopup>(context, ui::Rect{}, TripleFilterPopup::Layout::PlotOnly, filter);
    popup->Open();
    return popup;
  });
  // Index 0 is a page's fixed panel, open from the start; 1 the floating window, which opens when asked.
  registry.Register(
      DisplayKind::TripleFilterPopup, [](EditorContext& context, int index) -> std::unique_ptr<ui::Control> {
        if (index != 0 && index != 1) return nullptr;
        if (index == 1)
          return std::make_unique<TripleFilterPopup>(
              context, ui::Rect{0, 0, TripleFilterPopup::kFloatingWidth, TripleFilterPopup::kFloatingHeight},
              TripleFilterPopup::Layout::Floating);
        auto popup = std::make_unique<TripleFilterPopup>(context, ui::Rect{}, TripleFilterPopup::Layout::Embedded);
        popup->Open();
        return popup;
      });

  constexpr int kMasterOutput = -1, kOutputLanes = -2, kOutputBars = -3;
  registry.Register(DisplayKind::LevelMeter, [](EditorContext& context, int index) -> std::unique_ptr<ui::Control> {
    const PageLinks& links = context.Links();
    if (index == kOutputLanes || index == kOutputBars) {
      // Both take the output's second pair of peaks; only one of their pages shows at a time.
      return std::make_unique<PeakMeter>(
          context, ui::Rect{}, index == kOutputLanes ? PeakMeter::Look::Lanes : PeakMeter::Look::Bars,
          [&links] { return links.outputLevels ? links.outputLevels->TakeAnalysisPeaks() : StereoPeak{}; });
    }
    if (index != kMasterOutput) return nullptr;
    return std::make_unique<MasterMeter>(context, ui::Rect{}, [&links] {
      KVMeterFrame frame = links.outputLevels ? links.outputLevels->TakeFrame() : KVMeterFrame{};
      if (const kvnode::FxMeters* master = links.rackMeters.back())
        frame.limiterGrDb = master->limiterReductionDb.Get();
      return frame;
    });
  });

  registry.Register(DisplayKind::GainReductionMeter, MakeGainReductionMeter);
  registry.Register(DisplayKind::GainReductionTrace, MakeCompressorTrace);
  registry.Register(DisplayKind::DistortionDisplay, MakeDistortionDisplay);
  registry.Register(DisplayKind::CompressorDisplay, MakeCompressorDisplay);
  registry.Register(DisplayKind::EffectPreview, [](EditorContext& context, int index) {
    std::unique_ptr<ui::Control> preview = MakeEffectPreview(context, index);
    if (preview && index == kRotaryPreviewIndex) preview->SetTag(TagOf(ControlTag::RotaryPreview));
    return preview;
  });
  // Index 0 is the band display, 1 its A/B compare buttons.
  registry.Register(DisplayKind::QualityMeter, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    return std::make_unique<QualityMeter>(context, ui::Rect{}, ui::Rgb(90, 200, 255));
  });
  registry.Register(DisplayKind::EqDisplay, [](EditorContext& context, int index) -> std::unique_ptr<ui::Control> {
    if (index == 1) return std::make_unique<EqCompareButtons>(context, ui::Rect{});
    return index == 0 ? std::make_unique<EqDisplay>(context, ui::Rect{}) : nullptr;
  });
  registry.Register(DisplayKind::Scope, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    auto scope = std::make_unique<OutputScope>(context, ui::Rect{});
    scope->SetTag(static_cast<int>(ControlTag::Scope));
    return scope;
  });

  // The vectoroscope opens the Lissajous view wherever the layout put it, found by its tag.
  registry.Register(DisplayKind::Vectoroscope, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    auto scope = std::make_unique<Vectoroscope>(context, ui::Rect{});
    scope->onClick = [&context] {
      ui::Control* found = context.GetScene().Root().FindByTag(static_cast<int>(ControlTag::LissajousPopup));
      if (auto* popup = dynamic_cast<LissajousPopup*>(found)) popup->Toggle();
    };
    return scope;
  });
  registry.Register(DisplayKind::ChakraFigure, [](EditorContext& context, int index) -> std::unique_ptr<ui::Control> {
    // The header's figure takes its click so that it can carry its hint, which sends the user to the small scope
    // beside it: the scope opens the Lissajous view, the figure itself changes nothing.
    if (index == 1) return std::make_unique<NinePointFigure>(context, ui::Rect{}, [] {});
    if (index != 0) return nullptr;
    const PageLinks::ChakraToneLink& tones = context.Links().chakraTones;
    return std::make_unique<ChakraFigure>(context, ui::Rect{}, ChakraFigure::Tones{tones.enabled, tones.set});
  });
  registry.Register(DisplayKind::LissajousPopup, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    auto popup = std::make_unique<LissajousPopup>(context);
    popup->SetTag(static_cast<int>(ControlTag::LissajousPopup));
    return popup;
  });
}

}  // namespace editor
