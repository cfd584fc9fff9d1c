#pragma once

namespace param_table {

class TableBuilder;

// Together these define every parameter exactly once. Each has a source file of its own.
void DefineVoiceParams(TableBuilder& table);
void DefineOscillatorParams(TableBuilder& table);
void DefineFilterParams(TableBuilder& table);
void DefineEnvelopeParams(TableBuilder& table);
void DefineModulatorParams(TableBuilder& table);
void DefineArpParams(TableBuilder& table);
void DefineSamplerParams(TableBuilder& table);
void DefineAudioInputParams(TableBuilder& table);
void DefineDynamicsParams(TableBuilder& table);
void DefineToneParams(TableBuilder& table);
void DefineDriveParams(TableBuilder& table);
void DefineMotionParams(TableBuilder& table);
void DefineSpaceParams(TableBuilder& table);
void DefineRackParams(TableBuilder& table);
void DefineRetiredParams(TableBuilder& table);

}  // namespace param_table
