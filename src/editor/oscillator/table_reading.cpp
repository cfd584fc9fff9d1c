#include "editor/oscillator/table_reading.h"

#include "editor/links/param_edits.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

/// The sources that read the sample: whole, in grains, and in grains that follow the played pitch.
constexpr int kSourceSample = 1, kSourceSampleGrains = 3, kSourceFollowingSampleGrains = 5;
/// The granular mix at which the grains alone sound.
constexpr double kGrainsOnly = 0.9999;

}  // namespace

bool OscReadsNoTable(const ParamEdits& params, std::size_t osc) {
  const int source = params.Index(kOscIds.source[osc]);
  return source == kSourceSample || source == kSourceSampleGrains || source == kSourceFollowingSampleGrains ||
         params.Plain(kOscIds.granularMix[osc]) >= kGrainsOnly;
}

}  // namespace editor
