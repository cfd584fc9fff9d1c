/*
 * Rebuilds a whole sound from a chunk in four steps: version tag, blocks, parameter footer,
 * trailer. The blocks are found by their order alone, so the read calls must stand in the chunk's
 * order, and `Since` guards those that came with a later version. One ByteReader runs through all
 * blocks and keeps a failure until ReadSavedState asks for it. Where it stops is where the footer
 * is looked for, and where the saved values end is where the trailer starts.
 */
#include "files/state/arp_records.h"
#include "files/state/audio_records.h"
#include "files/state/modulation_records.h"
#include "files/state/param_footer.h"
#include "files/state/saved_state.h"
#include "files/state/state_trailer.h"
#include "files/state/zone_records.h"

using namespace stored;

namespace {

constexpr std::size_t kSmallestChunkBytes = 14340;
constexpr int kEarlyLfos = 4;
constexpr int kFrameBytes = sizeof(LfoTable);
constexpr float kHighestTableHz = 20000;

/// Reads the blocks before the parameters into a new sound, whose defaults stand for those that a version lacks.
class BlockReader {
 public:
  BlockReader(ByteReader& in, StateVersion version, SavedState& state)
      : in_(in), version_(version), state_(state), matrix_(state.matrix) {}

  void ReadAll() {
    ReadFoundations();
    ReadShapesAndPaths();
    ReadZonesAndPatterns();
    ReadAudioAndTexts();
    constexpr int kAbandonedBytes = 24;
    // Only WB holds these bytes, hence the test for equality. Left unread, they would put the
    // footer 24 bytes away, beyond the 16 that its search covers.
    if (version_ == "WB") in_.Skip(kAbandonedBytes);
  }

 private:
  bool Since(StateVersion first) const { return version_ >= first; }
  // Every loop over stored LFOs takes its count from here, so that they agree. Before X1 there are
  // 4, and the shapes after those keep their defaults.
  std::span<LfoUserShape> StoredLfos() {
    return std::span(matrix_.lfoShapes).first(Since("X1") ? kSavedLfos : kEarlyLfos);
  }

  void ReadFoundations() {
    ReadWaveSlots();
    if (Since("WH"))
      for (SavedOscillator& osc : state_.oscs) osc.table = ReadOscTable(in_);
    if (Since("W8")) ReadTuning(matrix_.drawn.tuning);
    if (Since("W9")) matrix_.routes = ReadRoutes(in_, StoredRouteLayout());
    // Frames that are no longer used, but have to be passed: one in WF, three from WG until WT,
    // none from then on.
    if (Since("WF") && !Since("WT")) in_.Skip((Since("WG") ? 3 : 1) * kFrameBytes);
    matrix_.fxOrder = ReadFxOrder(in_, StoredEffects());
    if (Since("WD"))
      state_.details.shortSample = ReadStoredSample(in_, kMaxShortSampleFrames, ChannelCountCheck::Empties);
    if (Since("WE")) state_.sampler.sample = ReadStoredSample(in_, kMaxSamplerSampleFrames);
  }

  void ReadShapesAndPaths() {
    if (Since("WI")) ReadOscUnisonCurves(in_, matrix_.oscUnison);
    for (int env = 0; Since("WJ") && env < kSavedEnvelopes; ++env) {
      ReadEnvHeader(in_, matrix_, env);
      ReadEnvNodes(in_, matrix_.envShapes[env]);
    }
    if (Since("WK")) matrix_.drawn.samplerUnison = ReadSamplerUnisonCurve(in_);
    if (Since("WL")) state_.sampler.instrument = ReadInstrumentChoice(in_, version_);
    if (version_ == "WO") in_.Skip(kNumRemapCurves * sizeof(RemapTable));
    if (Since("WP"))
      matrix_.drawn.remapCurves = ReadRemapCurves(in_, Since("X8") ? kNumRemapCurves : kEarlyRemapCurves);
    if (Since("WQ")) ReadOscSamplePaths();
    if (Since("WR"))
      for (LfoUserShape& shape : StoredLfos()) shape.steps = ReadStepSeqRecord(in_);
    // The loops lie in a block of their own behind the step sequences, so this cannot be merged
    // into the pass over the envelopes above.
    if (Since("WS"))
      for (MultiPointEnvData& shape : matrix_.envShapes) ReadEnvLoop(in_, shape);
    if (Since("WU")) ReadOscSampleLists();
  }

  void ReadZonesAndPatterns() {
    if (Since("WV")) state_.sampler.fileZones = ReadFileZones(in_);
    if (Since("WW")) ReadCompactPattern(in_, matrix_.arps[0].slots[0].pattern);
    if (Since("WX")) ReadCompactPattern(in_, matrix_.arps[1].slots[0].pattern);
    if (Since("WY")) state_.sampler.sampleZones = ReadSampleZones(in_, version_);
    if (Since("WY")) ReadInstrumentZones(in_, state_.sampler, version_);
    if (Since("WZ")) ReadEnvLabels(in_, matrix_.envShapes);
    if (Since("WZ")) ReadSeatingAndSlices(in_, state_.sampler);
  }

  void ReadAudioAndTexts() {
    SoundDetails& details = state_.details;
    if (Since("X2"))
      for (std::vector<float>& table : details.editorTables) table = ReadEditorTable(in_);
    if (Since("X3")) SkipRetiredList(in_);
    if (Since("X4")) state_.noise = ReadNoiseSample(in_, version_);
    if (Since("X9")) ReadNames();
    if (Since("XA"))
      for (SavedOscillator& osc : state_.oscs) osc.waveKey = ReadText<u16>(in_);
    if (Since("XB")) ReadOscSamples(in_, state_.oscs);
    if (Since("XC")) state_.samplerImpulse = ReadImpulse(in_);
    if (Since("XD")) state_.reverbImpulse = ReadImpulse(in_);
    if (Since("XK"))
      for (std::string& name : details.tableNames) name = ReadTextUpTo<u8>(in_, kMaxTableNameBytes);
    if (Since("XM"))
      for (auto& nodes : matrix_.drawn.lfoNodes) nodes = ReadLfoShapeNodes(in_);
    if (Since("XP")) ReadTableFrequencies();
    if (Since("XQ")) details.meta = ReadMeta();
  }

  /// A length that the block cannot have is left where it stands: behind an empty description, the parameters'
  /// footer is then found by its anchor a few bytes on.
  PresetMeta ReadMeta() {
    const std::size_t start = in_.Position();
    // The remaining bytes are counted first, because a read beyond the end would fail the reader
    // and with it the whole sound.
    const u32 length = in_.Remaining() >= sizeof(u32) ? in_.Read<u32>() : 0;
    if (length > kMaxPresetMetaBytes || length > in_.Remaining()) {
      in_.Seek(start);
      return {};
    }
    // ReadBytes passes the whole block even when ReadPresetMeta refuses it, so a damaged
    // description costs only itself.
    return ReadPresetMeta(in_.ReadBytes(length)).value_or(PresetMeta());
  }

  // The newest layout is tested first, since a chunk passes the test for every older one too: X6
  // fails X7, passes X5 and gives Depth.
  RouteLayout StoredRouteLayout() const {
    if (Since("X7")) return RouteLayout::Switch;
    if (Since("X5")) return RouteLayout::Depth;
    return Since("WN") ? RouteLayout::Shape : RouteLayout::Amount;
  }

  // None before WC, 12 from WC, 18 from WF and `kNumFx` from X0. ReadFxOrder is called for every
  // version, so 0 is a normal result.
  int StoredEffects() const {
    if (Since("X0")) return kNumFx;
    if (Since("WF")) return 18;
    return Since("WC") ? 12 : 0;
  }

  void ReadWaveSlots() {
    for (LfoTable& frame : state_.details.oscFirstFrames) frame = ReadShapeFrame(in_);
    for (LfoUserShape& shape : StoredLfos()) shape.table = ReadShapeFrame(in_);
    if (!Since("WH")) return;
    // The stored count includes the first frame, which was read above: 3 means two more frames
    // here. The clamp raises 0 to 1, because 0 - 1 would wrap around to a huge unsigned count.
    for (auto& samples : std::span(state_.details.furtherFrames).first(kSavedOscs + StoredLfos().size()))
      samples = ReadSamples(in_, (std::clamp<u32>(in_.Read<u32>(), 1, kMaxSavedWaveFrames) - 1) * kLfoTableSize);
  }

  void ReadTuning(TuningState& tuning) {
    tuning.notes.customTuningActive = ReadFlag(in_);
    tuning.notesPerOctave = in_.Read<i32>();
    tuning.scaleDegreeCount = in_.Read<i32>();
    tuning.notes.tuningBaseHz = in_.Read<double>();
    ReadTuningTables(in_, tuning, Since("XN"));
  }

  void ReadOscSamplePaths() {
    for (SavedOscillator& osc : state_.oscs)
      if (std::string path = ReadPath(in_); !path.empty()) osc.sampleFiles = {std::move(path)};
  }

  void ReadOscSampleLists() {
    for (SavedOscillator& osc : state_.oscs) {
      // A count above the limit fails the reader and comes back as 0, so the vector is never made
      // larger than `kMaxSamples`.
      std::vector<std::string> files(ReadCount<u32>(in_, OscSampleSet::kMaxSamples));
      for (std::string& file : files) file = ReadPath(in_);
      // A list of none or one leaves the path that ReadOscSamplePaths found, so that block has to
      // be read before this one.
      if (files.size() > 1) osc.sampleFiles = std::move(files);
    }
  }

  void ReadNames() {
    ReadMacroNames(in_, matrix_.drawn);
    // An empty or overlong name leaves the default, "Init", in place.
    if (std::string name = ReadTextUpTo<u16>(in_, kMaxPresetNameBytes); !name.empty())
      state_.details.presetName = std::move(name);
  }

  void ReadTableFrequencies() {
    for (SavedOscillator& osc : state_.oscs) {
      const float hz = in_.Read<float>();
      // Written so that NaN fails the comparison and becomes 0 as well: 440 is kept, while 0.5 and
      // 20000 give 0.
      osc.tableHz = hz >= 1 && hz < kHighestTableHz ? hz : 0;
    }
  }

  ByteReader& in_;
  StateVersion version_;
  SavedState& state_;
  MatrixState& matrix_;
};

}  // namespace

Result<std::unique_ptr<SavedState>> ReadSavedState(ByteSpan chunk) {
  ByteReader in(chunk);
  // Reading the tag also moves `in` to the first block, where BlockReader takes over.
  const auto version = StateVersion::FromTag(in.ReadText(StateVersion::kNewestTag.size()));
  // Refused and reported rather than passed over, because passing over leaves the sound as it was while the host
  // takes the project for restored.
  if (!version || chunk.size() < kSmallestChunkBytes) return Error{"not a saved sound of a known version"};

  auto state = std::make_unique<SavedState>();
  BlockReader(in, *version, *state).ReadAll();
  // Refused whole, because the blocks before a cut with defaults behind them are a sound that nobody saved.
  if (!in.Ok()) return Error{"the saved sound is damaged or cut short"};
  const Result<std::size_t> trailerAt = ReadParamFooter(chunk, in.Position(), *version, state->params);
  if (!trailerAt) return trailerAt.GetError();
  // This has to follow the footer, whose saved count decides where the trailer starts.
  // ReadParamFooter caps that place at the chunk's size, so `subspan` stays in range and is empty
  // when nothing follows the parameters.
  state->sampler.zoneSettings = ReadStateTrailer(chunk.subspan(*trailerAt), state->matrix.arps);
  return state;
}
