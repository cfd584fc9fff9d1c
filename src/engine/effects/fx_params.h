#pragma once

#include <array>

#include "engine/effects/drive/drive_settings.h"
#include "engine/effects/dynamics/dynamics_settings.h"
#include "engine/effects/equalizer/eq_settings.h"
#include "engine/effects/filter/filter_fx_settings.h"
#include "engine/effects/modulation/modulation_fx_settings.h"
#include "engine/effects/space/space_settings.h"
#include "model/effects/fx_id.h"

namespace kvnode {

/// How an effect fades in after the start of a phrase. With both times at 0 it is always in.
struct OnsetSettings {
  float delayMs = 0;
  float attackMs = 0;
  float curve = 0;  ///< -1 (slow start) .. 1 (fast start)
};

/// The settings of every effect, modulation included. The mapping writes it once per sub-block and all racks read it,
/// both on the audio thread. Every `mix` is 0..1. Switching an effect off is not a setting: its slot is bypassed.
struct FxParams {
  EqSettings eq;
  DistortionSettings distortion;
  CompressorSettings compressor;
  ChorusSettings chorus;
  DelaySettings delay;
  ReverbSettings reverb;
  FlangerSettings flanger;
  PhaserSettings phaser;
  RotarySettings rotary;
  TremoloSettings tremolo;
  BitcrusherSettings bitcrusher;
  RingModSettings ringMod;
  GranularFxSettings granular;
  LimiterSettings limiter;
  StereoToolSettings stereoTool;
  TransientSettings transient;
  AutoWahSettings autoWah;
  GateSettings gate;
  FilterFxSettings filter;

  float vintageJitter = 0;                   ///< 0..1: the wander of the chorus, flanger and phaser rates.
  float binauralHz = 0;                      ///< The shift of the master's right channel; 0 is off.
  bool binauralOn = false;                   ///< Keeps the shifter in while modulation takes the shift through 0.
  std::array<OnsetSettings, kNumFx> onsets;  ///< By FxIndex.
};

}  // namespace kvnode
