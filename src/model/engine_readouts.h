#pragma once

#include <array>
#include <cstdint>

#include "base/relaxed.h"
#include "model/routes/mod_dest_id.h"
#include "model/routes/mod_sources.h"
#include "model/sampler/sampler_readouts.h"

/// What the routes do to one destination, in fractions of its knob's travel. All 0 without a route.
struct ModDestReadout {
  Relaxed<float> offset;
  Relaxed<float> range;      ///< The depth of all its routes together.
  Relaxed<float> low, high;  ///< The signed extents of the offset.
};

struct LfoReadout {
  Relaxed<float> output;
  Relaxed<float> delayFadeGain{1};
  Relaxed<float> phase;       ///< Where the shape is being read, 0..1.
  Relaxed<float> rateHz;      ///< With tempo sync and modulation.
  Relaxed<float> startPhase;  ///< With modulation.
  Relaxed<bool> locked;       ///< To the song position.
  Relaxed<bool> inUse;
};

struct EnvDisplayRecord {
  static constexpr int kIdle = -1;
  static constexpr int kShapeRunning = 1;

  /// 0 delay, 1 attack, 2 hold, 3 decay, 4 sustain, 5 release. A drawn shape is either running or idle.
  Relaxed<int> stage{kIdle};
  Relaxed<float> position;  ///< 0..1 within the stage, or within the whole of a drawn shape.
  Relaxed<float> level;
  Relaxed<float> timeScale{1};  ///< What key tracking multiplies its times by.
};

/// One of the voices' filters as the newest note plays it, for the editor's curve. Updated while the engine renders.
struct FilterReadout {
  Relaxed<float> cutoffHz{1000};  ///< 20 to 20000, with key tracking, modulation and envelopes.
  Relaxed<float> q{0.707f};       ///< 0 to 25.
};

struct RandomReadout {
  Relaxed<bool> inUse;
  std::array<Relaxed<float>, 16> history;  ///< A ring of the latest values, -1..1.
  Relaxed<int> historyCount;               ///< The next value goes to this place, modulo the ring's length.
};

/// What the engine shows the editor. The audio thread writes it once per sub-block and any thread may read it.
struct EngineReadouts {
  std::array<ModDestReadout, kNumModDests> destinations;   ///< By Index(ModDestId).
  std::array<Relaxed<float>, kNumModSources> sourceMeter;  ///< By Index(ModSourceId).
  std::array<LfoReadout, kLfoSources.size()> lfos;
  std::array<EnvDisplayRecord, kEnvelopeSources.size()> envelopes;
  std::array<RandomReadout, 4> random;
  Relaxed<int> polyRouteCount;  ///< Active routes that each voice evaluates for itself.

  Relaxed<int> playedVoices;    ///< Without the drone and the tone pads.
  Relaxed<int> soundingVoices;  ///< With them.
  Relaxed<int> polyphony{32};
  Relaxed<int> heldNoteCount;
  /// Hz; 0 before the first note. The filter's curve marks it. No control reads out the pitch being played as a
  /// note name and cents, so nothing more of it is worked out for the editor.
  Relaxed<float> lastNoteFrequency;
  Relaxed<float> highestSoundingPitch{-1};  ///< On the MIDI note scale; -1 while no voice sounds.
  Relaxed<int> filterOversampling{2};
  /// Of the host, as the engine was prepared. Until then the rate that the editor assumes wherever it has no engine.
  Relaxed<float> sampleRate{48000};
  std::array<FilterReadout, 3> filters;  ///< F1 to F3.

  Relaxed<float> tempoBpm{120};
  Relaxed<float> beatsPerBar{4};

  /// For each oscillator and the mini sampler: the first of them that has the same effects, or -1 for no effects.
  std::array<Relaxed<int>, 4> busOwner{-1, -1, -1, -1};
  kvnode::SamplerReadouts sampler;
  Relaxed<bool> active;                  ///< Something sounds: a voice, the sampler, the audio input or a tail.
  Relaxed<bool> tailActive;              ///< The output was loud within the last quarter second.
  Relaxed<uint64_t> renderedBlockCount;  ///< Stands still while the engine sleeps or the host sends no audio.
  /// Times that a voice group was late: its helper thread had not finished the new chunk in time.
  Relaxed<uint64_t> lateVoiceGroups;
  /// The chunks that late voice groups sat out, each group counted apart: its last chunk sounded again in their place.
  Relaxed<uint64_t> lateVoiceChunks;
  /// The starts of notes that could sound nothing, which their voice groups rendered in later chunks.
  Relaxed<uint64_t> owedVoiceStarts;
};
