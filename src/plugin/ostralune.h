#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/mapping/param_mapper.h"
#include "plugin/host/plugin.h"

/// One instance of the synthesizer.
class Ostralune final : public Plugin {
 public:
  explicit Ostralune(Host& host) : Plugin(host) {}

  kvnode::Engine& Engine() { return *engine_; }

  void OnParamChange(ParamId) override {}
  void OnReset(const ProcessSetup& setup) override;
  void ProcessBlock(const AudioBlock& block) override;
  std::optional<Bytes> SerializeState() override;
  bool UnserializeState(ByteSpan state) override;

 private:
  void PlayNote(const MidiMessage& message, int offset);

  std::unique_ptr<kvnode::Engine> engine_ = std::make_unique<kvnode::Engine>();
  kvnode::ParamMapper mapper_{Params(), engine_->Params(), engine_->EffectParams()};
  double sampleRate_ = 44100;
  int controlTickPhase_ = 0;
};
