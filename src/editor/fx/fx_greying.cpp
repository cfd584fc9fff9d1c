/*
 * Registers the rules that grey out controls which have no effect under the current settings. Each
 * rule pairs a list of parameters with a test on ParamEdits, and a true result means greyed.
 * RegisterFxGreying is the entry point and runs one helper for each group of effects. The tests
 * compare chooser indices with fixed numbers, so they depend on the item order in the card tables.
 */
#include "editor/links/param_edits.h"
#include "editor/pages/greying.h"

namespace editor {
namespace {

// The small tests are captured by value, so each rule carries its own copies and doesn't refer to
// locals that end with this function.
void RegisterCompressorGreying(GreyingTable& table) {
  const auto autoMakeup = [](const ParamEdits& p) { return p.Index(kCompAutoMakeup) == 1; };
  const auto multiband = [](const ParamEdits& p) { return p.Index(kCompMultiband) == 1; };
  const auto signature = [](const ParamEdits& p) { return p.Index(kCompSacred) != 0; };
  const auto topology = [](const ParamEdits& p) { return p.Index(kCompTopology); };
  constexpr int kUp = 2, kUpDown = 3;
  table.Add({kCompMakeup}, autoMakeup);
  // Rests only when both hold: Auto is chosen and the topology is not Down. With Manual chosen it
  // stays live in every topology.
  table.Add({kCompAutoMakeup}, [=](const ParamEdits& p) { return autoMakeup(p) && topology(p) != 0; });
  table.Add({kCompStereoLink}, [](const ParamEdits& p) { return p.Index(kCompMode) == 1; });
  // Either 3-Band mode or a signature is enough here, but Threshold in the next rule rests in
  // 3-Band mode alone, so it stays live under a signature.
  table.Add({kCompRatio, kCompAttack, kCompRelease}, [=](const ParamEdits& p) { return multiband(p) || signature(p); });
  table.Add({kCompSacred, kCompThreshold}, multiband);
  // In 3-Band mode the signature chooser itself rests, so its value no longer greys Knee.
  table.Add({kCompKnee}, [=](const ParamEdits& p) { return signature(p) && !multiband(p); });
  table.Add({kCompXoverLo,   kCompXoverHi,  kCompLowGain,  kCompMidGain, kCompHighGain, kCompLowState,  kCompMidState,
             kCompHighState, kCompLoThresh, kCompLoRatio,  kCompLoAtk,   kCompLoRel,    kCompMidThresh, kCompMidRatio,
             kCompMidAtk,    kCompMidRel,   kCompHiThresh, kCompHiRatio, kCompHiAtk,    kCompHiRel},
            [=](const ParamEdits& p) { return !multiband(p); });
  table.Add({kCompRange}, [=](const ParamEdits& p) { return topology(p) == kUp; });
  table.Add({kCompUpwardCap}, [=](const ParamEdits& p) { return topology(p) != kUp && topology(p) != kUpDown; });
  table.Add({kCompLoUpThr, kCompLoUpRatio}, [=](const ParamEdits& p) { return topology(p) != kUpDown; });
  // The mid and high bands need Up+Down and 3-Band mode, whereas the low pair above needs only
  // Up+Down. With Up+Down in Single mode, the low pair is live and these four rest.
  table.Add({kCompMidUpThr, kCompMidUpRatio, kCompHiUpThr, kCompHiUpRatio},
            [=](const ParamEdits& p) { return topology(p) != kUpDown || !multiband(p); });
}

void RegisterReverbDelayGreying(GreyingTable& table) {
  const auto reverbHold = [](const ParamEdits& p) { return p.Index(kReverbHold) == 1; };
  const auto delayHold = [](const ParamEdits& p) { return p.Index(kDelayHold) == 1; };
  table.Add({kRevSize, kRevDamp, kRevLowDecay, kRevMidGain, kRevHighDecay, kRevDampLo, kRevShimmer, kRevAlgorithm,
             kReverbMod, kRevModRate, kRevPreDelay, kRevDiffusion, kRevPreLowCut, kRevPreHighCut, kShimmerPitch,
             kRevGate, kRevGateMs, kRevRoom},
            reverbHold);
  // Compares with 0.001 rather than exact zero, so an amount that is only just above zero still
  // counts as off.
  table.Add({kRevGateThr}, [=](const ParamEdits& p) { return reverbHold(p) || p.Plain(kRevGate) <= 0.001; });
  table.Add({kRevDuckThr}, [=](const ParamEdits& p) { return reverbHold(p) || p.Plain(kRevDuck) <= 0.001; });
  table.Add({kDelayDrive, kDelaySacred, kDelayDamp, kDelayFilter}, delayHold);
  table.Add({kDelCrossFb}, [](const ParamEdits& p) { return p.Index(kDelayPingPong) == 1; });
  table.Add({kGranSpawn}, [](const ParamEdits& p) { return p.Plain(kGranDensity) < 0; });
}

void RegisterModulationFxGreying(GreyingTable& table) {
  table.Add({kChorusStereo, kChorusRate, kChorusDepth, kChorusVoices, kChorusSpread, kChoSync},
            [](const ParamEdits& p) { return p.Index(kChorusEnsemble) != 0; });

  // True only in 3-Band mode with a type of its own in all three bands. With Tanh, Fold and Same,
  // the last band still follows the main type, so the main type must stay live.
  const auto bandsSet = [](const ParamEdits& p) {
    return p.Index(kDistMbMode) == 1 && p.Index(kDistLoType) != 0 && p.Index(kDistMidType) != 0 &&
           p.Index(kDistHiType) != 0;
  };
  const auto distSignature = [](const ParamEdits& p) { return p.Index(kDistSacred) != 0; };
  table.Add({kDistType}, [=](const ParamEdits& p) { return distSignature(p) || bandsSet(p); });
  table.Add({kDistSacred}, bandsSet);
  table.Add({kDistBias, kDistTone}, [=](const ParamEdits& p) { return distSignature(p) && !bandsSet(p); });
  table.Add({kTeslaDist}, [](const ParamEdits& p) { return p.Index(kDistMbMode) == 1; });

  constexpr int kTeslaTrack = 5;
  const auto shifter = [](const ParamEdits& p) { return p.Index(kRingShifter) != 0; };
  table.Add({kRingShape, kRingSub, kRingBell}, shifter);
  // While shifting, the signature chooser rests unless it is on Tesla Track. That choice still
  // greys Frequency, so it stays open to change.
  table.Add({kRingSacred}, [=](const ParamEdits& p) { return shifter(p) && p.Index(kRingSacred) != kTeslaTrack; });
  table.Add({kRingFreq}, [](const ParamEdits& p) { return p.Index(kRingSacred) == kTeslaTrack; });
}

// A rate or a time that a tempo division replaces, and the phaser's sweep while its manual position holds it fully.
void RegisterTempoGreying(GreyingTable& table) {
  // Builds a test for one sync parameter. The id is captured by value because the test outlives
  // this call.
  const auto synced = [](ParamId sync) { return [sync](const ParamEdits& p) { return p.Index(sync) != 0; }; };
  table.Add({kChorusRate}, synced(kChoSync));
  table.Add({kFlangerRate}, synced(kFlgSync));
  table.Add({kTremoloRate}, synced(kTremoloSync));
  table.Add({kDelayTime}, synced(kDelaySync));
  constexpr int kRightTimeFree = 6;
  table.Add({kDelayTimeR}, [](const ParamEdits& p) { return p.Index(kDelayRMode) != kRightTimeFree; });
  constexpr double kFullyManual = 0.9999;
  // Rate rests from 0.9999 up. At that value the cast in the next rule still truncates to 0, so
  // shape, stereo phase and sync stay live until 1.
  table.Add({kPhaserRate},
            [=](const ParamEdits& p) { return p.Index(kPhsSync) != 0 || p.Plain(kPhsManual) >= kFullyManual; });
  // The sweep's own settings rest only at the manual position's very end, the whole number 1.
  table.Add({kPhsLfoShape, kPhaserStereo, kPhsSync},
            [](const ParamEdits& p) { return static_cast<int>(p.Plain(kPhsManual)) != 0; });
}

// The Euclidean steps, pulses and rotation shape only the Euclid pattern.
void RegisterArpGreying(GreyingTable& table) {
  constexpr int kEuclidPattern = 1;
  table.Add({kEucSteps, kEucPulses, kEucRotate},
            [](const ParamEdits& p) { return p.Index(kArpPattern) != kEuclidPattern; });
  table.Add({kArp2EucSteps, kArp2EucPulses, kArp2EucRotate},
            [](const ParamEdits& p) { return p.Index(kArp2Pattern) != kEuclidPattern; });
}

}  // namespace

// The groups overlap: kChorusRate gets one rule for tempo sync and another for the ensemble
// presets.
void RegisterFxGreying(GreyingTable& table) {
  RegisterTempoGreying(table);
  RegisterArpGreying(table);
  RegisterCompressorGreying(table);
  RegisterReverbDelayGreying(table);
  RegisterModulationFxGreying(table);
}

}  // namespace editor
