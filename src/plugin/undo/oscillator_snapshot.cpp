#include "plugin/undo/oscillator_snapshot.h"

#include "plugin/ostralune.h"

OscillatorSnapshot::OscillatorSnapshot(Ostralune& plugin, int osc)
    : table_(plugin.Engine().Inputs().oscTables.Active(osc)),
      tableHz_(plugin.Engine().Inputs().userTableHz[osc]),
      samples_(plugin.Engine().Inputs().oscSamples[osc].Latest()) {
  SoundDetails details = plugin.Sound().Details();
  tableName_ = std::move(details.tableNames[osc]);
  editorTable_ = std::move(details.editorTables[osc]);
  furtherFrames_ = std::move(details.furtherFrames[osc]);
  firstFrame_ = details.oscFirstFrames[osc];
  editorLive_ = plugin.Tables().IsEditorLive(osc);
}

void OscillatorSnapshot::Apply(Ostralune& plugin, int osc) const {
  kvnode::EngineInputs& inputs = plugin.Engine().Inputs();
  inputs.wavetables.UserTable(osc).Publish(table_);
  inputs.userTableHz[osc] = tableHz_;
  inputs.oscSamples[osc].Publish(samples_);
  plugin.Sound().EditDetails([&](SoundDetails& details) {
    details.tableNames[osc] = tableName_;
    details.editorTables[osc] = editorTable_;
    details.furtherFrames[osc] = furtherFrames_;
    details.oscFirstFrames[osc] = firstFrame_;
  });
  plugin.Tables().SetEditorLive(osc, editorLive_);
  plugin.Tables().ResetOscDocs(osc, true);
}
