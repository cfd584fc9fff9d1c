/*
 * Works out from parameter values which oscillators sound and how they modulate each other.
 * ComputeOscLinks settles on, audible and the ring pairs once, then repeats sync, frequency
 * modulation and use, because these depend on one another. Signature packs the result into a
 * number for change checks, and OscLinkText words it for one oscillator.
 */
#include "editor/oscillator/osc_links.h"

#include "model/params/param_families.h"

namespace editor {
namespace {

constexpr auto kNoParamId = static_cast<ParamId>(-1);

/// Row: the modulating oscillator; column: the modulated one.
constexpr ParamId kFmAmounts[3][3] = {
    {kNoParamId, kFmDepth, kFm1To3}, {kFm2To1, kNoParamId, kFm2To3}, {kFm3To1, kFm3To2, kNoParamId}};
constexpr ParamId kRingAmounts[3][3] = {
    {kNoParamId, kRingMod, kRm1x3}, {kRingMod, kNoParamId, kRm2x3}, {kRm1x3, kRm2x3, kNoParamId}};
constexpr ParamId kSyncs[3] = {kNoParamId, kOsc2SyncToOsc1, kOsc3SyncToOsc1};

}  // namespace

uint32_t OscLinks::Signature() const {
  uint32_t sig = sync ? 1 : 0;
  for (int i = 0; i < 3; ++i) {
    const uint32_t flags = (on[i] ? 1u : 0u) | (audible[i] ? 2u : 0u) | (used[i] ? 4u : 0u);
    // Each oscillator adds nine bits below the earlier ones, 28 in all with sync, so nothing
    // overlaps or leaves the 32 bits, and different links give different signatures.
    sig = ((((uint32_t{rm[i]} << 3) | fm[i]) << 3) | flags) ^ (sig << 9);
  }
  return sig;
}

OscLinks ComputeOscLinks(const std::function<double(ParamId)>& value, const std::function<bool(ParamId)>& active) {
  OscLinks links;
  for (int i = 0; i < 3; ++i) {
    links.on[i] = value(kOscIds.on[i]) > 0.5;
    links.audible[i] = links.on[i] && active(kOscIds.level[i]);
  }
  // The table is symmetric, so both partners of a pair get their bit. A pair counts even if
  // neither is audible, as long as both are on.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j && links.on[i] && links.on[j] && active(kRingAmounts[i][j])) links.rm[i] |= uint8_t(1u << j);
  links.used = links.audible;
  // A modulator of a modulator is used too: three rounds reach through the longest chain.
  for (int round = 0; round < 3; ++round) {
    links.sync = false;
    for (int i = 1; i < 3; ++i)
      if (links.on[0] && links.used[i] && value(kSyncs[i]) > 0.5) links.sync = true;
    // Reads use as the round before left it: with 3 modulating 2, 2 modulating 1 and only 1
    // audible, the first round makes 2 used and the second 3.
    for (int i = 0; i < 3; ++i) {
      links.fm[i] = 0;
      for (int j = 0; j < 3; ++j)
        if (i != j && links.on[i] && links.used[j] && active(kFmAmounts[i][j])) links.fm[i] |= uint8_t(1u << j);
    }
    for (int i = 0; i < 3; ++i)
      links.used[i] = links.audible[i] || links.rm[i] || links.fm[i] || (i == 0 && links.sync);
  }
  return links;
}

std::string OscLinkText(const OscLinks& links, int osc) {
  const auto numbers = [](uint8_t bits) {
    std::string text;
    for (int j = 0; j < 3; ++j)
      if (bits & (1u << j)) text += (text.empty() ? "" : ",") + std::to_string(j + 1);
    return text;
  };
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (!part.empty()) text += (text.empty() ? "" : "  ") + part;
  };
  if (links.fm[osc]) add("FM>" + numbers(links.fm[osc]));
  if (links.rm[osc]) add("RMx" + numbers(links.rm[osc]));
  if (osc == 0 && links.sync) add("SYNC");
  return text;
}

}  // namespace editor
