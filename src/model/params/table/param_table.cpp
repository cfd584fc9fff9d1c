#include <utility>

#include "model/params/param_info.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"

namespace param_table {
namespace {

// Each row goes to its own index, and none is defined twice, so the order of the topics has no effect.
std::vector<ParamInfo> BuildTable() {
  TableBuilder table;
  DefineVoiceParams(table);
  DefineOscillatorParams(table);
  DefineFilterParams(table);
  DefineEnvelopeParams(table);
  DefineModulatorParams(table);
  DefineArpParams(table);
  DefineSamplerParams(table);
  DefineAudioInputParams(table);
  DefineDynamicsParams(table);
  DefineToneParams(table);
  DefineDriveParams(table);
  DefineMotionParams(table);
  DefineSpaceParams(table);
  DefineRackParams(table);
  DefineRetiredParams(table);
  return std::move(table).Finish();
}

}  // namespace
}  // namespace param_table

const ParamInfo& GetParamInfo(ParamId id) {
  static const std::vector<ParamInfo> table = param_table::BuildTable();
  return table[id];
}
