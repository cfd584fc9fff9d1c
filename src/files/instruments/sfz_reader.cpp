/*
 * Builds an instrument from SFZ text. ReadSfz splits the text into tokens, and SfzReader takes the
 * controllers' first values and the number of samples from them before it reads header by header.
 * Opcodes gather in an SfzRegion that starts as a copy of the enclosing scope, and playable
 * regions go to the builder as zones. The default path and key offsets carry over between sections
 * and affect what follows them, so sections must be read in file order.
 */
#include "files/instruments/sfz_reader.h"

#include <cmath>
#include <set>

#include "base/text.h"
#include "files/instruments/sfz_region.h"

namespace {

using kvnode::Instrument;

/// The headers whose opcodes are inherited, from the outermost to the region.
constexpr std::string_view kScopes[] = {"global", "master", "group", "region"};
constexpr int kRegionScope = std::size(kScopes) - 1;
constexpr int kSilenceFrames = 256;

using Tokens = std::ranges::subrange<std::deque<SfzToken>::const_iterator>;

class SfzReader {
 public:
  explicit SfzReader(const InstrumentSources& sources) : builder_(sources) {}

  Result<LoadedInstrument> Read(Tokens tokens) {
    // Regions take the controllers' first values wherever the file sets them.
    for (const SfzToken& token : tokens)
      if (!token.isHeader && token.name.starts_with("set_")) SetController(SfzOpcode(token));
    builder_.ExpectSamples(CountSamples(tokens));
    // Opcodes before the first header belong to no section and are passed over here.
    for (auto header = std::ranges::find_if(tokens, &SfzToken::isHeader); header != tokens.end();) {
      const auto next = std::ranges::find_if(header + 1, tokens.end(), &SfzToken::isHeader);
      ReadSection(header->name, {header + 1, next});
      if (regions_ > kMostRegions) return Error{"The SFZ file has too many regions."};
      header = next;
    }
    return builder_.Finish();
  }

 private:
  /// The files that the text names, each once; the built-in sounds are none.
  static int CountSamples(Tokens tokens) {
    std::set<std::string_view> names;
    for (const SfzToken& token : tokens)
      if (!token.isHeader && token.name == "sample" && !token.value.starts_with('*')) names.insert(token.value);
    return static_cast<int>(names.size());
  }

  // A section starts from what the next outer scope left in `inherited_`, and its result is stored
  // for its own scope and the inner ones. A new group thus starts from the master, not from the
  // group before it, and a new global replaces what both had left. "control" lies outside the
  // scopes: its opcodes reach the instrument and the reader, and the region they fill is dropped.
  void ReadSection(std::string_view header, Tokens opcodes) {
    if (header == "curve") return ReadCurve(opcodes);
    const int scope = static_cast<int>(std::ranges::find(kScopes, header) - kScopes);
    if (header != "control" && scope > kRegionScope) return;
    SfzRegion region = scope > 0 && scope <= kRegionScope ? inherited_[scope - 1] : SfzRegion();
    for (const SfzToken& token : opcodes) {
      const SfzOpcode opcode(token);
      ApplyToInstrument(opcode);
      if (const std::string unplayable = UnplayableSfzOpcode(opcode); !unplayable.empty())
        builder_.NoteIgnored(unplayable);
      region.Apply(opcode, noteOffset_ + 12 * octaveOffset_);
      if (opcode.pattern == "sample")
        region.sample = opcode.value.starts_with('*') ? opcode.value : defaultPath_ + opcode.value;
    }
    if (scope == kRegionScope) AddRegion(region);
    for (int inner = scope; inner < kRegionScope; ++inner) inherited_[inner] = region;
  }

  void ApplyToInstrument(const SfzOpcode& opcode) {
    Instrument& settings = builder_.Settings();
    const int level = std::clamp(opcode.Whole(), 0, 127);
    if (opcode.pattern == "defaultpath") defaultPath_ = opcode.value;
    if (opcode.pattern == "noteoffset") noteOffset_ = std::clamp(opcode.Whole(), -127, 127);
    if (opcode.pattern == "octaveoffset") octaveOffset_ = std::clamp(opcode.Whole(), -10, 10);
    if (opcode.pattern == "sustaincc") settings.sustainController = level;
    if (opcode.pattern == "sostenutocc") settings.sostenutoController = level;
    // Shifted like the keys in SfzRegion::Apply, so that it still matches the regions' switches.
    if (opcode.pattern == "swdefault" && opcode.Key())
      settings.KeySwitchesOf(0).defaultKey = std::clamp(*opcode.Key() + noteOffset_ + 12 * octaveOffset_, 0, 127);
  }

  void SetController(const SfzOpcode& opcode) {
    Instrument& settings = builder_.Settings();
    if (opcode.LastIndex() >= kvnode::kSamplerControllers) return;
    if (opcode.pattern == "setccN")
      settings.controllerDefaults[opcode.LastIndex()] = std::clamp(opcode.Whole(), 0, 127);
    // 0.5 gives 63.5, which rounds to 64.
    if (opcode.pattern == "sethdccN")
      settings.controllerDefaults[opcode.LastIndex()] = std::lround(127 * std::clamp(opcode.Number(), 0.0f, 1.0f));
  }

  /// The points that are given are joined by straight lines. Curves without an index follow the standard ones.
  void ReadCurve(Tokens opcodes) {
    auto& curves = builder_.Settings().curves;
    int index = static_cast<int>(curves.size());
    std::map<int, float> points = {{0, 0}, {127, 1}};
    for (const SfzToken& token : opcodes) {
      const SfzOpcode opcode(token);
      if (opcode.pattern == "curveindex") index = opcode.Whole();
      if (opcode.pattern == "vN" && opcode.LastIndex() <= 127) points[opcode.LastIndex()] = opcode.Number();
    }
    if (index < 0 || index >= Instrument::kMaxCurves) return;
    curves.resize(std::max<std::size_t>(curves.size(), index + 1));
    kvnode::InstrumentCurve& curve = curves[index].emplace();
    // Keys in the map differ, so the division is not by 0. With v064=0 alone, positions 0 to 64
    // are 0 and position 96 is 32 / 63, about 0.51.
    for (auto from = points.begin(), to = std::next(from); to != points.end(); from = to++) {
      for (int x = from->first; x <= to->first; ++x)
        curve[x] = std::lerp(from->second, to->second, static_cast<float>(x - from->first) / (to->first - from->first));
    }
  }

  void AddRegion(const SfzRegion& region) {
    // Counted before the checks, so a region that gives no zone still uses up an index and counts
    // towards the limit.
    const int index = regions_++;
    if (!region.IsPlayable()) return;
    const bool silent = EqualsIgnoreCase(region.sample, "*silence");
    if (region.sample.starts_with('*') && !silent) return builder_.NoteIgnored("sample=" + ToLower(region.sample));
    if (region.zone.reverse && region.loop == SfzRegion::Loop::On)
      builder_.NoteIgnored("loop_mode with direction=reverse");
    const LoadedSample* sample = silent ? &Silence() : builder_.FindSample(region.sample);
    // Without a sample the region is left out. The controllers' values are complete by now because
    // Read collected them first.
    if (sample) builder_.AddZone(region.MakeZone(*sample, builder_.Settings().controllerDefaults), index);
  }

  /// Made when a region first asks for it, as few files do.
  const LoadedSample& Silence() {
    if (!silence_.block)
      silence_.block = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(kSilenceFrames));
    return silence_;
  }

  InstrumentBuilder builder_;
  std::array<SfzRegion, kRegionScope> inherited_;
  LoadedSample silence_;
  std::string defaultPath_;
  int noteOffset_ = 0, octaveOffset_ = 0, regions_ = 0;
};

}  // namespace

Result<LoadedInstrument> ReadSfz(std::string_view text, const InstrumentSources& sources) {
  // The reader works on iterators into this deque, which must outlive the call to Read.
  const Result<std::deque<SfzToken>> tokens = TokenizeSfz(text, sources.folder);
  if (!tokens) return tokens.GetError();
  return SfzReader(sources).Read(*tokens);
}
