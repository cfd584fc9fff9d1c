#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/effects/fx_id.h"
#include "model/params/param_ids.h"

/// The parameters that decide where one effect sounds.
struct FxSendInfo {
  FxId id;
  std::string_view title;
  ParamId onSwitch;
  ParamId masterSwitch;               ///< On: the effect sits on the master bus and its sends are ignored.
  std::optional<ParamId> onsetDelay;  ///< The onset's attack and curve are the next two parameters.
  std::array<ParamId, 3> oscSends;
  ParamId miniSend;
  ParamId samplerSend;
};

/// Every effect that sources can be sent to. The limiter and the stereo tool exist only on the master bus.
// clang-format off
inline constexpr std::array<FxSendInfo, 16> kFxSends = {{
    {FxId::Eq, "Equalizer", kFxEqOn, kMasterToEq, std::nullopt,
     {kOsc1ToEq, kOsc2ToEq, kOsc3ToEq}, kMiniToFxEq, kSampToEq},
    {FxId::Distortion, "Distortion", kFxDistortionOn, kMasterToDist, std::nullopt,
     {kOsc1ToDist, kOsc2ToDist, kOsc3ToDist}, kMiniToFxDistortion, kSampToDist},
    {FxId::Compressor, "Compressor", kFxCompressorOn, kMasterToComp, std::nullopt,
     {kOsc1ToComp, kOsc2ToComp, kOsc3ToComp}, kMiniToFxCompressor, kSampToComp},
    {FxId::Chorus, "Chorus", kFxChorusOn, kMasterToChorus, kChorusOnsetDelay,
     {kOsc1ToChorus, kOsc2ToChorus, kOsc3ToChorus}, kMiniToFxChorus, kSampToChorus},
    {FxId::Delay, "Delay", kFxDelayOn, kMasterToDelay, kDelayOnsetDelay,
     {kOsc1ToDelay, kOsc2ToDelay, kOsc3ToDelay}, kMiniToFxDelay, kSampToDelay},
    {FxId::Reverb, "Reverb", kFxReverbOn, kMasterToReverb, kReverbOnsetDelay,
     {kOsc1ToReverb, kOsc2ToReverb, kOsc3ToReverb}, kMiniToFxReverb, kSampToReverb},
    {FxId::Flanger, "Flanger", kFxFlangerOn, kMasterToFlanger, kFlangerOnsetDelay,
     {kOsc1ToFlanger, kOsc2ToFlanger, kOsc3ToFlanger}, kMiniToFxFlanger, kSampToFlanger},
    {FxId::Phaser, "Phaser", kFxPhaserOn, kMasterToPhaser, kPhaserOnsetDelay,
     {kOsc1ToPhaser, kOsc2ToPhaser, kOsc3ToPhaser}, kMiniToFxPhaser, kSampToPhaser},
    {FxId::Tremolo, "Tremolo / Auto-Pan", kFxTremoloOn, kMasterToTrem, kTremoloOnsetDelay,
     {kOsc1ToTrem, kOsc2ToTrem, kOsc3ToTrem}, kMiniToFxTremolo, kSampToTrem},
    {FxId::Bitcrusher, "Bitcrusher", kFxBitcrusherOn, kMasterToBitcrush, kBitcrusherOnsetDelay,
     {kOsc1ToBitcrush, kOsc2ToBitcrush, kOsc3ToBitcrush}, kMiniToFxBitcrush, kSampToBitcrush},
    {FxId::RingMod, "Ring Modulator", kFxRingModOn, kMasterToRingMod, kRingModOnsetDelay,
     {kOsc1ToRingMod, kOsc2ToRingMod, kOsc3ToRingMod}, kMiniToFxRingMod, kSampToRingMod},
    {FxId::Granular, "Granular", kFxGranularOn, kMasterToGran, kGranularOnsetDelay,
     {kOsc1ToGran, kOsc2ToGran, kOsc3ToGran}, kMiniToFxGranular, kSampToGran},
    {FxId::Transient, "Transient Shaper", kFxTransientOn, kMasterToTransient, std::nullopt,
     {kOsc1ToTransient, kOsc2ToTransient, kOsc3ToTransient}, kMiniToFxTransient, kSampToTransient},
    {FxId::AutoWah, "Auto Wah", kFxAutoWahOn, kMasterToWah, std::nullopt,
     {kOsc1ToWah, kOsc2ToWah, kOsc3ToWah}, kMiniToFxAutoWah, kSampToWah},
    {FxId::Gate, "Gate", kFxGateOn, kMasterToGate, std::nullopt,
     {kOsc1ToGate, kOsc2ToGate, kOsc3ToGate}, kMiniToFxGate, kSampToGate},
    {FxId::Filter, "Filter", kFxFilterOn, kMasterToFilterFx, std::nullopt,
     {kOsc1ToFilterFx, kOsc2ToFilterFx, kOsc3ToFilterFx}, kMiniToFxFilter, kSampToFilterFx},
}};
// clang-format on

/// The arpeggiator is offered beside the effects as a target of sends; the mini oscillator has no send to it.
inline constexpr std::string_view kArpSendTitle = "Arpeggiator";
inline constexpr std::array<ParamId, 3> kArpOscSends = {kOsc1ToArp, kOsc2ToArp, kOsc3ToArp};
inline constexpr ParamId kArpSamplerSend = kSampToArp;

/// The row of an effect; null for those without sends.
constexpr const FxSendInfo* FindFxSends(FxId id) {
  for (const FxSendInfo& row : kFxSends)
    if (row.id == id) return &row;
  return nullptr;
}

/// The effect that a send switch feeds; nothing for any other parameter.
constexpr std::optional<FxId> FxForSendParam(ParamId param) {
  for (const FxSendInfo& row : kFxSends) {
    for (ParamId send : {row.oscSends[0], row.oscSends[1], row.oscSends[2], row.miniSend, row.samplerSend})
      if (send == param) return row.id;
  }
  return std::nullopt;
}
