/*
 * Drives the arpeggiator stage block by block and records what it plays, with times in samples
 * since the rig was made. Tests set parameters and write patterns, queue keys, then run; the stage
 * calls back into the rig, which turns block offsets into absolute times. Keys and host changes
 * take effect from the current time, so they belong between runs.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/arp/arp_stage.h"
#include "model/params/param_values.h"

namespace kvnode {

using Ints = std::vector<int>;

/// A sixteenth at 120 BPM and 48 kHz.
inline constexpr int kStep = 6000;

/// The arpeggiators, driven from real parameters as a host block is. The first runs "Up" in sixteenths.
struct ArpRig final : ArpSink {
  // An end of -1 marks a note that still sounds.
  struct Played : ArpNote {
    int on = 0, off = -1;
  };

  explicit ArpRig(std::initializer_list<std::pair<ParamId, double>> settings = {}, double rate = 48000) : rate(rate) {
    for (const ParamId id : {kArpOn, kArpMode, kArpRate, kOsc1ToArp}) values->Set(id, 1);
    // These come after the defaults, so a test can override them, for instance to switch the first
    // arpeggiator off.
    for (const auto& [id, value] : settings) values->Set(id, value);
    stage.Prepare(rate);
    stage.Configure(MapArpSettings(*values, offsets));
  }

  void Press(const Ints& keys, int offset = 0) {
    for (const int key : keys) stage.QueueKey({offset, key, key, 1, true, 1});
  }
  void Release(const Ints& keys, int offset = 0) {
    for (const int key : keys) stage.QueueKey({offset, key, key, 1, false});
  }
  void StartHost(double beats, double tempo = 120) {
    host = {.tempo = tempo, .ppqPos = beats, .running = true};
    hostStart = now;
  }
  void Run(int samples, int block = 64) {
    // Parameters and offsets are read once per run, so a change made between runs is heard from
    // the next one on.
    const ArpStageSettings settings = MapArpSettings(*values, offsets);
    // The last block is cut to fit: 6000 samples are 93 blocks of 64 and one of 48. The time moves
    // on only after the block, since callbacks add their offsets to its start.
    for (const int end = now + samples; now < end; now += std::min(block, end - now)) {
      stage.Configure(settings);
      stage.Process(std::min(block, end - now), host.After(now - hostStart, rate));
    }
  }

  ArpTrack& Track(int arp = 0) { return tracks->arp[arp]; }
  ArpPattern& Write(int slot, const std::vector<ArpStep>& steps, int arp = 0) {
    ArpPattern& pattern = Track(arp).bank.slots[slot].pattern;
    pattern.SetLength(static_cast<int>(steps.size()));
    for (int i = 0; i < pattern.Length(); ++i) pattern.SetStep(i, steps[i]);
    return pattern;
  }
  ArpPattern& WriteNotes(int slot, const Ints& notes, int arp = 0) {
    std::vector<ArpStep> steps;
    for (const int note : notes) steps.push_back({.note = note});
    return Write(slot, steps, arp);
  }

  Ints Column(int Played::*field) const {
    Ints column;
    for (const Played& note : played) column.push_back(note.*field);
    return column;
  }
  Ints Notes() const { return Column(&Played::note); }
  Ints Ons() const { return Column(&Played::on); }
  Ints Offs() const { return Column(&Played::off); }

  void NoteOn(const ArpNote& note, int offset) override { played.push_back({note, At(offset)}); }
  void NoteOff(int note, int offset) override {
    int ended = 0;
    // One note off closes every open entry of that number, such as the same key played by both
    // arpeggiators; if it finds none, the test fails.
    for (Played& entry : played)
      if (entry.note == note && entry.off < 0) entry.off = At(offset), ++ended;
    EXPECT_GT(ended, 0) << "note " << note << " ends without sounding";
  }
  void ReleaseKey(int, int) override {}
  void SetModSource(int source, float value, int) override { mod[source] = value; }
  // Events may share a sample but must not go back in time; each call moves the latest time
  // forward.
  int At(int offset) {
    EXPECT_GE(now + offset, latest) << "events out of order";
    return latest = now + offset;
  }

  double rate;
  std::unique_ptr<ParamValues> values = std::make_unique<ParamValues>();
  ModOffsets offsets;
  std::unique_ptr<ArpTracks> tracks = std::make_unique<ArpTracks>();
  // Members are initialized in the order of declaration, so the tracks must stay above the stage
  // that refers to them.
  ArpStage stage{*tracks, *this};
  TimeInfo host;
  int now = 0, hostStart = 0, latest = 0;
  std::vector<Played> played;
  std::array<float, 8> mod{};
};

}  // namespace kvnode
