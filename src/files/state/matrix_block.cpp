/*
 * Turns a `MatrixState` into a compact block of bytes and back. The block is a version character,
 * a tag, records in a fixed order and a trailer with more of the arpeggiators. Nothing marks where
 * a record begins, so writing and reading must go through the same fields in the same order.
 * Reading fills a copy of the current state and passes over the records that the block's version
 * lacks, so those parts keep their current values. The copy is handed out only if the records
 * before the trailer were read without failure.
 */
#include "files/state/matrix_block.h"

#include "files/state/arp_records.h"
#include "files/state/modulation_records.h"
#include "files/state/state_trailer.h"

using namespace stored;

namespace {

// The version is stored as a character counted from '1': version 0 is '1' (49) and version 20 is
// 'E' (69).
constexpr char kFirstVersionCharacter = '1';
constexpr std::string_view kTagAfterVersion = "XAU";

/// The first version with each record.
enum Version {
  kSecondArp = 1,
  kEnvLabels = 2,
  kRouteDepth = 3,
  kRouteSwitch = 4,
  kAllRemapCurves = 5,
  kRetiredList = 6,
  kLfoTables = 7,
  kLfoTableMask = 8,
  kTuning = 12,
  kStepSeqs = 13,
  kLfoNodes = 14,
  kAllScaleDegrees = 15,
  kMacroNames = 16,
  // Written into new blocks, and the highest that is accepted. A new record needs a higher number
  // here and a test for it when reading.
  kNewest = 20,
};

/// One part of each LFO's shape, left out where it is that of a new LFO.
template <class Part, class Write>
void WriteLfoParts(ByteWriter& out, const MatrixState& matrix, Part LfoUserShape::*part, Write write) {
  out.Write<u16>(kSavedLfos);
  // Which parts follow is known only after the loop, so a zero mask holds the place and is patched
  // as parts are written. Shapes on the LFOs 0 and 3 give 1 + 8 = 9. Eight LFOs just fill the
  // byte.
  const std::size_t maskAt = out.Size();
  u8 mask = 0;
  out.Write<u8>(mask);
  for (int lfo = 0; lfo < kSavedLfos; ++lfo) {
    if (matrix.lfoShapes[lfo].*part == Part{}) continue;
    write(out, matrix.lfoShapes[lfo].*part);
    out.Patch<u8>(maskAt, mask |= 1 << lfo);
  }
}

// A part that the record leaves out is set to that of a new LFO, not left as the current state has
// it, since leaving it out is how a default is stored. Without a mask, all LFOs below the count
// have a part.
template <class Part>
void ReadLfoParts(ByteReader& in, MatrixState& matrix, Part LfoUserShape::*part, Part (*read)(ByteReader&),
                  bool hasMask) {
  const int count = ReadCount<u16>(in, kSavedLfos);
  const int mask = hasMask ? in.Read<u8>() : ~0;
  for (int lfo = 0; lfo < kSavedLfos; ++lfo)
    matrix.lfoShapes[lfo].*part = lfo < count && (mask >> lfo & 1) ? read(in) : Part{};
}

void WriteTuning(ByteWriter& out, const TuningState& tuning) {
  out.Write<u8>(tuning.notes.customTuningActive);
  // A tuning that is off takes one byte, and its scale isn't stored.
  if (!tuning.notes.customTuningActive) return;
  out.Write<double>(tuning.notes.tuningBaseHz);
  out.Write<i32>(tuning.notesPerOctave);
  out.Write<i32>(tuning.scaleDegreeCount);
  WriteTuningTables(out, tuning);
}

void ReadTuning(ByteReader& in, TuningState& tuning, int version) {
  tuning.notes.customTuningActive = ReadFlag(in);
  if (!tuning.notes.customTuningActive) return;
  // The base and the counts are taken as they come. `ReadTuningTables` repairs them, so they must
  // be read before it.
  tuning.notes.tuningBaseHz = in.Read<double>();
  tuning.notesPerOctave = in.Read<i32>();
  tuning.scaleDegreeCount = in.Read<i32>();
  ReadTuningTables(in, tuning, version >= kAllScaleDegrees);
}

void ReadRoutesAndCurves(ByteReader& in, MatrixState& matrix, int version) {
  // Versions 0 to 2 hold routes up to the shape, version 3 adds the depth, and version 4 the
  // switch.
  const RouteLayout early = version >= kRouteDepth ? RouteLayout::Depth : RouteLayout::Shape;
  matrix.routes = ReadRoutes(in, version >= kRouteSwitch ? RouteLayout::Switch : early);
  for (int env = 0; env < kSavedEnvelopes; ++env) {
    ReadEnvHeader(in, matrix, env);
    ReadEnvLoop(in, matrix.envShapes[env]);
    ReadEnvNodes(in, matrix.envShapes[env]);
  }
  // The labels came later, so they follow all envelopes in a record of their own rather than
  // standing with their nodes.
  if (version >= kEnvLabels) ReadEnvLabels(in, matrix.envShapes);
  ReadOscUnisonCurves(in, matrix.oscUnison);
  matrix.drawn.samplerUnison = ReadSamplerUnisonCurve(in);
  matrix.drawn.remapCurves = ReadRemapCurves(in, version >= kAllRemapCurves ? kNumRemapCurves : kEarlyRemapCurves);
}

void ReadSequences(ByteReader& in, MatrixState& matrix, int version) {
  // Version 0 has one arpeggiator, and the second then stays as in `current`.
  for (int arp = 0; arp < (version >= kSecondArp ? kNumArps : 1); ++arp) {
    ArpPatternBank& bank = matrix.arps[arp];
    // The bank is still a copy of the current one, and the record below fills the pattern of slot
    // 0 only, so the reset must come first.
    bank.Reset();
    ReadCompactPattern(in, bank.slots[0].pattern);
  }
  matrix.fxOrder = ReadFxOrder(in);
  if (version >= kRetiredList) SkipRetiredList(in);
  // Version 7 stored the tables of all LFOs without a mask.
  if (version >= kLfoTables) ReadLfoParts(in, matrix, &LfoUserShape::table, ReadShapeFrame, version >= kLfoTableMask);
  if (version >= kTuning) ReadTuning(in, matrix.drawn.tuning, version);
  if (version >= kStepSeqs) ReadLfoParts(in, matrix, &LfoUserShape::steps, ReadStepSeqRecord, true);
  if (version >= kLfoNodes)
    for (auto& nodes : matrix.drawn.lfoNodes) nodes = ReadLfoShapeNodes(in);
  if (version >= kMacroNames) ReadMacroNames(in, matrix.drawn);
}

}  // namespace

// The order of the calls is the format: `ReadRoutesAndCurves` and `ReadSequences` must follow it
// step by step.
Bytes WriteMatrixBlock(const MatrixState& matrix) {
  ByteWriter out;
  out.Write<u8>(kFirstVersionCharacter + kNewest);
  out.WriteText(kTagAfterVersion);
  WriteRoutes(out, matrix.routes);
  for (int env = 0; env < kSavedEnvelopes; ++env) {
    WriteEnvHeader(out, matrix, env);
    WriteEnvLoop(out, matrix.envShapes[env]);
    WriteEnvNodes(out, matrix.envShapes[env]);
  }
  WriteEnvLabels(out, matrix.envShapes);
  WriteUnisonCurves(out, matrix.oscUnison);
  WriteUnisonCurves(out, {&matrix.drawn.samplerUnison, 1});
  WriteRemapCurves(out, matrix.drawn.remapCurves);
  for (const ArpPatternBank& bank : matrix.arps) WriteCompactPattern(out, bank.slots[0].pattern);
  WriteFxOrder(out, matrix.fxOrder);
  // Versions from 6 on have this list, so it must keep its place even though it is empty.
  WriteRetiredList(out);
  WriteLfoParts(out, matrix, &LfoUserShape::table,
                [](ByteWriter& to, const LfoTable& table) { to.WriteArray<float>(table); });
  WriteTuning(out, matrix.drawn.tuning);
  WriteLfoParts(out, matrix, &LfoUserShape::steps, WriteStepSeqRecord);
  for (const auto& nodes : matrix.drawn.lfoNodes) PackLfoNodes(out, nodes);
  WriteMacroNames(out, matrix.drawn);
  // Must stay last, because reading hands everything that is left to the trailer.
  WriteStateTrailer(out, matrix.arps);
  return out.Take();
}

Result<std::unique_ptr<MatrixState>> ReadMatrixBlock(ByteSpan block, const MatrixState& current) {
  ByteReader in(block);
  // The subtraction is done in `int`, so a byte below '1' gives a negative version, which is
  // refused.
  const int version = in.Read<u8>() - kFirstVersionCharacter;
  if (version < 0 || version > kNewest || !in.Accept(kTagAfterVersion)) return Error{"not a matrix of a known version"};
  auto matrix = std::make_unique<MatrixState>(current);
  ReadRoutesAndCurves(in, *matrix, version);
  ReadSequences(in, *matrix, version);
  // Checked before the trailer, whose content doesn't decide whether the block counts as read.
  if (!in.Ok()) return Error{"the matrix is damaged or cut short"};
  ReadStateTrailer(in.Rest(), matrix->arps);
  return matrix;
}
