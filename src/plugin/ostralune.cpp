#include "plugin/ostralune.h"

#include "base/shared_service.h"
#include "model/params/param_families.h"
#include "plugin/make_plug.h"

Ostralune::Ostralune(Host& host) : Plugin(host), runningMarker_(SharedService<platform::RunningMarker>()) {}

ParamTextContext Ostralune::TextContext() const {
  return {Params(), [this](int index) { return wavetables_->NameAt(index); }};
}

// Nearly every parameter is read where it is used, and needs nothing here.
void Ostralune::OnParamChange(ParamId id) {
  renderer_.Wake();
  links_.OnParamChange(id);
  if (id == kReservedMorphAB) morph_.OnPositionChange(links_.IsRestoring());
  if (std::ranges::count(kOscIds.wave, id) > 0) idle_.RequestWavetables();
}

void Ostralune::OnReset(const ProcessSetup& setup) {
  renderer_.Reset(setup);
  idle_.ReportLatencyNow();
}

void Ostralune::OnActivate(bool active) {
  if (active) idle_.PreTouchWavetables();
}

std::optional<Bytes> Ostralune::SerializeState() {
  ByteWriter writer;
  for (int index = 0; index < kNumParams; ++index) writer.Write<double>(Params().Get(static_cast<ParamId>(index)));
  return writer.Take();
}

bool Ostralune::UnserializeState(ByteSpan state) {
  const std::vector<double> values = ByteReader(state).ReadVector<double>(kNumParams);
  if (values.empty()) return false;
  const UseCount::Use mute = renderer_.Mute().Hold(), restore = links_.BeginRestore();
  for (int index = 0; index < kNumParams; ++index) Params().Set(static_cast<ParamId>(index), values[index]);
  ApplyAllParams();
  renderer_.Fade().Request();
  idle_.PreTouchWavetables();
  return true;
}

std::unique_ptr<Plugin> MakePlug(Host& host) { return std::make_unique<Ostralune>(host); }
