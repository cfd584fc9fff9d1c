/*
 * Describes the level-control section: a compressor with optional bands, a limiter, a transient
 * shaper and a gate. DefineDynamicsParams hands the same table to one helper after another, and
 * none depends on a result of the one before. The units are not uniform across the section: some
 * amounts run from 0 to 1 and others from 0 to 100, so code that reads a value has to know which
 * helper described it. The band settings compute their ids from the first band's id and therefore
 * rely on how the ids are laid out.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

void DefineCompressor(TableBuilder& table) {
  table.Add(kSacredComp, "Sacred Comp", Amount(0));
  table.Add(kCompThreshold, "Comp Threshold", Decibels(-18, -80, 0));
  // The value is a position in this list, not the ratio itself, and the list is not sorted: 4:1 is
  // 0, 20:1 is 4 and 2:1 is 13. Sorting it would change what stored values mean. The per-band
  // ratios further down are plain numbers from 1 to 20 instead.
  table.Add(kCompRatio, "Comp Ratio",
            Choice({"4:1", "3:1", "6:1", "9:1", "20:1", "1:1", "1.07:1", "1.14:1", "1.23:1", "1.33:1", "1.45:1",
                    "1.6:1", "1.78:1", "2:1", "2.3:1", "2.7:1", "5:1", "8:1", "13:1"}));
  table.Add(kCompAttack, "Comp Attack", Time(21, 0.1, 200, 0.01));
  table.Add(kCompRelease, "Comp Release", Time(89, 1, 2000, 0.1));
  table.Add(kCompKnee, "Comp Knee", Amount(1));
  table.Add(kCompRange, "Comp Range", Decibels(0, -48, 0));
  table.Add(kCompAutoRel, "Comp AutoRel", Choice(OffOn()));
  table.Add(kCompAutoMakeup, "Comp AutoMakeup", Switch(kOn));
  table.Add(kCompMakeup, "Comp Makeup", Decibels(0, -30, 30));
  table.Add(kCompLookahead, "Comp Lookahead", Real(0, 0, 5, 0.01, "ms"));
  table.Add(kCompDetect, "Comp Detect", Choice({"Peak", "RMS", "TPeak", "Power"}));
  table.Add(kCompKey, "Comp Key", Choice({"Internal", "External SC"}));
  table.Add(kCompScHp, "Comp SC HP", Real(0, 0, 500, 1, "Hz", ParamShape::Power2));
  table.Add(kCompMode, "Comp Mode", Choice(StereoModes()));
  table.Add(kCompStereoLink, "Comp StereoLink", FineAmount(1));
  table.Add(kCompTopology, "Comp Topology", Choice({"Downward", "Parallel", "Upward", "Up+Down"}));
  table.Add(kCompUpwardCap, "Comp Upward Cap", Decibels(8, 0, 30));
  table.Add(kCompVintage, "Comp Vintage", Choice({"Clean", "Optical", "FET", "VCA"}));
  table.Add(kCompSacred, "Comp Sacred", Choice({"Free", "Phi", "Phi2", "Pi", "Tesla", "Fib"}));
}

void DefineCompressorBands(TableBuilder& table) {
  table.Add(kCompMultiband, "Comp Multiband", Choice(BandModes()));
  // The low and high crossover ranges share the stretch from 800 to 1500 Hz, so their order is not
  // guaranteed by the limits.
  table.Add(kCompXoverLo, "Comp Xover Lo", Frequency(250, 40, 1500));
  table.Add(kCompXoverHi, "Comp Xover Hi", Frequency(3000, 800, 16000));
  for (const Member& band : table.Members({"Low", "Mid", "High"})) {
    // Gain and State have consecutive ids for the three bands, so the band index is the whole
    // offset. This loop also uses the labels Low and High, where the next one has Lo and Hi, which
    // is why the two are not merged.
    band.Add(kCompLowGain + band.Index(), "Comp # Gain", Decibels(0, -30, 30));
    band.Add(kCompLowState + band.Index(), "Comp # State", Choice({"On", "Mute", "Solo"}));
  }
  for (const Member& band : table.Members({"Lo", "Mid", "Hi"})) {
    // These ids are grouped by band, so the step from one band to the next is measured as the
    // distance between the Lo and Mid thresholds. With a distance of 4, Lo, Mid and Hi would be
    // offset by 0, 4 and 8. Ratio, attack and release reuse the offset, so they must be laid out
    // with the same distance, and Hi must follow Mid at that distance too.
    const int downward = band.Index() * (kCompMidThresh - kCompLoThresh);
    band.Add(kCompLoThresh + downward, "Comp # Thresh", Decibels(-18, -80, 0));
    band.Add(kCompLoRatio + downward, "Comp # Ratio", Real(4, 1, 20, 0.1, ":1"));
    band.Add(kCompLoAtk + downward, "Comp # Atk", Real(10, 0.1, 200, 0.01, "ms", ParamShape::Exponential));
    band.Add(kCompLoRel + downward, "Comp # Rel", Real(100, 1, 2000, 0.1, "ms", ParamShape::Exponential));
    // The upward settings form a separate group of ids with its own distance, so the downward
    // offset cannot be reused for them.
    const int upward = band.Index() * (kCompMidUpThr - kCompLoUpThr);
    band.Add(kCompLoUpThr + upward, "Comp # UpThr", Decibels(-60, -80, 0));
    band.Add(kCompLoUpRatio + upward, "Comp # UpRatio", SignedAmount(0.5));
  }
}

void DefineLimiter(TableBuilder& table) {
  table.Add(kLimMix, "Lim Mix", Amount(0));
  table.Add(kLimCeiling, "Lim Ceiling", Decibels(-0.3, -24, 0));
  table.Add(kLimRelease, "Lim Release", Real(50, 1, 500, 1, "ms"));
  table.Add(kLimLookahead, "Lim Lookahead", Real(2, 0, 10, 0.1, "ms"));
}

void DefineTransientShaper(TableBuilder& table) {
  table.Add(kTransientMix, "Transient Mix", Percent(0));
  table.Add(kTransientAttack, "Transient Attack", Real(0, -100, 100, 0.1, "%"));
  table.Add(kTransientSustain, "Transient Sustain", Real(0, -100, 100, 0.1, "%"));
  table.Add(kTransientSpeed, "Transient Speed", Percent(30));
  table.Add(kTransientOutput, "Transient Output", Decibels(0, -24, 24));
  table.Add(kTransientLink, "Transient Link", Choice({"Stereo", "Dual Mono"}));
}

void DefineGate(TableBuilder& table) {
  table.Add(kGateMix, "Gate Mix", Percent(0));
  table.Add(kGateThreshold, "Gate Threshold", Decibels(-40, -80, 0));
  // The gate range is a positive number of decibels, from 0 to 80, whereas Comp Range runs from
  // -48 up to 0.
  table.Add(kGateRange, "Gate Range", Decibels(60, 0, 80));
  table.Add(kGateAttack, "Gate Attack", Real(0.5, 0.05, 50, 0.05, "ms"));
  table.Add(kGateHold, "Gate Hold", Real(50, 0, 500, 1, "ms"));
  table.Add(kGateRelease, "Gate Release", Real(120, 5, 2000, 1, "ms"));
  table.Add(kGateScHighPass, "Gate SC High Pass", Real(0, 0, 2000, 1, "Hz"));
  table.Add(kGateDetect, "Gate Detect", Choice({"Peak", "RMS"}));
}

}  // namespace

void DefineDynamicsParams(TableBuilder& table) {
  DefineCompressor(table);
  DefineCompressorBands(table);
  DefineLimiter(table);
  DefineTransientShaper(table);
  DefineGate(table);
}

}  // namespace param_table
