#pragma once

#include <cstdint>

namespace editor {

/// Every display that one part of the editor makes and another places: a page, the simple view or another display.
/// The family that makes a kind registers it (see `display_families.h`); a kind that nobody registered yields no
/// control, and its place on a page stays empty. The index that a request carries is given per kind.
enum class DisplayKind : uint8_t {
  // Oscillators and the wave library (oscillator/).
  OscWave,          ///< an oscillator's wave display; oscillator 0..2
  UnisonEditor,     ///< an oscillator's unison voices; oscillator 0..2
  UnisonSpread,     ///< where an oscillator's unison voices stand in the stereo field; oscillator 0..2
  WavePopup,        ///< the pop-up where a wave is drawn by hand; 0
  WaveBrowser,      ///< the wavetable library's browser; oscillator 0..2 it loads into
  NoiseSampleSlot,  ///< the noise generator's sample slot; 0
  SubWaveBox,       ///< an oscillator's sub-oscillator wave; oscillator 0..2
  OscSourceSwitch,  ///< the "WT" | "SAMPLE" switch of an oscillator's GRANULAR tab; oscillator 0..2
  OscSourceLamp,    ///< the "SAMPLE" lamp beside an oscillator; oscillator 0..2
  OscEqFrame,       ///< the outline behind an oscillator's EQ faders; oscillator 0..2

  // The wavetable editor (wavetable/).
  WavetableEditor,  ///< the wavetable editor; oscillator 0..2 it edits

  // Envelopes, LFOs and the other modulation sources (modsources/).
  EnvelopeEditor,   ///< envelope 0..5
  EnvelopeLibrary,  ///< the envelope shape library; envelope 0..5
  LfoDisplay,       ///< the LFO editor; LFO 0..7
  LfoLibrary,       ///< the LFO shape library; LFO 0..7
  LfoTrigger,       ///< an LFO's trigger drop-down; LFO 0..7
  ModSourceMeters,  ///< the meters of the modulation sources; 0
  RandomPanel,      ///< a random source's panel; random source 0..3
  LiveValueStrip,   ///< the strip of an oscillator's live values; oscillator 0..2
  XyPad,            ///< XY pad 0..1

  // Routes and the arpeggiators (routing/, arp/).
  RouteList,         ///< the modulation matrix's list of routes; 0
  RoutingOverview,   ///< the overview of all routes; 0
  RoutingRail,       ///< the routing rail of the VOICE page; 0
  RemapEditor,       ///< the editor of the remap curves; 0
  ChainMap,          ///< the signal chain map; 0
  ArpPatternEditor,  ///< arpeggiator 0..1
  ArpTransport,      ///< arpeggiator 0..1
  XMorphPanel,       ///< the X-Morph controls; set 0..1
  MidiPhraseDrag,    ///< the handle that drags the played phrase out as MIDI; 0

  // Effect displays, meters and analysers (fxdisplays/).
  FilterPopup,         ///< a voice filter's panel; filter 0..2
  FilterResponse,      ///< the response plot of a filter; filter 0..2, 3 for the effect filter
  TripleFilterPopup,   ///< the triple filter's pop-up; 0 a page's fixed panel, 1 the floating window
  EqDisplay,           ///< the EQ's band display; 0
  EffectPreview,       ///< an effect card's small preview; the effect's `FxId`
  DistortionDisplay,   ///< 0
  CompressorDisplay,   ///< 0
  ChakraFigure,        ///< the chakra figure; 0, or 1 for the nine-point figure
  LevelMeter,          ///< a level meter; the effect's `FxId`, or of the output: -1 the MASTER card's, -2 the FX page's
                       ///< lanes, -3 the VOICE page's small bars
  GainReductionMeter,  ///< the effect's `FxId` (compressor, limiter, gate)
  GainReductionTrace,  ///< the compressor's whole reduction with the trace of its last frames; 0
  Scope,               ///< the oscilloscope; 0
  Vectoroscope,        ///< 0
  LissajousPopup,      ///< 0
  QualityMeter,        ///< 0

  // The sampler (sampler/).
  SampleView,       ///< the SAMPLER page's sample view; 0
  GranularDisplay,  ///< 0

  // Zones, pads and instruments (zones/).
  ZoneMatrix,         ///< 0
  ZoneInspector,      ///< 0
  SamplerMiniPanel,   ///< the small sampler panels; panel 0.. as its family numbers them
  PadGrid,            ///< 0
  InstrumentBrowser,  ///< the instrument browser; 0
  OrchestraGrid,      ///< 0
  OrchestraSeating,   ///< 0
  ArticulationCard,   ///< articulation card 0..

  Count
};

inline constexpr int kDisplayKindCount = static_cast<int>(DisplayKind::Count);

}  // namespace editor
