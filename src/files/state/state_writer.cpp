/*
 * Serialises a SavedState into one run of bytes: the newest version tag, four groups of blocks,
 * the parameter footer and the trailer. Every helper appends to the same ByteWriter and nothing
 * records where a block begins, so a reader has to take the blocks in exactly this order. Lists
 * are cut before they are counted, which keeps each count equal to the records behind it.
 */
#include "files/state/arp_records.h"
#include "files/state/audio_records.h"
#include "files/state/modulation_records.h"
#include "files/state/param_footer.h"
#include "files/state/saved_state.h"
#include "files/state/state_trailer.h"
#include "files/state/zone_records.h"

using namespace stored;

// The layout grew at its end, version by version, so the order of the blocks is that of their history.
namespace {

// The first frame of each table goes out ahead of all the further ones, which follow in a loop of
// their own with a count.
void WriteWaveSlots(ByteWriter& out, const SavedState& state) {
  for (const LfoTable& frame : state.details.oscFirstFrames) out.WriteArray<float>(frame);
  for (const LfoUserShape& shape : state.matrix.lfoShapes) out.WriteArray<float>(shape.table);
  for (const std::vector<float>& samples : state.details.furtherFrames) {
    // Integer division drops an incomplete last frame, and the limit leaves room for the first
    // frame, which is stored above. Samples for three and a half frames give 3 here, so 4 is
    // written as the count, followed by three frames. An empty list writes 1 and no samples.
    const std::size_t further = std::min<std::size_t>(samples.size() / kLfoTableSize, kMaxSavedWaveFrames - 1);
    out.Write<u32>(1 + further);
    out.WriteArray<float>(AtMost(samples, further * kLfoTableSize));
  }
}

void WriteTuning(ByteWriter& out, const TuningState& tuning) {
  out.Write<u8>(tuning.notes.customTuningActive);
  out.Write<i32>(tuning.notesPerOctave);
  out.Write<i32>(tuning.scaleDegreeCount);
  out.Write<double>(tuning.notes.tuningBaseHz);
  WriteTuningTables(out, tuning);
}

void WriteFoundations(ByteWriter& out, const SavedState& state) {
  WriteWaveSlots(out, state);
  for (const SavedOscillator& osc : state.oscs) WriteOscTable(out, osc.table);
  WriteTuning(out, state.matrix.drawn.tuning);
  WriteRoutes(out, state.matrix.routes);
  WriteFxOrder(out, state.matrix.fxOrder);
  // Cut to the limit of reading, or it would come back empty.
  WriteStoredSample(out, state.details.shortSample, kMaxShortSampleFrames);
  WriteStoredSample(out, state.sampler.sample, kMaxSamplerSampleFrames);
}

// Envelope headers and nodes alternate, one envelope after the other, while the loops of the same
// envelopes come later in a pass of their own. Merging the two passes would change the layout.
void WriteShapesAndPaths(ByteWriter& out, const SavedState& state) {
  const MatrixState& matrix = state.matrix;
  WriteUnisonCurves(out, matrix.oscUnison);
  for (int env = 0; env < kSavedEnvelopes; ++env) {
    WriteEnvHeader(out, matrix, env);
    WriteEnvNodes(out, matrix.envShapes[env]);
  }
  // The sampler has a single curve; passing it as a span of one gives it the same form as those of
  // the oscillators.
  WriteUnisonCurves(out, {&matrix.drawn.samplerUnison, 1});
  WriteInstrumentChoice(out, state.sampler.instrument);
  WriteRemapCurves(out, matrix.drawn.remapCurves);
  // This path is written again at the head of the full list below. Without files an empty path
  // keeps the oscillator's place.
  for (const SavedOscillator& osc : state.oscs) WritePath(out, osc.sampleFiles.empty() ? "" : osc.sampleFiles.front());
  for (const LfoUserShape& shape : matrix.lfoShapes) WriteStepSeqRecord(out, shape.steps);
  for (const MultiPointEnvData& shape : matrix.envShapes) WriteEnvLoop(out, shape);
  for (const SavedOscillator& osc : state.oscs) {
    const auto files = AtMost(osc.sampleFiles, OscSampleSet::kMaxSamples);
    out.Write<u32>(files.size());
    for (const std::string& file : files) WritePath(out, file);
  }
}

void WriteZonesAndPatterns(ByteWriter& out, const SavedState& state) {
  WriteFileZones(out, state.sampler.fileZones);
  // Just the pattern of slot 0 fits this block; the banks as a whole are handed to
  // WriteStateTrailer at the end.
  for (const ArpPatternBank& bank : state.matrix.arps) WriteCompactPattern(out, bank.slots[0].pattern);
  WriteSampleZones(out, state.sampler.sampleZones);
  WriteInstrumentZones(out, state.sampler);
  WriteEnvLabels(out, state.matrix.envShapes);
  WriteSeatingAndSlices(out, state.sampler);
}

void WriteAudioAndTexts(ByteWriter& out, const SavedState& state) {
  const SoundDetails& details = state.details;
  for (const std::vector<float>& table : details.editorTables) WriteEditorTable(out, table);
  WriteRetiredList(out);
  WriteNoiseSample(out, state.noise);
  WriteMacroNames(out, state.matrix.drawn);
  WriteText<u16>(out, details.presetName, kMaxPresetNameBytes);
  // A key that its length cannot hold is left out: cut, it could name another wave.
  for (const SavedOscillator& osc : state.oscs) WriteText<u16>(out, osc.waveKey.size() > 0xFFFF ? "" : osc.waveKey);
  WriteOscSamples(out, state.oscs);
  WriteImpulse(out, state.samplerImpulse.get());
  WriteImpulse(out, state.reverbImpulse.get());
  for (const std::string& name : details.tableNames) WriteText<u8>(out, name, kMaxTableNameBytes);
  for (const auto& nodes : state.matrix.drawn.lfoNodes) PackLfoNodes(out, nodes);
  for (const SavedOscillator& osc : state.oscs) out.Write<float>(osc.tableHz);
  // Built in a buffer of its own, because its size has to stand before it.
  const Bytes meta = WritePresetMeta(details.meta);
  out.Write<u32>(meta.size());
  out.WriteBytes(meta);
}

}  // namespace

// The tag promises the newest layout, so a block added or changed here needs a newer tag and a
// matching range in StateVersion::FromTag. The trailer stays last and may add nothing.
Bytes WriteSavedState(const SavedState& state) {
  ByteWriter out;
  out.WriteText(StateVersion::kNewestTag);
  WriteFoundations(out, state);
  WriteShapesAndPaths(out, state);
  WriteZonesAndPatterns(out, state);
  WriteAudioAndTexts(out, state);
  WriteParamFooter(out, state.params);
  WriteStateTrailer(out, state.matrix.arps, state.sampler.zoneSettings);
  return out.Take();
}
