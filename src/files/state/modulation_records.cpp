/*
 * Writes and reads the single records of modulation: routes, effect order, unison, envelope, remap
 * and LFO shapes, tunings and macro names. The records carry no version, so where layouts differ
 * the caller passes which one it has. Writers cut lists to what the format holds. Readers repair
 * values where they can, by limits, fallbacks or defaults, instead of refusing the record. Each
 * pair must agree on the order and width of its fields, since the next record follows directly.
 */
#include "files/state/modulation_records.h"

#include <numeric>

namespace stored {
namespace {

constexpr std::size_t kMostRoutesRead = 4096;
constexpr float kLongestEnvelopeSeconds = 60;
constexpr std::size_t kMaxMacroNameBytes = 16;
constexpr int kEarlyScaleDegrees = 128;

ModRoute ReadRoute(ByteReader& in, RouteLayout layout) {
  ModRoute route;
  route.source = ModSourceFromIndex(in.Read<u8>());
  route.destination = ModDestFromIndex(in.Read<u16>());
  route.amount = in.Read<float>();
  // Each layout holds all fields of the one before and adds its own at the end, so these tests
  // rely on the order of the enumerators.
  if (layout >= RouteLayout::Shape) {
    route.bipolar = ReadFlag(in);
    route.curve = in.Read<float>();
    route.stereo = ReadFlag(in);
    route.remap = in.Read<std::int8_t>();
  }
  if (layout >= RouteLayout::Depth) {
    route.depthSource = ModSourceFromIndex(in.Read<u8>());
    // Read even when it is not used, to stay in step with the bytes.
    const auto depthAmount = in.Read<float>();
    // Without its source the amount would make an idle route count as active, and use up one of the voices' routes.
    if (route.depthSource != ModSourceId::Off) route.depthAmount = depthAmount;
  }
  if (layout >= RouteLayout::Switch) route.disabled = ReadFlag(in);
  return Checked(route);
}

// Must match what `ReadRoute` takes: 1 + 2 + 4 = 7 bytes, then 1 + 4 + 1 + 1 more make 14, 1 + 4
// more make 19, and the switch makes 20.
constexpr int RouteBytes(RouteLayout layout) {
  if (layout >= RouteLayout::Switch) return 20;
  if (layout >= RouteLayout::Depth) return 19;
  return layout >= RouteLayout::Shape ? 14 : 7;
}

UnisonPoint ReadUnisonPoint(ByteReader& in, float fallbackGain) {
  // Values in braces are read from left to right, so they come in stored order. Passed as
  // arguments of a function they would have no fixed order.
  return {ReadWithin(in, -1, 1), ReadWithin(in, -1, 1), ReadWithin(in, 0, 1, fallbackGain)};
}

/// An entry that is not finite takes its place in equal temperament, counted from `zeroAt`.
void ReadCents(ByteReader& in, std::span<double> cents, int zeroAt) {
  in.ReadArray(cents);
  // With `zeroAt` 60, a damaged entry 69 becomes 900 cents.
  for (int i = 0; i < std::ssize(cents); ++i)
    if (!std::isfinite(cents[i])) cents[i] = (i - zeroAt) * 100;
}

}  // namespace

void WriteRoutes(ByteWriter& out, const std::vector<ModRoute>& routes) {
  // The count must be that of the routes kept, not of all routes.
  const auto kept = AtMost(routes, kMaxModRoutes);
  out.Write<u32>(kept.size());
  for (const ModRoute& route : kept) {
    out.Write<u8>(Index(route.source));
    out.Write<u16>(Index(route.destination));
    out.Write<float>(route.amount);
    out.Write<u8>(route.bipolar);
    out.Write<float>(route.curve);
    out.Write<u8>(route.stereo);
    out.Write<std::int8_t>(route.remap);
    out.Write<u8>(Index(route.depthSource));
    out.Write<float>(route.depthAmount);
    out.Write<u8>(route.disabled);
  }
}

std::vector<ModRoute> ReadRoutes(ByteReader& in, RouteLayout layout) {
  // The size of one route goes along with the limit, so that a list with too high a count can be
  // passed over as a whole.
  std::vector<ModRoute> routes(ReadCountOrSkip<u32>(in, kMostRoutesRead, RouteBytes(layout)));
  for (ModRoute& route : routes) route = ReadRoute(in, layout);
  return routes;
}

void WriteFxOrder(ByteWriter& out, const FxOrder& order) { out.WriteArray<i32>(order.ToIds()); }

FxOrder ReadFxOrder(ByteReader& in, int storedIds) {
  std::array<int, kNumFx> ids;
  // Every effect starts at its own place and the stored ids overwrite the first `storedIds`
  // entries. If two effects came later, the last two entries keep their own ids. `storedIds` must
  // not exceed `kNumFx`.
  std::iota(ids.begin(), ids.end(), 0);
  in.ReadArray(std::span(ids).first(storedIds));
  return FxOrder::FromIds(ids);
}

void WriteUnisonCurves(ByteWriter& out, std::span<const UnisonCurve> curves) {
  for (const UnisonCurve& curve : curves)
    for (const UnisonPoint& point : curve) out.WriteArray<float>(std::array{point.pitch, point.pan, point.gain});
}

void ReadOscUnisonCurves(ByteReader& in, std::span<UnisonCurve> curves) {
  // A damaged gain falls back to full, as in the default curve of the oscillators.
  for (UnisonCurve& curve : curves)
    for (UnisonPoint& point : curve) point = ReadUnisonPoint(in, 1);
}

UnisonCurve ReadSamplerUnisonCurve(ByteReader& in) {
  UnisonCurve curve;
  // Here only the first copy falls back to full gain and the others to silence, which is the
  // sampler's default of a single voice.
  for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = ReadUnisonPoint(in, i == 0 ? 1 : 0);
  return curve;
}

void WriteEnvHeader(ByteWriter& out, const MatrixState& matrix, int env) {
  out.Write<i32>(matrix.envMultiPoint[env]);
  out.Write<i32>(matrix.envShapes[env].count);
  out.Write<i32>(matrix.envShapes[env].sustainIndex);
}

void ReadEnvHeader(ByteReader& in, MatrixState& matrix, int env) {
  // A negative value counts as off here, while `ReadEnvLoop` takes any value but 0 as on.
  matrix.envMultiPoint[env] = in.Read<i32>() > 0;
  matrix.envShapes[env].count = std::clamp(in.Read<i32>(), kMinEnvNodes, kMaxEnvNodes);
  // Held within the node array, so that it can be used as an index.
  matrix.envShapes[env].sustainIndex = std::clamp(in.Read<i32>(), 0, kMaxEnvNodes - 1);
}

void WriteEnvLoop(ByteWriter& out, const MultiPointEnvData& shape) {
  out.WriteArray<i32>(std::array<i32, 3>{shape.loopStart, shape.loopEnd, shape.loopOn});
}

void ReadEnvLoop(ByteReader& in, MultiPointEnvData& shape) {
  shape.loopStart = std::clamp(in.Read<i32>(), 0, kMaxEnvNodes - 1);
  shape.loopEnd = std::clamp(in.Read<i32>(), 0, kMaxEnvNodes - 1);
  shape.loopOn = in.Read<i32>() != 0;
}

void WriteEnvNodes(ByteWriter& out, const MultiPointEnvData& shape) {
  // All nodes are written, not just the first `count`, which gives the record a fixed size.
  for (const EnvNode& node : shape.nodes) out.WriteArray<float>(std::array{node.time, node.level, node.curve});
}

void ReadEnvNodes(ByteReader& in, MultiPointEnvData& shape) {
  for (EnvNode& node : shape.nodes)
    node = {ReadWithin(in, 0, kLongestEnvelopeSeconds), ReadWithin(in, 0, 1), ReadWithin(in, -1, 1)};
}

void WriteEnvLabels(ByteWriter& out, std::span<const MultiPointEnvData> shapes) {
  for (const MultiPointEnvData& shape : shapes)
    for (const EnvNode& node : shape.nodes) out.Write<u8>(static_cast<u8>(node.label));
}

void ReadEnvLabels(ByteReader& in, std::span<MultiPointEnvData> shapes) {
  for (MultiPointEnvData& shape : shapes) {
    for (EnvNode& node : shape.nodes) {
      const auto label = static_cast<EnvStageLabel>(in.Read<u8>());
      // Relies on `R` being the last label. A byte beyond it becomes no label.
      node.label = label <= EnvStageLabel::R ? label : EnvStageLabel::None;
    }
  }
}

void WriteRemapCurves(ByteWriter& out, const RemapCurves& curves) {
  for (const RemapPoints& curve : curves) {
    out.Write<u8>(curve.Points().size());
    for (const CurvePoint& point : curve.Points()) out.WriteArray<float>(std::array{point.x, point.y});
  }
}

RemapCurves ReadRemapCurves(ByteReader& in, int storedCurves) {
  RemapCurves curves;
  // Curves past `storedCurves` keep their default shape.
  for (RemapPoints& curve : std::span(curves).first(storedCurves)) {
    std::vector<CurvePoint> points(std::min<int>(in.Read<u8>(), kMaxRemapPoints));
    for (CurvePoint& point : points) point = {in.Read<float>(), in.Read<float>()};
    curve.Set(points);
  }
  return curves;
}

LfoTable ReadShapeFrame(ByteReader& in) {
  LfoTable frame{};
  in.ReadArray(std::span(frame));
  SilenceNonFinite(frame);
  return frame;
}

void WriteStepSeqRecord(ByteWriter& out, const kvnode::StepSeq& seq) {
  out.Write<i32>(seq.steps);
  out.WriteArray<float>(seq.value);
  for (const auto* lane : {&seq.gate, &seq.glide, &seq.ratchet}) out.WriteBytes(*lane);
}

kvnode::StepSeq ReadStepSeqRecord(ByteReader& in) {
  kvnode::StepSeq seq;
  seq.steps = in.Read<i32>();
  in.ReadArray(std::span(seq.value));
  for (auto* lane : {&seq.gate, &seq.glide, &seq.ratchet}) in.ReadArray(std::span(*lane));
  // The step count and the lanes are read unchecked, so the sequence must pass through here before
  // it is used.
  return SanitizeStepSeq(seq);
}

void PackLfoNodes(ByteWriter& out, const std::vector<kvlfo::Node>& nodes) {
  // A single node makes no segment, so it is stored as an empty list.
  const auto kept = AtMost(nodes, nodes.size() < 2 ? 0 : kvlfo::kMaxNodes);
  out.Write<u8>(kept.size());
  for (const kvlfo::Node& node : kept) {
    out.WriteArray<float>(std::array{node.x, node.y, node.bend});
    out.Write<u8>(static_cast<u8>(node.type));
  }
}

std::vector<kvlfo::Node> ReadLfoShapeNodes(ByteReader& in) {
  // Three floats and the type byte, 13 bytes as `PackLfoNodes` writes them.
  constexpr int kNodeBytes = 3 * sizeof(float) + 1;
  std::vector<kvlfo::Node> nodes(ReadCountOrSkip<u8>(in, kvlfo::kMaxNodes, kNodeBytes));
  float x = 0;
  for (kvlfo::Node& node : nodes) {
    // The previous x is both the lower limit and the fallback, which keeps the nodes in order from
    // left to right. After 0.2 and 0.5, a stored 0.4 lies below the limit of 0.5.
    x = ReadWithin(in, x, 1, x);
    node = {x, ReadWithin(in, -1, 1), ReadWithin(in, -1, 1), static_cast<kvlfo::SegmentType>(in.Read<u8>())};
    if (node.type > kvlfo::SegmentType::Hold) node.type = kvlfo::SegmentType::Smooth;
  }
  if (nodes.size() < 2) nodes.clear();
  return nodes;
}

void WriteTuningTables(ByteWriter& out, const TuningState& tuning) {
  out.WriteArray<double>(tuning.notes.noteCents);
  out.WriteArray<double>(tuning.scaleDegreeCents);
  std::string name(TruncateUtf8(tuning.scaleDescription, kMaxScaleDescriptionBytes));
  // Pads the name with zeros to a fixed length. The text was cut one byte shorter, so at least one
  // zero ends it.
  name.resize(kMaxScaleDescriptionBytes + 1);
  out.WriteText(name);
}

void ReadTuningTables(ByteReader& in, TuningState& tuning, bool allDegrees) {
  constexpr int kMiddleC = 60;
  ReadCents(in, tuning.notes.noteCents, kMiddleC);
  // Early layouts hold 128 degrees. Without this the rest would keep the values of the tuning that
  // was there before.
  tuning.scaleDegreeCents.fill(0);
  ReadCents(in, std::span(tuning.scaleDegreeCents).first(allDegrees ? kMaxScaleDegrees + 1 : kEarlyScaleDegrees), 0);
  const std::string_view name = in.ReadText(kMaxScaleDescriptionBytes + 1);
  // Without a zero `find` gives the largest value, and the minimum then cuts the name at its
  // limit.
  tuning.scaleDescription = name.substr(0, std::min(name.find('\0'), kMaxScaleDescriptionBytes));

  double& baseHz = tuning.notes.tuningBaseHz;
  if (!std::isfinite(baseHz) || baseHz <= 0) baseHz = kMiddleCHz;
  tuning.notesPerOctave = std::clamp(tuning.notesPerOctave, 1, kMaxScaleDegrees);
  tuning.scaleDegreeCount = std::clamp(tuning.scaleDegreeCount, 0, kMaxScaleDegrees);
}

void WriteMacroNames(ByteWriter& out, const DrawnSources& drawn) {
  // Names are cut to 16 bytes in writing, while reading goes by the stored length.
  for (const std::string& name : drawn.macroNames) WriteText<u8>(out, name, kMaxMacroNameBytes);
}

void ReadMacroNames(ByteReader& in, DrawnSources& drawn) {
  for (std::string& name : drawn.macroNames) name = ReadText<u8>(in);
}

void WriteRetiredList(ByteWriter& out) { out.Write<u16>(0); }

void SkipRetiredList(ByteReader& in) {
  constexpr int kBytesAfterName = 16;
  // The test of the reader ends the loop at the first failure, instead of going on for up to 65535
  // entries.
  for (int left = in.Read<u16>(); left > 0 && in.Ok(); --left) {
    in.Skip(1);
    // A longer name than any that was written still gives its length, so the list stays in step.
    in.Skip(in.Read<u8>() + kBytesAfterName);
  }
}

}  // namespace stored
