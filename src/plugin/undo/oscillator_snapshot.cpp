/*
 * Copies what one oscillator plays and what its editor works on out of the engine inputs and the
 * session, and publishes the copies back, also under another oscillator's index.
 */
#include "plugin/undo/oscillator_snapshot.h"

#include "engine/core/engine_inputs.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_parts.h"

OscillatorSnapshot::OscillatorSnapshot(const UndoParts& parts, int osc)
    : table_(parts.inputs.oscTables.Active(osc)),
      tableHz_(parts.inputs.userTableHz[osc]),
      samples_(parts.inputs.oscSamples[osc].Latest()) {
  // A local copy, so moving strings and vectors out of it leaves the session's own details whole.
  SoundDetails details = parts.sound.Details();
  tableName_ = std::move(details.tableNames[osc]);
  editorTable_ = std::move(details.editorTables[osc]);
  furtherFrames_ = std::move(details.furtherFrames[osc]);
  firstFrame_ = details.oscFirstFrames[osc];
  editorLive_ = parts.targets.IsEditorLive(osc);
}

void OscillatorSnapshot::Apply(const UndoParts& parts, int osc) const {
  kvnode::EngineInputs& inputs = parts.inputs;
  inputs.wavetables.UserTable(osc).Publish(table_);
  inputs.userTableHz[osc] = tableHz_;
  inputs.oscSamples[osc].Publish(samples_);
  parts.sound.EditDetails([&](SoundDetails& details) {
    details.tableNames[osc] = tableName_;
    details.editorTables[osc] = editorTable_;
    details.furtherFrames[osc] = furtherFrames_;
    details.oscFirstFrames[osc] = firstFrame_;
  });
  // Comes last, so that the editor following the table finds table, name and edit samples already
  // in place.
  parts.targets.RestoreEditorTable(osc, editorLive_);
}
