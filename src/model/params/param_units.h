#pragma once

#include <cstdint>

#include "model/params/param_ids.h"

/// The unit of the instrument that a parameter belongs to, where the editor groups parameters by unit: the simple view
/// gathers a unit's modulated parameters in its section.
enum class ParamUnit : uint8_t {
  None,
  Osc1,
  Osc2,
  Osc3,
  Sampler,
  Filter1,
  Filter2,
  Filter3,
  Reverb,
  Delay,
  Chorus,
  Flanger,
  Phaser,
  Distortion,
  Bitcrusher,
  RingMod,
  Compressor,
  GranularFx,
  Tremolo,
  AutoWah,
  Eq,
};

/// `ParamUnit::None` for a parameter of the whole voice, or for no parameter.
ParamUnit UnitOfParam(int param);
/// The first oscillator's unit and those after it, by the oscillator's number from 0.
constexpr ParamUnit OscUnit(int osc) { return static_cast<ParamUnit>(static_cast<int>(ParamUnit::Osc1) + osc); }
constexpr ParamUnit FilterUnit(int filter) {
  return static_cast<ParamUnit>(static_cast<int>(ParamUnit::Filter1) + filter);
}
