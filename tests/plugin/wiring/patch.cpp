/*
 * Builds patches that each hold one kind of change and joins them with `+`. Lists are appended in
 * order, so of two settings for one parameter both stay in the list, and the later one holds when
 * they are applied in turn.
 */
#include "patch.h"

#include "model/params/param_info.h"

namespace test {

Patch operator+(Patch patch, const Patch& more) {
  patch.settings.insert(patch.settings.end(), more.settings.begin(), more.settings.end());
  patch.moves.insert(patch.moves.end(), more.moves.begin(), more.moves.end());
  patch.routes.insert(patch.routes.end(), more.routes.begin(), more.routes.end());
  patch.content.insert(patch.content.end(), more.content.begin(), more.content.end());
  // `Plain` counts as no choice: Pedal + Plain stays Pedal, while Pedal + Mpe becomes Mpe alone.
  // Likewise, adding a patch cannot take the input away.
  if (more.playing != Playing::Plain) patch.playing = more.playing;
  patch.input |= more.input;
  return patch;
}

Patch With(std::vector<Setting> settings) {
  Patch patch;
  patch.settings = std::move(settings);
  return patch;
}

Patch Moving(Setting move) {
  Patch patch;
  patch.moves = {move};
  return patch;
}

Patch Routed(ModSourceId source, ModDestId destination, float amount) {
  Patch patch;
  patch.routes = {{.source = source, .destination = destination, .amount = amount}};
  return patch;
}

Patch Loaded(void (*load)(Ostralune&)) {
  Patch patch;
  patch.content = {load};
  return patch;
}

Patch Played(Playing playing) {
  Patch patch;
  patch.playing = playing;
  return patch;
}

Patch WithInput() {
  Patch patch;
  patch.input = true;
  return patch;
}

std::vector<ParamId> Expand(const std::vector<ParamRun>& runs) {
  std::vector<ParamId> ids;
  for (const ParamRun& run : runs) {
    // Both ends belong to the run, so a single parameter, with `first` equal to `last`, gives one
    // id.
    for (ParamId id = run.first; id <= run.last; id = id + 1)
      if (!GetParamInfo(id).IsRetired()) ids.push_back(id);
  }
  return ids;
}

}  // namespace test
