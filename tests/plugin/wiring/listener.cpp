/*
 * Turns a patch into a fixed performance of notes, controllers and audio input, cut into slices of
 * 1024 frames, and compares two such performances slice by slice. The constructor keeps what the
 * bare patch gives as the reference. Each question then plays the patch again with something added
 * and stops at the first slice that differs. The overloads for a parameter or a route only build
 * small patches, which are appended, so that their settings are applied last and win.
 */
#include "listener.h"

#include <algorithm>
#include <utility>

#include "../plugin_rig.h"
#include "content.h"
#include "model/params/param_info.h"

namespace test {
namespace {

constexpr int kSliceFrames = 1024;
constexpr int kPhraseSlices = 30;
constexpr int kSliceOfMoves = 2;
constexpr int kSlowFactor = 4;
// A beat lasts 60 / 200 = 0.3 s, so a thirty-second note lasts 37.5 ms and several synced steps
// fit into the phrase of 440 ms.
constexpr double kTempo = 200;
/// -80 dB: above what another order of the same sums would make.
constexpr double kLeastDifference = 1e-4;

struct PhraseNote {
  int key, velocity, onMs, offMs;
};
/// Played slowly, the rest in the middle is long enough to start a new phrase.
constexpr PhraseNote kPhrase[] = {{60, 90, 0, 250},   {67, 50, 60, 230},   {54, 120, 110, 255},
                                  {61, 70, 290, 310}, {61, 100, 320, 400}, {61, 30, 410, 440}};

int Stretch(const Patch& patch) { return patch.playing == Playing::Slow ? kSlowFactor : 1; }

// Queues everything before the first slice is rendered, at frames counted from the start of the
// phrase and not in order of time. For MPE the channel is 1, since channel 0 is the master of the
// lower zone.
void SchedulePhrase(PluginRig& rig, const Patch& patch) {
  const int framesPerMs = static_cast<int>(kRate / 1000) * Stretch(patch);
  const int channel = patch.playing == Playing::Mpe ? 1 : 0;
  const auto send = [&](int ms, MidiStatus kind, int data1, int data2) {
    rig.Send(MidiMessage::Make(kind, channel, data1, data2, ms * framesPerMs));
  };
  constexpr int kModWheel = 1, kExpression = 11, kSustainPedal = 64, kSlide = 74, kLift = 100;
  if (patch.playing == Playing::Pedal) send(0, MidiStatus::Controller, kSustainPedal, 127);
  for (const PhraseNote& note : kPhrase) {
    send(note.onMs, MidiStatus::NoteOn, note.key, note.velocity);
    send(note.offMs, MidiStatus::NoteOff, note.key, kLift);
  }
  rig.Controller(kModWheel, 80, 10 * framesPerMs);
  rig.Controller(kExpression, 110, 10 * framesPerMs);
  send(20, MidiStatus::Controller, kSlide, 100);
  send(20, MidiStatus::ChannelPressure, 70, 0);
  rig.Bend(3000, 130 * framesPerMs, channel);
  rig.Bend(-3000, 160 * framesPerMs, channel);
  rig.Bend(0, 190 * framesPerMs, channel);
}

/// Hands `take` one slice after the other for as long as it returns true.
void Perform(const Patch& patch, const std::function<bool(Listener::Slice)>& take) {
  const HostOptions options = {.input = patch.input, .offline = true};
  PluginRig rig(options);
  rig.time.tempo = kTempo;
  rig.time.running = true;
  for (const auto load : patch.content) load(rig.Plug());
  for (const Setting& setting : patch.settings) rig.Set(setting.id, setting.value);
  rig.Plug().Engine().Inputs().routes.Assign(patch.routes);
  rig.Player().Pads().SetChakraTone(0, patch.playing == Playing::Pad);
  rig.Flush();
  rig.Idle();
  SchedulePhrase(rig, patch);

  for (int index = 0; index < kPhraseSlices * Stretch(patch); ++index) {
    if (index == kSliceOfMoves) {
      for (const Setting& move : patch.moves) rig.Set(move.id, move.value);
    }
    // The sung line has to hold 30 * 1024 = 30720 frames. A slow phrase takes 120 slices and hears
    // the line four times, as slice 30 starts it again.
    const SignalView input = SignalView(SungLine()).subspan(index % kPhraseSlices * kSliceFrames, kSliceFrames);
    StereoAudio audio = rig.Render(kSliceFrames, patch.input ? input : SignalView());
    if (!take({std::move(audio), std::exchange(rig.midiOut, {})})) return;
  }
}

bool Differ(const Listener::Slice& a, const Listener::Slice& b) {
  return a.midi != b.midi || LargestDifference(a.audio.left, b.audio.left) > kLeastDifference ||
         LargestDifference(a.audio.right, b.audio.right) > kLeastDifference;
}

double ValueIn(const Patch& patch, ParamId id) {
  double value = GetParamInfo(id).defaultValue;
  for (const Setting& setting : patch.settings)
    if (setting.id == id) value = setting.value;
  return value;
}

// Leaves out the current value and duplicates: if both 0.7 and max give 1, then 1 is tried once.
// As long as min and max differ, at least one value remains, which `Hears` relies on when it takes
// `values[0]`.
std::vector<double> OtherValues(const ParamInfo& info, double current) {
  std::vector<double> values;
  for (const double value : {info.FromNormalized(0.7), info.FromNormalized(0.2), info.max, info.min}) {
    if (value != current && std::ranges::count(values, value) == 0) values.push_back(value);
  }
  return values;
}

}  // namespace

Listener::Listener(Patch patch) : patch_(std::move(patch)) {
  Perform(patch_, [this](Slice slice) {
    reference_.push_back(std::move(slice));
    return true;
  });
}

bool Listener::Hears(const Patch& change) const {
  bool heard = false;
  auto expected = reference_.begin();
  // Each rendered slice uses up one of the reference, so `change` must not make the playing slow
  // where the patch is not: 120 slices would run past the 30 kept.
  Perform(patch_ + change, [&](const Slice& slice) {
    heard = Differ(slice, *expected++);
    return !heard;
  });
  return heard;
}

bool Listener::Hears(ParamId id) const {
  const std::vector<double> values = OtherValues(GetParamInfo(id), ValueIn(patch_, id));
  return std::ranges::any_of(values,
                             [&](double value) {
                               return Hears(With({{id, value}}));
                             }) ||
         Hears(Moving({id, values[0]}));
}

bool Listener::Hears(ModSourceId source, ModDestId destination) const {
  return Hears(Routed(source, destination, 1)) || Hears(Routed(source, destination, -1));
}

}  // namespace test
