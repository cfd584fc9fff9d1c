#include "plugin/ostralune.h"

#include "plugin/make_plug.h"

void Ostralune::OnReset(const ProcessSetup& setup) {
  sampleRate_ = setup.sampleRate;
  controlTickPhase_ = 0;
  engine_->Prepare(sampleRate_);
  engine_->TakeInputs();
  mapper_.Update({.time = {}, .sampleRate = sampleRate_}, 0);
  SetLatency(engine_->FxLatency());
}

void Ostralune::ProcessBlock(const AudioBlock& block) {
  auto message = block.midiIn.begin();
  int start = 0;
  do {
    const int frames = std::min(block.output.frames - start, kvnode::kMaxSubBlock - controlTickPhase_);
    for (; message != block.midiIn.end() && message->offset < start + std::max(frames, 1); ++message)
      PlayNote(*message, message->offset - start);
    if (frames == 0) return;
    engine_->TakeInputs();
    mapper_.Update({.time = block.time.After(start, sampleRate_), .sampleRate = sampleRate_}, frames);
    engine_->RenderBlock(block.output.Slice(start, frames));
    controlTickPhase_ = (controlTickPhase_ + frames) % kvnode::kMaxSubBlock;
    start += frames;
  } while (start < block.output.frames);
}

void Ostralune::PlayNote(const MidiMessage& message, int offset) {
  if (message.Kind() == MidiStatus::NoteOn && message.data2 > 0) {
    engine_->PostNoteOn(message.data1, message.data2 / 127.0f, message.Channel() + 1, offset);
  } else if (message.Kind() == MidiStatus::NoteOn || message.Kind() == MidiStatus::NoteOff) {
    engine_->PostNoteOff(message.data1, message.Channel() + 1, kvnode::kNoReleaseVelocity, offset);
  }
}

std::optional<Bytes> Ostralune::SerializeState() {
  ByteWriter writer;
  for (int index = 0; index < kNumParams; ++index) writer.Write<double>(Params().Get(static_cast<ParamId>(index)));
  return writer.Take();
}

bool Ostralune::UnserializeState(ByteSpan state) {
  const std::vector<double> values = ByteReader(state).ReadVector<double>(kNumParams);
  if (values.empty()) return false;
  for (int index = 0; index < kNumParams; ++index) Params().Set(static_cast<ParamId>(index), values[index]);
  ApplyAllParams();
  return true;
}

std::unique_ptr<Plugin> MakePlug(Host& host) { return std::make_unique<Ostralune>(host); }
