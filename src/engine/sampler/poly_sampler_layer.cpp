#include "engine/sampler/poly_sampler_layer.h"

namespace kvnode {
namespace {

constexpr int kSustainController = 64, kSostenutoController = 66;
constexpr int kPedalDownFrom = 64;
constexpr float kSilentPeak = 1e-7f;
/// Longer than the round trip of the lowest sympathetic string.
constexpr int kSilentFramesBeforeSleep = 8192;
/// A key's tuning moves its zones by at most four octaves from equal temperament.
constexpr float kMostKeyTuningCents = 4800;

NoteTable KeyTuningCents(const NoteTuning& tuning) {
  NoteTable cents = TuningOffsets(tuning);
  for (float& key : cents) key = Clamp(key, -kMostKeyTuningCents, kMostKeyTuningCents);
  return cents;
}

}  // namespace

PolySamplerLayer::PolySamplerLayer(const TestParams& params, SamplerContent& content, ImpulseStore& impulse,
                                   SamplerReadouts& readouts)
    : context_(params, content),
      impulse_(impulse),
      readouts_(readouts),
      streams_(content),
      slots_(context_, streams_, readouts),
      notes_(context_, slots_),
      bus_(context_) {
  ResetMidiState();
}

void PolySamplerLayer::SetSampleRate(double sampleRate) {
  const double before = context_.sampleRate;
  const bool rescales = before > 0 && sampleRate > 0 && before != sampleRate && !asleep_;
  context_.sampleRate = static_cast<float>(sampleRate);
  context_.stretchWindow = MakeStretchWindow(sampleRate);
  const auto ratio = static_cast<float>(before / sampleRate);
  for (SamplerVoice& voice : slots_.All()) rescales ? voice.ChangeRate(sampleRate, ratio) : voice.Prepare(sampleRate);
  impulse_.Prepare(sampleRate);
  impulse_.Take();
  bus_.Prepare(sampleRate);
  streams_.StartStreamThread();
  if (!rescales) return Reset();
  // The sounding voices play on, and so the keys that hold them stay held.
  bus_.Reset();
  snap_ = true;
  PublishVoices();
}

void PolySamplerLayer::Reset() {
  slots_.Reset();
  notes_.Reset();
  bus_.Reset();
  context_.random = {};
  softPedal_ = false;
  asleep_ = snap_ = true;
  PublishVoices();
}

void PolySamplerLayer::TakeInputs() {
  impulse_.Take();
  if (!context_.content.Update()) return;
  FollowZones();
  context_.content.ReleasePrevious();
  PublishVoices();
}

void PolySamplerLayer::FollowZones() {
  const ZoneSet& zones = context_.Zones();
  if (zones.editGeneration != rootEditGeneration_) context_.pushedRoot = -1;
  const bool replaced = std::exchange(listEpoch_, zones.listEpoch) != zones.listEpoch;
  for (SamplerVoice& voice : slots_.All()) replaced ? voice.Abandon() : voice.FollowZones();
  if (replaced) notes_.Selector().ResetRoundRobins();
  if (std::exchange(instrumentEpoch_, zones.instrumentEpoch) != zones.instrumentEpoch) ResetMidiState();
}

void PolySamplerLayer::ResetMidiState() {
  notes_.Reset();
  notes_.Selector().ResetKeySwitch();
  readouts_.lastKeySwitch = -1;
  softPedal_ = false;
  for (int i = 0; i < kSamplerControllers; ++i)
    readouts_.controllers[i] = context_.controllers[i] =
        std::min<std::uint8_t>(context_.Zones().controllerDefaults[i], 127);
  ++context_.controllersRevision;
}

void PolySamplerLayer::BeginBlock() {
  FollowRootNote();
  FollowTuning();
  if (notes_.FollowArticulation()) Wake();
}

void PolySamplerLayer::AdvanceIdle(int frames) {
  context_.clock += frames;
  // An edit made now must not be held against a later move of the root.
  FollowRootNote();
}

// "Samp Root" rules the root of a single zone, but an edit of the zones goes before it.
void PolySamplerLayer::FollowRootNote() {
  const ZoneSet& zones = context_.Zones();
  const int root = context_.settings.rootNote;
  const bool edited = std::exchange(rootEditGeneration_, zones.editGeneration) != zones.editGeneration;
  const bool moved = std::exchange(lastPushedRoot_, root) != root;
  if (edited || !moved || zones.zones.size() != 1) return;
  context_.pushedRoot = std::clamp(root, 0, kSamplerKeys - 1);
  context_.content.PushRoot(root);
}

void PolySamplerLayer::FollowTuning() {
  const SoundData& data = context_.params.data;
  const int version = context_.settings.customTuning && data.tuning ? data.tuningVersion : -1;
  if (std::exchange(tuningVersion_, version) == version) return;
  context_.keyTuningCents = version >= 0 ? KeyTuningCents(*data.tuning) : NoteTable{};
}

void PolySamplerLayer::NoteOn(int key, float velocity, int channel, float cents) {
  if (!context_.settings.enabled) return;
  Wake();
  notes_.NoteOn(key, Clamp01(velocity), channel, FiniteOrZero(cents));
  readouts_.lastKeySwitch = notes_.Selector().LastKeySwitch();
}

// A key let go while the layer is off is let go all the same: its voice must not sound on when the layer comes back.
void PolySamplerLayer::NoteOff(int key, int channel, float releaseVelocity) {
  Wake();
  notes_.NoteOff(key, channel, releaseVelocity);
}

void PolySamplerLayer::ReleaseAll() {
  notes_.ReleaseAll();
  softPedal_ = false;
}

void PolySamplerLayer::SetSustain(bool down) {
  if (context_.Zones().sustainController == kSustainController) notes_.SetSustain(down);
}

void PolySamplerLayer::SetSostenuto(bool down) {
  if (context_.Zones().sostenutoController == kSostenutoController) notes_.SetSostenuto(down);
}

void PolySamplerLayer::SetControllerValue(int controller, int value) {
  if (!SamplerContext::IsController(controller)) return;
  readouts_.controllers[controller] = context_.controllers[controller] =
      static_cast<std::uint8_t>(std::clamp(value, 0, 127));
  ++context_.controllersRevision;
  const ZoneSet& zones = context_.Zones();
  if (controller == zones.sustainController && controller != kSustainController)
    notes_.SetSustain(value >= kPedalDownFrom);
  if (controller == zones.sostenutoController && controller != kSostenutoController)
    notes_.SetSostenuto(value >= kPedalDownFrom);
}

void PolySamplerLayer::SetChannelExpression(int channel, const ChannelExpression::Values& values) {
  if (asleep_) return;
  for (SamplerVoice& voice : slots_.All())
    if (voice.IsSounding() && voice.Channel() == channel) voice.Expression() = values;
}

void PolySamplerLayer::Wake() {
  if (!context_.settings.enabled || context_.Zones().zones.empty()) return;
  snap_ |= !AnySlotSounding();
  asleep_ = false;
  silentFrames_ = 0;
}

void PolySamplerLayer::Process(StereoSpan audio) {
  const float noise = notes_.TakeMechanicalNoise();
  if (noise > 0) Wake();
  context_.clock += audio.frames;
  // Switched off, the layer only stops rendering: its voices, held keys and rooms wait where they are.
  if (asleep_ || !context_.settings.enabled) return;

  const bool snap = std::exchange(snap_, false);
  chunk_.Advance(context_, audio.frames, static_cast<int>(notes_.HeldKeys().count()), softPedal_, snap);
  notes_.SwitchHeldNotesToSustain();
  for (SamplerVoice& voice : slots_.All()) {
    // A voice with neither a sound nor a stolen tail renders nothing: only the call would be paid for it.
    if (voice.IsSounding() || voice.HasTail()) voice.Render(chunk_, envelopeEcho_, audio);
  }

  bus_.StrikeNoise(noise);
  bus_.Process({notes_.HeldKeys(), notes_.IsSustainDown(), softPedal_, impulse_.Current(), ImpulseMix(), snap}, audio);
  PublishVoices();
  SleepWhenSilent(audio);
}

void PolySamplerLayer::SleepWhenSilent(StereoSpan audio) {
  silentFrames_ = slots_.AnySlotSounding() || !(audio.Peak() < kSilentPeak) ? 0 : silentFrames_ + audio.frames;
  // A room may be silent for a while before an echo.
  const int room = Latency() > 0 ? impulse_.Current()->TailFrames() : 0;
  asleep_ = silentFrames_ > kSilentFramesBeforeSleep + room;
  if (asleep_) bus_.Reset();
}

float PolySamplerLayer::ImpulseMix() const {
  return context_.orchestra.impulseResponseOn ? Clamp01(context_.orchestra.impulseResponseMix) : 0;
}

int PolySamplerLayer::Latency() const { return impulse_.Current() && ImpulseMix() > 0 ? kConvolverBlock : 0; }

void PolySamplerLayer::PublishVoices() {
  for (int i = 0; i < kSamplerVoices; ++i) {
    const SamplerVoice& voice = slots_.All()[i];
    readouts_.voices[i].zone = voice.IsSounding() ? voice.Started().zoneIndex : -1;
    if (voice.IsSounding()) readouts_.voices[i].position = voice.Position();
  }
}

}  // namespace kvnode
