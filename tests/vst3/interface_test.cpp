// The VST 3 layer on its own, around a plug-in that only records what it is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "base/realtime_checks.h"
#include "model/params/param_info.h"
#include "support/host/test_host.h"

namespace test {
namespace {

using vst3::Call;
using vst3::kOk;

/// Swaps the input's channels (or gives a constant without one) and sends its MIDI back in reverse order.
struct Recorder : Plugin {
  using Plugin::Plugin;

  void OnParamChange(ParamId) override { ++paramChanges; }
  void OnParamChangeUI(ParamId id, ParamSource) override { seenByEditor.push_back(id); }
  // The latency depends on the input, so a test can cause a change of latency by connecting one.
  void OnReset(const ProcessSetup& setup) override { SetLatency(setup.inputConnected ? 100 : 3); }
  void OnIdle() override {
    // Exchange clears the flag as it reads it, so one request gives one edit however often OnIdle
    // runs.
    if (editOnIdle.Exchange(false)) EditParam(kVolume, 5, ParamSource::Delegate);
  }
  std::optional<Bytes> SerializeState() override { return state; }
  bool UnserializeState(ByteSpan bytes) override {
    // Stands for a plug-in that fails by throwing; the old state is still untouched at this point.
    if (bytes.empty()) throw std::bad_alloc();
    state.emplace(bytes.begin(), bytes.end());
    return true;
  }
  void ProcessBlock(const AudioBlock& block) override {
    // Growing the record allocates memory, which is not wanted in audio processing, so it happens
    // only here, under the mark that permits it. The insert below then finds enough room.
    if (midi.capacity() - midi.size() < block.midiIn.size()) {
      OSTRALUNE_MAY_BLOCK("a test's record of what came in");
      midi.reserve(2 * midi.size() + block.midiIn.size());
    }
    for (int i = 0; i < block.output.frames; ++i) {
      // The swap exposes shared memory: if input and output were the same buffers, writing left[i]
      // would destroy the sample that right[i] reads next.
      block.output.left[i] = block.inputRight ? block.inputRight[i] : 0.5f;
      block.output.right[i] = block.inputLeft ? block.inputLeft[i] : 0.5f;
    }
    midi.insert(midi.end(), block.midiIn.begin(), block.midiIn.end());
    // The test comes before the decrement, so the unsigned index reaches 0 without wrapping and an
    // empty list is skipped.
    for (size_t i = block.midiIn.size(); i-- > 0;) block.midiOut->Add(block.midiIn[i]);
    // Overwritten by each call, so after a split block it describes the last piece. The tests read
    // only its time and offline fields.
    last = block;
  }

  int paramChanges = 0;
  std::vector<ParamId> seenByEditor;
  Relaxed<bool> editOnIdle;
  std::optional<Bytes> state;
  std::vector<MidiMessage> midi;
  AudioBlock last;
};

std::unique_ptr<Plugin> MakeRecorder(Host& host) { return std::make_unique<Recorder>(host); }

MidiMessage Cc(int number, int value, int offset) {
  return MidiMessage::Make(MidiStatus::Controller, 2, number, value, offset);
}

TEST(Vst3, ExportsTheTableInOrderAndThenHiddenControllers) {
  TestHost host(MakeRecorder);
  // One call for each parameter of the table has arrived before the test changes anything.
  EXPECT_EQ(host.Instance<Recorder>().paramChanges, 1532);
  const auto& controller = host.EditController();
  // 1532 parameters of the table and 16 * 130 = 2080 controllers make 3612; the first controller
  // has index 1532.
  ASSERT_EQ(Call(controller, &v3_edit_controller::get_parameter_count), 1532 + 16 * 130);
  for (int index = 0; index < 1532 + 16 * 130; ++index) {
    v3_param_info info;
    ASSERT_EQ(Call(controller, &v3_edit_controller::get_parameter_info, index, &info), kOk);
    const bool hidden = index >= 1532 || vst3::ReadText(info.title).starts_with("Reserved");
    EXPECT_EQ(info.param_id, static_cast<v3_param_id>(index));
    // Only these two flags are compared: a parameter is either hidden or open to automation, never
    // both or neither.
    EXPECT_EQ(info.flags & (V3_PARAM_IS_HIDDEN | V3_PARAM_CAN_AUTOMATE),
              hidden ? V3_PARAM_IS_HIDDEN : V3_PARAM_CAN_AUTOMATE);
    // The index serves as the id here, which the check above allows. A fresh instance must stand
    // at its defaults.
    EXPECT_EQ(Call(controller, &v3_edit_controller::get_parameter_normalised, index), info.default_normalised_value)
        << index;
  }
  // The greatest 32-bit number is how VST 3 states an endless tail.
  EXPECT_EQ(Call(host.Processor(), &v3_audio_processor::get_tail_samples), 4294967295u);
}

// Through the built module: what a host's parameter box hands over is taken, or refused with the value untouched.
TEST(Vst3, TypedTextIsTakenOrRefused) {
  TestHost host;
  const auto& controller = host.EditController();
  // Lies outside the normalized range of 0 to 1, so no accepted text can produce it. As it also
  // marks refusals in the table, no accepted case may expect a plain -1.
  constexpr double kUntouched = -1;
  // The cases fix these rules. Case and outer spaces do not matter. A unit must suit the
  // parameter, and glide converts seconds, so "0.5 s" gives 500. A single comma is a decimal
  // point: "-5,2" gives -5. Whole-number parameters round, so "6.6" gives 7, and numbers out of
  // range go to the nearest limit: "40" voices gives 32. The filter model is taken by name and not
  // by number.
  const struct {
    ParamId id;
    const char* text;
    double plain;  // kUntouched where the text is refused
  } cases[] = {{kGlide, "0.5 s", 500},
               {kGlide, "500 ms", 500},
               {kGlide, " 250 MS ", 250},
               {kGlide, "250", 250},
               {kGlide, "2 kHz", kUntouched},
               {kGlide, "1,5 khz", kUntouched},
               {kGlide, "12 volts", kUntouched},
               {kGlide, "5e", kUntouched},
               {kGlide, "1,000.5", kUntouched},
               {kGlide, "", kUntouched},
               {kFilterCutoff, "2000", 2000},
               {kFilterCutoff, "2 kHz", kUntouched},
               {kFilterModel, " LADDER", 1},
               {kFilterModel, "1", kUntouched},
               {kArpRate, " 1/8t ", 9},
               {kOctave, "-2", -2},
               {kOctave, "-2 oct", -2},
               {kOctave, "-2 st", kUntouched},
               {kF1EnvAtk, "500 ms", 500},
               {kF1EnvAtk, "0.5 s", kUntouched},
               {kTremoloMix, "40 %", 40},
               {kRotaryLoLevel, "-6 dB", -6},
               {kLfoRate, "2 Hz", 2},
               {kLfoRate, "2 kHz", kUntouched},
               {kMaxVoices, "5", 5},
               {kMaxVoices, "5.2", 5},
               {kMaxVoices, "40", 32},
               {kMaxVoices, "-3", 1},
               {kMaxVoices, "inf", 32},
               {kMaxVoices, "5 voices", kUntouched},
               {kOsc1Semi, "6 st", 6},
               {kOsc1Semi, "+7", 7},
               {kOsc1Semi, "6.6", 7},
               {kOsc1Semi, "-5,2", -5},
               {kOsc1Semi, "6.6 st", 7},
               {kOsc1Semi, "99", 48},
               {kOsc1Semi, "6 ct", kUntouched},
               {kOctave, "+1.4 oct", 1},
               {kPhaserStages, "5", kUntouched},
               {kArpOn, "1", kUntouched},
               {kEnv5Sustain, "50", 0.5},
               {kEnv5Sustain, "50 %", 0.5},
               {kEnv4Mix, "61.8", 0.618},
               {kEnv4Mix, "61.8 %", 0.618},
               {kVolume, "-inf db", 0},
               {kVolume, "+0.0 dB", 7}};
  for (const auto& c : cases) {
    v3_str_128 text;
    vst3::CopyText(c.text, text);
    // Starting from the mark shows whether a refused text wrote to the result.
    double normalized = kUntouched;
    const v3_result result =
        Call(controller, &v3_edit_controller::get_parameter_value_for_string, c.id, text, &normalized);
    if (c.plain == kUntouched) {
      EXPECT_NE(result, kOk) << c.text;
      EXPECT_EQ(normalized, kUntouched) << c.text;
    } else {
      EXPECT_EQ(result, kOk) << c.text;
      // EXPECT_EQ does not stop the test, and after a refusal there is no value to convert.
      if (result == kOk) {
        // The tolerance grows with the value: 2 for a cutoff of 2000, but 0.001 for a mix of
        // 0.618.
        EXPECT_NEAR(GetParamInfo(c.id).FromNormalized(normalized), c.plain, 1e-3 * std::max(1.0, c.plain)) << c.text;
      }
    }
  }
  // A host that hands back the text it showed gets the same value.
  host.Set(kGlide, 1234);
  host.Render(256);
  const std::string shown = host.Text(kGlide);
  v3_str_128 text;
  vst3::CopyText(shown, text);
  double normalized = 0;
  // The round trip is judged by its text, because the text may show fewer digits than the value
  // has.
  ASSERT_EQ(Call(controller, &v3_edit_controller::get_parameter_value_for_string, kGlide, text, &normalized), kOk);
  ASSERT_EQ(Call(controller, &v3_edit_controller::get_parameter_string_for_value, kGlide, normalized, text), kOk);
  EXPECT_EQ(vst3::ReadText(text), shown);
}

// A retired parameter is out of the host's sight and reach, yet a saved project still brings its value back.
TEST(Vst3, RetiredParametersAreHiddenButKeepTheirSavedValues) {
  TestHost host;
  v3_param_info info;
  ASSERT_EQ(Call(host.EditController(), &v3_edit_controller::get_parameter_info, kReserved7, &info), kOk);
  EXPECT_EQ(info.flags, V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN);
  // The flags keep a host from offering these two, but values that arrive anyway must be stored,
  // as those of an old project would be.
  host.Set({{kReserved7, 3}, {kReservedExStereoWidth, 0.25}});
  host.Render(256);
  const Bytes state = host.Save();
  // A second instance proves that the values come from the saved state and not from what the first
  // one still holds.
  TestHost other;
  ASSERT_TRUE(other.Restore(state));
  EXPECT_EQ(other.Get(kReserved7), 3);
  EXPECT_EQ(other.Get(kReservedExStereoWidth), 0.25);
}

TEST(Vst3, OffersOnePresetSlotNamedInitAmongEmptyOnes) {
  TestHost host;
  const auto units = vst3::Ref<v3_unit_information>::Query(host.EditController().Get(), v3_unit_information_iid);
  v3_program_list_info list;
  ASSERT_EQ(Call(units, &v3_unit_information::get_program_list_info, 0, &list), kOk);
  // The loop relies on this count, so a wrong one ends the test. Slot 0 is "Init" and slots 1 to
  // 332 are "empty".
  ASSERT_EQ(list.programCount, 333);
  for (int slot = 0; slot < list.programCount; ++slot) {
    v3_str_128 name;
    ASSERT_EQ(Call(units, &v3_unit_information::get_program_name, list.id, slot, name), kOk);
    EXPECT_EQ(vst3::ReadText(name), slot == 0 ? "Init" : "empty") << slot;
  }
}

TEST(Vst3, ServesBothSampleSizesAliasedInputsAndLongBlocks) {
  for (const bool doubles : {false, true}) {
    // 20000 frames are more than the plug-in gets in one call: it sees 16384 and then the
    // remaining 3616.
    TestHost host(MakeRecorder, {.blockFrames = 20000, .input = true, .doubles = doubles, .offline = true});
    host.time.running = true;
    host.NoteOn(60, 100, 17000);
    const Signal left = WhiteNoise(20000, 1, 1), right = WhiteNoise(20000, 1, 2);
    // Swapped channels must come back exactly, in doubles too, since a float survives the way to
    // double and back.
    EXPECT_EQ(host.Render(20000, left, right), (StereoAudio{right, left}));
    const Recorder& plugin = host.Instance<Recorder>();
    // The note at frame 17000 falls in the second piece, at 17000 - 16384 = 616. On the way out
    // the start of the piece is added again, which gives the host 17000.
    EXPECT_EQ(plugin.midi.at(0).offset, 17000 - 16384);
    EXPECT_EQ(host.midiOut.at(0).offset, 17000);
    // The musical position must advance within the host's block: a quarter note lasts 24000 frames
    // here, so the second piece starts at about 0.683.
    EXPECT_DOUBLE_EQ(plugin.last.time.ppqPos, 16384 / 24000.0);
    EXPECT_TRUE(plugin.last.offline);
  }
}

TEST(Vst3, SurvivesMissingBusesAndIsSilentBeforeSetUp) {
  TestHost host(MakeRecorder, {.activate = false});
  const Signal noise = WhiteNoise(64);
  // Recorder would give 0.5 without an input, so silence here shows that the layer did not let it
  // play.
  EXPECT_EQ(Peak(host.Render(64, noise).left), 0);
  host.Restart({});
  EXPECT_EQ(host.Render(64, noise).left, Signal(64, 0.5f)) << "an inactive input is no input";

  host.Restart({.input = true});
  float only[64];
  // The left channel is missing and the right one exists.
  float* half[] = {nullptr, only};
  v3_audio_bus_buffers noChannels = {.num_channels = 2}, halfBus = {.num_channels = 2, .channel_buffers_32 = half};
  // Three broken forms in turn: a bus count of 1 with no bus, a bus of two channels with no
  // channel pointers, and a bus with one channel missing. Inputs and outputs share the same memory
  // each time.
  for (v3_audio_bus_buffers* bus : {static_cast<v3_audio_bus_buffers*>(nullptr), &noChannels, &halfBus}) {
    v3_process_data data = {.nframes = 64, .num_input_buses = 1, .num_output_buses = 1, .inputs = bus, .outputs = bus};
    EXPECT_EQ(Call(host.Processor(), &v3_audio_processor::process, &data), kOk);
  }
  // The right output takes the left input, which is missing, so Recorder writes its constant.
  EXPECT_EQ(only[63], 0.5f);
}

TEST(Vst3, RebuildsTheOrderOfMidi) {
  TestHost host(MakeRecorder);
  const MidiMessage note = MidiMessage::Make(MidiStatus::NoteOn, 2, 60, 1, 9);
  const MidiMessage bend = MidiMessage::Make(MidiStatus::PitchBend, 2, 0x01, 0x40, 9);
  // VST 3 hands over controllers as parameter changes, in a queue per parameter, and notes as
  // events, so the order within one frame is lost on the way. It matters at frame 5, where a value
  // on controller 6 belongs to the numbers chosen by 101 and 100 just before it, and at frame 9,
  // where controller and bend must precede the note.
  const std::vector<MidiMessage> played = {Cc(6, 1, 0),     Cc(101, 0, 5), Cc(100, 6, 5), Cc(6, 15, 5),
                                           Cc(101, 0, 5),   Cc(100, 0, 5), Cc(6, 48, 5),  Cc(101, 127, 5),
                                           Cc(100, 127, 5), Cc(123, 0, 9), bend,          note};
  for (const MidiMessage& message : played) host.Send(message);
  host.Render(64);
  EXPECT_EQ(host.Instance<Recorder>().midi, played);
  // Recorder answers in reverse, so the layer has to sort its output by offset; the message at
  // frame 0 was added last and must come out first.
  EXPECT_TRUE(std::ranges::is_sorted(host.midiOut, {}, &MidiMessage::offset));
  EXPECT_EQ(host.midiOut.front(), Cc(6, 1, 0));
}

TEST(Vst3, KeepsNoteOffsInAFloodAndDeliversThemInAFlush) {
  TestHost host(MakeRecorder);
  // A lost controller value is soon replaced by the next, but a lost note-off would leave a note
  // hanging. It is sent last, when the flood has already filled whatever room there is.
  for (int i = 0; i < 20000; ++i) host.Controller(1, i % 128);
  host.NoteOff(60);
  host.Flush();
  EXPECT_EQ(host.Instance<Recorder>().midi.back().Kind(), MidiStatus::NoteOff);
}

TEST(Vst3, AutomationIsNotUndoneByALaggingControllerOrAnEcho) {
  TestHost host(MakeRecorder);
  Recorder& plugin = host.Instance<Recorder>();
  host.Set(kVolume, 2);
  host.Flush();
  // A late write from the controller's side, with an older position than the automation; neither
  // it nor the idle calls after it may replace the 2.
  Call(host.EditController(), &v3_edit_controller::set_parameter_normalised, kVolume, 0.6);
  host.Idle(20);
  EXPECT_DOUBLE_EQ(host.Get(kVolume), 2);
  // The editor hears of the automated change once, and not of the late write.
  EXPECT_EQ(plugin.seenByEditor, std::vector{kVolume});

  plugin.BeginGesture(kVolume);
  plugin.EditParam(kVolume, 1, ParamSource::Ui);
  plugin.EndGesture(kVolume);
  using enum HostEdit::Kind;
  // The list holds the user's edit alone, so the automation before it was not reported back to the
  // host. Volume 1 is 0.1 normalized.
  EXPECT_EQ(host.Context().edits,
            (std::vector<HostEdit>{{kBegin, kVolume}, {kPerform, kVolume, 0.1}, {kEnd, kVolume}}));
  // The host echoes the edit after storing it as a float, which turns 0.1 into about 0.1000000015.
  // Taken as a new value, it would move the volume off exactly 1.
  Call(host.EditController(), &v3_edit_controller::set_parameter_normalised, kVolume, double{0.1f});
  EXPECT_EQ(plugin.Params().Get(kVolume), 1);
}

TEST(Vst3, GesturesNestAndEachDragHasANumberOfItsOwn) {
  TestHost host(MakeRecorder);
  Recorder& plugin = host.Instance<Recorder>();
  std::vector<HostEdit>& edits = host.Context().edits;
  edits.clear();
  plugin.EndGesture(kVolume);
  EXPECT_TRUE(edits.empty()) << "an end without a begin says nothing";
  EXPECT_EQ(plugin.OpenGestures(), 0);

  plugin.BeginGesture(kVolume);
  const std::optional<int> drag = plugin.CurrentDrag();
  plugin.BeginGesture(kVolume);
  plugin.BeginGesture(kGlide);
  plugin.EndGesture(kVolume);
  EXPECT_EQ(plugin.CurrentDrag(), drag) << "one drag while any gesture stays open";
  // Volume was begun twice and ended once, and glide begun once, so one gesture is open on each.
  EXPECT_EQ(plugin.OpenGestures(), 2);
  plugin.EndAllGestures();
  EXPECT_EQ(plugin.CurrentDrag(), std::nullopt);
  using enum HostEdit::Kind;
  const auto count = [&](HostEdit::Kind kind, v3_param_id id) {
    // Begins and ends carry no value, so the default one in HostEdit matches them.
    return std::count(edits.begin(), edits.end(), HostEdit{kind, id});
  };
  EXPECT_EQ(count(kBegin, kVolume), 1) << "the host hears of the first begin and the last end only";
  EXPECT_EQ(count(kEnd, kVolume), 1);
  EXPECT_EQ(count(kBegin, kGlide) + count(kEnd, kGlide), 2);

  plugin.BeginGesture(kGlide);
  // With no gesture open in between, the next begin starts a new drag, even on a parameter used
  // before.
  EXPECT_NE(plugin.CurrentDrag(), drag);
  plugin.EndGesture(kGlide);
}

TEST(Vst3, ReportsAChangeOfLatencyOnceAndLeavesNoTimer) {
  TestHost host(MakeRecorder);
  // Connecting the input changes Recorder's latency from 3 to 100 during the restart, where no
  // notice is due.
  host.Restart({.input = true});
  host.Idle();
  EXPECT_EQ(host.Latency(), 100);
  EXPECT_EQ(host.Context().restartFlags, 0) << "the host asked after the activation";
  host.Instance().SetLatency(7);
  host.Idle();
  // The flags are cleared as they are read, so a second report would show after the next idle
  // call.
  EXPECT_EQ(std::exchange(host.Context().restartFlags, 0), V3_RESTART_LATENCY_CHANGED);
  host.Idle();
  EXPECT_EQ(host.Context().restartFlags, 0);
  // Terminated by hand while the host's context still exists, so that its timers can be counted
  // afterwards.
  v3_cpp_obj_terminate(host.Component().Get());
  EXPECT_EQ(host.Context().TimerCount(), 0);
}

TEST(Vst3, PassesStateAndFailuresButNoException) {
  TestHost host(MakeRecorder);
  // Recorder has no state yet and returns nothing, which must reach the host as an empty save.
  EXPECT_TRUE(host.Save().empty());
  const Bytes state(200001, 7);
  EXPECT_TRUE(host.Restore(state));
  // Recorder throws on empty input. The layer has to turn that into a failure result, and the
  // state saved next must still be the earlier one.
  EXPECT_FALSE(host.Restore({}));
  EXPECT_EQ(host.Save(), state);
}

#ifndef _WIN32
TEST(Vst3, WithoutARunLoopEditsLeaveThroughTheProcessCall) {
  TestHost host(MakeRecorder, {.runLoop = false});
  host.Instance<Recorder>().editOnIdle = true;
  // Idle work comes at a time the test does not control, so it waits up to 1000 * 10 ms, about ten
  // seconds, and stops at the first edit. The blocks rendered meanwhile give the edit its way out.
  for (int wait = 0; wait < 1000 && host.Context().edits.empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host.Render(64);
  }
  // The edit must arrive once, marked as coming from the process call, with volume 5 as 0.5.
  EXPECT_EQ(host.Context().edits, (std::vector<HostEdit>{{HostEdit::kFromProcess, kVolume, 0.5}}));
}
#endif

}  // namespace
}  // namespace test
