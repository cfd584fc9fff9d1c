#include "files/state/param_footer.h"

#include <cmath>

#include "base/number_text.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "platform/debug_output.h"

namespace {

constexpr std::string_view kNewestTag = "PRT3";
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kSearchBytes = 16;
constexpr int kMostParamsFound = 8192;
/// Of a parameter's range.
constexpr double kRangeTolerance = 0.01;
/// More than one wrong value in so many means that these are no parameters.
constexpr int kValuesPerWrongOne = 50;

struct FooterHeader {
  std::size_t valuesAt = 0;
  int count = kNumParams;
  bool newest = false;
  std::int32_t savedCount = kNumParams;  ///< As stored.
  std::ptrdiff_t realignedBy = 0;        ///< Bytes from where the footer should have stood.
};

std::optional<FooterHeader> HeaderAt(ByteSpan chunk, std::size_t position) {
  ByteReader in(chunk);
  in.Seek(position);
  const std::string_view tag = in.ReadText(kNewestTag.size());
  const int count = in.Read<std::int32_t>();
  if (!in.Ok() || (tag != kNewestTag && tag != "PRT2" && tag != "PRTF")) return std::nullopt;
  return FooterHeader{position + kHeaderBytes, count > 0 ? count : kNumParams, tag == kNewestTag, count};
}

/// Some early versions wrote a few bytes more or fewer than their tag says, and the earliest no header at all.
FooterHeader FindHeader(ByteSpan chunk, std::size_t position) {
  if (const auto header = HeaderAt(chunk, position)) return *header;
  for (std::size_t at = position - std::min(position, kSearchBytes); at <= position + kSearchBytes; ++at) {
    auto header = HeaderAt(chunk, at);
    if (!header || header->savedCount < 1 || header->savedCount > kMostParamsFound) continue;
    header->realignedBy = static_cast<std::ptrdiff_t>(at) - static_cast<std::ptrdiff_t>(position);
    return *header;
  }
  return {.valuesAt = position};
}

// Support looks for these lines, word for word, in a user's debugger log.
void ReportFooter(const FooterHeader& header) {
  if (header.realignedBy != 0)
    platform::WriteDebugLine(Format("Ostralune FOOTER-REALIGN: %+d bayt (yerlesim belirsizligi) - cipa ile hizalandi",
                                    static_cast<int>(header.realignedBy)));
  if (header.savedCount != kNumParams)
    platform::WriteDebugLine(
        Format("Ostralune FOOTER-DRIFT: savedNP=%u != NParams=%d \u2014 positional param mis-map riski "
               "(enum count degisti)",
               static_cast<unsigned>(header.savedCount), static_cast<int>(kNumParams)));
}

bool IsPlausible(const ParamInfo& info, double value) {
  const double margin = kRangeTolerance * std::max(1e-9, info.max - info.min);
  return value >= info.min - margin && value <= info.max + margin;
}

void CentreMorphAmounts(SavedParams& params) {
  constexpr int kTypesRestingAtHalf[] = {1, 2, 5, 6, 9, 11};
  constexpr std::pair<ParamId, ParamId> kTypesAndAmounts[] = {
      {kSpecMorph, kOsc1SpecMorphAmt}, {kO2SpecMorph, kOsc2SpecMorphAmt}, {kO3SpecMorph, kOsc3SpecMorphAmt}};
  for (const auto& [type, amount] : kTypesAndAmounts)
    if (std::ranges::count(kTypesRestingAtHalf, params[type]) > 0 && params[amount] < 1e-6) params[amount] = 0.5;
}

/// Without drive the distortion used to be silent, whatever its mix.
void MuteUndrivenDistortion(SavedParams& params) {
  const auto undriven = [&](ParamId drive) { return std::abs(params[drive]) < 0.01; };
  const bool bandsUndriven = undriven(kDistLoDrive) && undriven(kDistMidDrive) && undriven(kDistHiDrive);
  if (params[kDistMbMode] != 0 ? bandsUndriven : undriven(kTeslaDist)) params[kDistMix] = 0;
}

/// "Max Voices" used to be a place in a list.
double VoicesOfChoice(std::span<const double> saved) {
  constexpr double kChoices[] = {4, 8, 16, 32};
  const double choice = std::ssize(saved) > kMaxVoices ? saved[kMaxVoices] : -1;
  return choice >= 0 && choice < 3 ? kChoices[std::lround(choice)] : kChoices[3];
}

void Migrate(SavedParams& params, StateVersion version, bool newestFooter, std::span<const double> saved) {
  params[kArpPlay] = params[kArp2Play] = 0;
  if (version < "XE") params[kO2SpecMorph] = params[kO3SpecMorph] = 0;
  if (version < "XO") CentreMorphAmounts(params);
  if (!newestFooter)
    for (const ParamId mix : kOscIds.granularMix) params[mix] = 1;
  if (version < "XL") MuteUndrivenDistortion(params);
  if (version < "XR") {
    for (int osc = 0; osc < kSavedOscs; ++osc)
      if (params[kOsc1Source + osc] <= 1) params[kOscIds.granularMix[osc]] = 0;
    params[kMaxVoices] = VoicesOfChoice(saved);
  }
}

}  // namespace

void WriteParamFooter(ByteWriter& out, const SavedParams& params) {
  out.WriteText(kNewestTag);
  out.Write<std::uint32_t>(params.size());
  out.WriteArray<double>(params);
}

Result<std::size_t> ReadParamFooter(ByteSpan chunk, std::size_t position, StateVersion version, SavedParams& params) {
  const FooterHeader header = FindHeader(chunk, position);
  ReportFooter(header);
  ByteReader in(chunk);
  in.Seek(header.valuesAt);
  const std::vector<double> saved = in.ReadVector<double>(std::min<int>(header.count, kNumParams));
  if (!in.Ok()) return Error{"the parameters are cut short"};

  int wrong = 0;
  for (int index = 0; index < std::ssize(saved); ++index) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(index));
    wrong += !IsPlausible(info, saved[index]);
    params[index] = std::isfinite(saved[index]) ? info.Constrain(saved[index]) : info.defaultValue;
  }
  if (wrong * kValuesPerWrongOne > std::ssize(saved)) {
    platform::WriteDebugLine(Format("Ostralune: parameter block corrupt: %d / %d values out of range - load rejected",
                                    wrong, static_cast<int>(saved.size())));
    return Error{"parameter block corrupt: " + std::to_string(wrong) + " / " + std::to_string(saved.size()) +
                 " values out of range"};
  }
  Migrate(params, version, header.newest, saved);
  // The trailer is looked for behind as many values as were saved, fewer or more than there are now, so that a
  // sound saved with another parameter count keeps its arpeggiator banks and zone settings.
  return std::min(chunk.size(), header.valuesAt + header.count * sizeof(double));
}
