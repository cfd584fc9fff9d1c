#pragma once

#include "files/state/matrix_state.h"
#include "files/state/state_fields.h"

/// The records that the state chunk, the matrix block and shape files have in common.
namespace stored {

/// How much of a route an older layout holds.
enum class RouteLayout { Amount, Shape, Depth, Switch };

void WriteRoutes(ByteWriter& out, const std::vector<ModRoute>& routes);
std::vector<ModRoute> ReadRoutes(ByteReader& in, RouteLayout layout);

void WriteFxOrder(ByteWriter& out, const FxOrder& order);
/// Effects that came later than the `storedIds` follow them.
FxOrder ReadFxOrder(ByteReader& in, int storedIds = kNumFx);

void WriteUnisonCurves(ByteWriter& out, std::span<const UnisonCurve> curves);
void ReadOscUnisonCurves(ByteReader& in, std::span<UnisonCurve> curves);
UnisonCurve ReadSamplerUnisonCurve(ByteReader& in);

// The four parts of a drawn envelope, which the layouts arrange differently.
void WriteEnvHeader(ByteWriter& out, const MatrixState& matrix, int env);
void ReadEnvHeader(ByteReader& in, MatrixState& matrix, int env);
void WriteEnvLoop(ByteWriter& out, const MultiPointEnvData& shape);
void ReadEnvLoop(ByteReader& in, MultiPointEnvData& shape);
void WriteEnvNodes(ByteWriter& out, const MultiPointEnvData& shape);
void ReadEnvNodes(ByteReader& in, MultiPointEnvData& shape);
void WriteEnvLabels(ByteWriter& out, std::span<const MultiPointEnvData> shapes);
void ReadEnvLabels(ByteReader& in, std::span<MultiPointEnvData> shapes);

inline constexpr int kEarlyRemapCurves = 4;
void WriteRemapCurves(ByteWriter& out, const RemapCurves& curves);
RemapCurves ReadRemapCurves(ByteReader& in, int storedCurves);

LfoTable ReadShapeFrame(ByteReader& in);
void WriteStepSeqRecord(ByteWriter& out, const kvnode::StepSeq& seq);
kvnode::StepSeq ReadStepSeqRecord(ByteReader& in);
void PackLfoNodes(ByteWriter& out, const std::vector<kvlfo::Node>& nodes);
/// None, or at least two.
std::vector<kvlfo::Node> ReadLfoShapeNodes(ByteReader& in);

/// The notes, the degrees and the name of a tuning. Reading also repairs the base and the counts read before.
void WriteTuningTables(ByteWriter& out, const TuningState& tuning);
void ReadTuningTables(ByteReader& in, TuningState& tuning, bool allDegrees);

void WriteMacroNames(ByteWriter& out, const DrawnSources& drawn);
void ReadMacroNames(ByteReader& in, DrawnSources& drawn);

/// A list that is no longer used, and always written empty.
void WriteRetiredList(ByteWriter& out);
void SkipRetiredList(ByteReader& in);

}  // namespace stored
