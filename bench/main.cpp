// Measures the built module. docs/performance.md explains the figures.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>

#include "floor.h"
#include "instrument.h"
#include "model/params/param_ids.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "process_readings.h"
#include "support/host/test_host.h"
#include "support/measure.h"
#include "support/temp_folder.h"
#include "workloads.h"

namespace {

/// Each run starts the workload's notes once, so that every figure covers this many note-ons.
constexpr int kRuns = 10, kSeconds = 2, kBlockFrames = 256, kLowestNote = 48;
constexpr int kBlocksPerRun = static_cast<int>(kSeconds * test::kRate) / kBlockFrames;
/// The note counts at which each workload is also measured, in fewer runs.
constexpr std::array kNoteCounts = {1, 4, 16, 32};
constexpr int kCountRuns = 3;
/// A slowest block within this many medians keeps the audio thread's load even.
constexpr double kWorstBlockGoal = 2;

template <class Measure>
std::vector<double> Repeat(Measure measure, int runs = kRuns) {
  std::vector<double> results(runs);
  std::ranges::generate(results, measure);
  return results;
}

double FloorSeconds() {
  const double start = Now(CLOCK_THREAD_CPUTIME_ID);
  [[maybe_unused]] const volatile double energy = RenderFloor(kSeconds);
  return Now(CLOCK_THREAD_CPUTIME_ID) - start;
}

/// A fingerprint of everything rendered, to show that a change keeps the sound bit for bit.
std::uint64_t renderedHash = 14695981039346656037u;

void AddToHash(std::span<const float> samples) {
  for (const float sample : samples)
    renderedHash = (renderedHash ^ std::bit_cast<std::uint32_t>(sample)) * 1099511628211u;
}

/// The block with the note-ons, on its own so that a profiler can count it alone.
[[gnu::noipa]] test::StereoAudio RenderNoteOnBlock(test::TestHost& host) { return host.Render(kBlockFrames); }
/// The two blocks after it, over which a note's start still costs, and one of a settled note, to set them against.
[[gnu::noipa]] test::StereoAudio RenderAfterNoteOnBlock(test::TestHost& host) { return host.Render(kBlockFrames); }
[[gnu::noipa]] test::StereoAudio RenderSettledBlock(test::TestHost& host) { return host.Render(kBlockFrames); }

test::StereoAudio RenderBlock(test::TestHost& host, int block) {
  if (block == 0) return RenderNoteOnBlock(host);
  if (block <= 2) return RenderAfterNoteOnBlock(host);
  if (block == kBlocksPerRun / 2) return RenderSettledBlock(host);
  return host.Render(kBlockFrames);
}

/// The time of each block, from the one with the note-ons on.
std::vector<double> BlockSeconds(const Workload& workload, clockid_t clock, std::optional<int> notes = {}) {
  const int keys = notes.value_or(workload.notes);
  test::TestHost host({.blockFrames = kBlockFrames, .offline = true});
  host.Restore(workload.state);
  host.Idle(2);
  host.RenderSeconds(1);
  for (int key = 0; key < keys; ++key) host.NoteOn(kLowestNote + key);
  std::vector<double> times(kBlocksPerRun);
  test::StereoAudio audio;
  for (double& time : times) {
    const double start = Now(clock);
    audio = RenderBlock(host, static_cast<int>(&time - times.data()));
    time = Now(clock) - start;
    AddToHash(audio.left);
    AddToHash(audio.right);
  }
  if ((test::Peak(audio.left) > 1e-4) != (keys > 0)) std::printf("%s: WRONG SOUND\n", workload.name.c_str());
  return times;
}

double TotalSeconds(const Workload& workload, clockid_t clock) {
  double sum = 0;
  for (const double time : BlockSeconds(workload, clock)) sum += time;
  return sum;
}

/// Every block of every run, each in floors: what a whole run would cost if all its blocks cost as much. Each run is
/// set against a floor measured right after it, so that a change of load between runs matters less.
struct BlockFloors {
  std::vector<double> blocks;
  std::vector<double> noteOnBlocks;
  std::vector<double> noteOnSeconds;
  /// Each run's blocks together, against the floor's run, which renders as long: what a host pays for the whole.
  std::vector<double> totals;

  double Cost() const { return Median(blocks); }
  double Total() const { return Median(totals); }
  /// The note-on block in floor blocks, the floor's time for as many frames.
  double NoteOn() const { return Median(noteOnBlocks); }
  double WorstInMedians() const { return std::ranges::max(blocks) / Cost(); }
  /// The worst place in a run: the block whose median over all runs is highest, so that what another process or an
  /// interrupt adds to one run's block at random counts less than what the code does at that place in every run.
  double WorstPlaceInMedians() const {
    const std::size_t runs = blocks.size() / kBlocksPerRun;
    double worst = 0;
    for (std::size_t place = 0; place < static_cast<std::size_t>(kBlocksPerRun); ++place) {
      std::vector<double> atPlace(runs);
      for (std::size_t run = 0; run < runs; ++run) atPlace[run] = blocks[run * kBlocksPerRun + place];
      worst = std::max(worst, Median(atPlace));
    }
    return worst / Cost();
  }
  double NoteOnInMedians() const { return Median(noteOnBlocks) / Cost(); }
};

BlockFloors MeasureBlocks(const Workload& workload, int runs, std::optional<int> notes = {}) {
  BlockFloors figures;
  for (int run = 0; run < runs; ++run) {
    const std::vector<double> times = BlockSeconds(workload, CLOCK_THREAD_CPUTIME_ID, notes);
    const double floorSeconds = FloorSeconds(), floorPerBlock = floorSeconds / kBlocksPerRun;
    double total = 0;
    for (const double time : times) {
      figures.blocks.push_back(time / floorPerBlock);
      total += time;
    }
    figures.totals.push_back(total / floorSeconds);
    figures.noteOnBlocks.push_back(times.front() / floorPerBlock);
    figures.noteOnSeconds.push_back(times.front());
  }
  return figures;
}

double GainFromHelpers(const Workload& workload, const test::TempFolder& library) {
  const auto wallSeconds = [&](const std::string& helpers) {
    library.Write("preferences.cfg", "multicoreWorkers=" + helpers + "\n");
    return Median(Repeat([&] { return TotalSeconds(workload, CLOCK_MONOTONIC); }, 5));
  };
  const double withHelpers = wallSeconds("3");
  return wallSeconds("0") / withHelpers;
}

/// A take as a host renders it in real time, where the audio thread waits for a helper only so long: how many times a
/// voice group's helper was late, and how many chunks such groups sat out, their last chunk sounding in their place.
/// In this process, to read the readouts.
std::pair<std::uint64_t, std::uint64_t> LateInALiveTake(const Workload& workload) {
  test::TestHost host(MakePlug, {.blockFrames = kBlockFrames});
  host.Restore(workload.state);
  host.Idle(2);
  host.RenderSeconds(1);
  for (int key = 0; key < workload.notes; ++key) host.NoteOn(kLowestNote + key);
  for (int block = 0; block < kBlocksPerRun; ++block) host.Render(kBlockFrames);
  const EngineReadouts& readouts = host.Instance<Ostralune>().Engine().Readouts();
  return {readouts.lateVoiceGroups.Get(), readouts.lateVoiceChunks.Get()};
}

void Report(const std::string& name, double figure, const char* unit, double goal) {
  std::printf("%-36s %7.2f %-8s (goal %g)\n", name.c_str(), figure, unit, goal);
  std::fflush(stdout);
}

/// Writes the Init sound as a preset, the seed of the library that bench/ui_stalls.py builds.
int WriteInitPreset(const std::string& path) {
  test::TestHost host(MakePlug);
  const Outcome saved = host.Instance<Ostralune>().Presets().SaveTo(path, {});
  if (!saved) std::fprintf(stderr, "%s\n", saved.GetError().message.c_str());
  return saved ? 0 : 1;
}

void ReportFirstInstance() {
  const double start = Now(CLOCK_MONOTONIC), megabytes = ResidentMegabytes();
  test::TestHost host;
  host.NoteOn(60);
  for (int block = 0; block < 1000 && test::Peak(host.Render(kBlockFrames).left) == 0; ++block) host.Idle();
  Report("creation to first sound", 1000 * (Now(CLOCK_MONOTONIC) - start), "ms", 100);
  Report("resident memory", ResidentMegabytes() - megabytes, "MB", 100);
}

/// One line of the table: the cost, the total and the worst and note-on blocks over all runs, then the cost at other
/// note counts. Without a goal the line shows what another workload is held to.
BlockFloors ReportWorkload(const Workload& workload, std::optional<double> goal) {
  const BlockFloors figures = MeasureBlocks(workload, kRuns);
  char noteOn[16] = "-", noteOnFloors[16] = "-";
  if (workload.notes > 0) {
    std::snprintf(noteOn, sizeof noteOn, "%.2f x", figures.NoteOnInMedians());
    std::snprintf(noteOnFloors, sizeof noteOnFloors, "%.2f", figures.NoteOn());
  }
  std::printf("%-34s %6.2f %6.2f %7.2f x %7.2f x %7s %6s  ", workload.name.c_str(), figures.Cost(), figures.Total(),
              figures.WorstInMedians(), figures.WorstPlaceInMedians(), noteOn, noteOnFloors);
  for (const int notes : kNoteCounts) {
    if (workload.notes == 0) {
      std::printf("%7s ", "-");
    } else {
      std::printf("%7.2f ",
                  notes == workload.notes ? figures.Cost() : MeasureBlocks(workload, kCountRuns, notes).Cost());
    }
    std::fflush(stdout);
  }
  if (!goal) {
    std::printf("\n");
  } else {
    const bool met = figures.Cost() <= *goal && figures.WorstInMedians() <= kWorstBlockGoal;
    std::printf(" (goal %g, worst %g x)%s\n", *goal, kWorstBlockGoal, met ? "" : " NOT MET");
  }
  std::fflush(stdout);
  return figures;
}

/// A sound made from Init against the same sound with what it leaves silent switched off: the silent parts should cost
/// next to nothing, in the median block and in the whole.
void ReportAgainstSilentOff(const Workload& made, const Workload& off) {
  constexpr double kSilentCostGoal = 1.1;
  const BlockFloors madeFigures = ReportWorkload(made, std::nullopt), offFigures = ReportWorkload(off, std::nullopt);
  Report("  its cost against " + off.name, madeFigures.Cost() / offFigures.Cost(), "x", kSilentCostGoal);
  Report("  its total against " + off.name, madeFigures.Total() / offFigures.Total(), "x", kSilentCostGoal);
}

// Brightness and aliasing of a lone saw, as the listener gets it: the whole instance, voice filter off.

constexpr double kBrightestHz = 18000, kBrightnessFromHz = 12000, kBrightnessGoalDb = 1, kAliasingGoalDb = -100;
constexpr double kSettleSeconds = 0.3, kListenSeconds = 1;

double NoteHz(int note) { return 440 * std::exp2((note - 69) / 12.0); }

struct SawFigures {
  double brightnessDb = 0;  ///< The harmonic from 12 kHz to 18 kHz furthest from the 1/n law, against the fundamental.
  double aliasingDb = 0;    ///< The strongest partial that is no harmonic, against the fundamental.
};

SawFigures MeasureSaw(const Workload& saw, double rate, int note) {
  test::TestHost host({.sampleRate = rate, .blockFrames = kBlockFrames, .offline = true});
  host.Restore(saw.state);
  host.Set(kUniDrift, 0);
  host.Idle(2);
  host.NoteOn(note);
  host.RenderSeconds(kSettleSeconds);
  const test::Signal sound = host.RenderSeconds(kListenSeconds).left;
  const double hz = NoteHz(note), fundamental = test::Amplitude(sound, hz, rate);
  SawFigures figures{.aliasingDb = test::InharmonicDb(sound, hz, rate)};
  for (int harmonic = 2; harmonic * hz <= kBrightestHz; ++harmonic) {
    if (harmonic * hz < kBrightnessFromHz) continue;
    const double db = test::Db(test::Amplitude(sound, harmonic * hz, rate) * harmonic / fundamental);
    if (std::fabs(db) > std::fabs(figures.brightnessDb)) figures.brightnessDb = db;
  }
  return figures;
}

void ReportSaw(const Workload& saw) {
  std::printf(
      "\na lone saw, voice filter off, \"Uni Drift\" 0: harmonics from 12 to 18 kHz against 1/n (goal within %g dB),"
      " aliasing against the fundamental (goal %g dB)\n",
      kBrightnessGoalDb, kAliasingGoalDb);
  for (const double rate : {48000.0, 44100.0}) {
    std::printf("%.1f kHz  note:      ", rate / 1000);
    for (int note = 24; note <= 108; note += 12) std::printf("%7d", note);
    std::vector<SawFigures> figures;
    for (int note = 24; note <= 108; note += 12) figures.push_back(MeasureSaw(saw, rate, note));
    std::printf("\n          brightness dB:");
    for (const SawFigures& each : figures) std::printf("%7.1f", each.brightnessDb);
    std::printf("\n          aliasing dB:  ");
    for (const SawFigures& each : figures) std::printf("%7.1f", each.aliasingDb);
    std::printf("\n");
    std::fflush(stdout);
  }
}

std::vector<Workload> AllWorkloads(const test::TempFolder& library) {
  std::vector<Workload> all = {IdleWorkload(),
                               OneSawWorkload(),
                               UnisonWorkload(8),
                               UnisonWorkload(16),
                               EffectsWorkload(),
                               SamplerWorkload(library.Path()),
                               ModulatedWorkload(),
                               UnisonWorkload(8, 32),
                               InitSamplerWorkload(library.Path()),
                               InitSamplerWorkload(library.Path(), true),
                               InitSawWorkload(),
                               InitSawWorkload(true)};
  return all;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

/// The block that starts the notes of a saved sound in an instance that has rendered only the block that waited for
/// its load, in floor blocks and in microseconds: what a host's first chord meets cold, when this process does nothing
/// else before it.
int ReportFreshChord(const std::string& statePath, int notes) {
  std::ifstream file(statePath, std::ios::binary);
  const Bytes state((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto chord = [&] {
    test::TestHost host({.blockFrames = kBlockFrames, .offline = true});
    host.Restore(state);
    host.Render(kBlockFrames);
    for (int key = 0; key < notes; ++key) host.NoteOn(kLowestNote + key);
    const long faultsBefore = MinorFaults();
    const double start = Now(CLOCK_THREAD_CPUTIME_ID);
    RenderNoteOnBlock(host);
    return std::pair{Now(CLOCK_THREAD_CPUTIME_ID) - start, MinorFaults() - faultsBefore};
  };
  const auto [seconds, faults] = chord();
  // Beside it, the same in a second instance, which meets the process warm.
  const auto [againSeconds, againFaults] = chord();
  // The floor's first run in a process meets its own code cold.
  FloorSeconds();
  const double floorBlock = Median(Repeat(FloorSeconds, 3)) / kBlocksPerRun;
  std::printf("  a fresh instance's note-on block: %.2f floor blocks (%.0f us, %ld page faults); a second's %.2f\n",
              seconds / floorBlock, 1e6 * seconds, faults, againSeconds / floorBlock);
  return 0;
}

/// A workload's first chord, measured as above in `runs` processes of their own, in floor blocks; each process's line
/// is printed when `echo` is set.
std::vector<double> FreshNoteOnFloors(const Workload& workload, int runs, const test::TempFolder& library, bool echo) {
  const std::string statePath = library / "fresh.state";
  std::ofstream(statePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(workload.state.data()), static_cast<std::streamsize>(workload.state.size()));
  const std::string command = "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' 'fresh state' '" +
                              statePath + "' " + std::to_string(workload.notes);
  std::vector<double> floors;
  for (int run = 0; run < runs; ++run) {
    FILE* child = popen(command.c_str(), "r");
    char line[256] = "";
    if (child == nullptr) break;
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    pclose(child);
    if (!read) break;
    if (echo) std::printf("%s", line);
    if (const char* figure = std::strchr(line, ':')) floors.push_back(std::atof(figure + 1));
  }
  return floors;
}

int ReportFreshChords(const std::string& part, int runs, const test::TempFolder& library) {
  for (const Workload& workload : AllWorkloads(library)) {
    if (workload.name.find(part) == std::string::npos || workload.notes == 0) continue;
    std::printf("%s\n", workload.name.c_str());
    if (FreshNoteOnFloors(workload, runs, library, true).size() != static_cast<std::size_t>(runs)) return 1;
  }
  return 0;
}

int ProfileOnly(const std::string& part, const test::TempFolder& library) {
  if (const char* helpers = std::getenv("BENCH_HELPERS"))
    library.Write("preferences.cfg", std::string("multicoreWorkers=") + helpers + "\n");
  for (const Workload& workload : AllWorkloads(library)) {
    if (workload.name.find(part) == std::string::npos) continue;
    renderedHash = 14695981039346656037u;
    const double seconds = TotalSeconds(workload, CLOCK_THREAD_CPUTIME_ID);
    std::printf("%s: %.3f s, sound %016llx", workload.name.c_str(), seconds,
                static_cast<unsigned long long>(renderedHash));
    if (std::getenv("BENCH_FLOORS")) {
      const BlockFloors figures = MeasureBlocks(workload, kRuns);
      std::printf(", %.2f floors, worst block %.2f x, worst place %.2f x", figures.Cost(), figures.WorstInMedians(),
                  figures.WorstPlaceInMedians());
      std::printf(", total %.2f floors", figures.Total());
      if (workload.notes > 0)
        std::printf(", note-on block %.2f x (%.0f us, %.2f floor blocks)", figures.NoteOnInMedians(),
                    1e6 * Median(figures.noteOnSeconds), figures.NoteOn());
    }
    if (std::getenv("BENCH_LIVE")) {
      const auto [groups, chunks] = LateInALiveTake(workload);
      std::printf(", live: %llu late groups, %llu chunks sat out", static_cast<unsigned long long>(groups),
                  static_cast<unsigned long long>(chunks));
    }
    if (std::getenv("BENCH_GAIN"))
      std::printf(", %.2f x faster with three helpers", GainFromHelpers(workload, library));
    std::printf("\n");
  }
  return 0;
}

}  // namespace

/// With an argument, renders once each workload whose name holds it, for a profiler.
int main(int argc, char** argv) {
  const test::TempFolder library;
  test::SetEnvironment("KVX_LIBRARY_DIR", library.Path());
  if (argc > 1 && std::string(argv[1]) == "first sound") return ReportFirstInstance(), 0;
  if (argc > 2 && std::string(argv[1]) == "init preset") return WriteInitPreset(argv[2]);
  if (argc > 1 && std::string(argv[1]) == "saw") return ReportSaw(OneSawWorkload()), 0;
  if (argc > 2 && std::string(argv[1]) == "instrument")
    return ReportInstrument(argv[2], library.Path(), argc > 3 ? argv[3] : "");
  if (argc > 3 && std::string(argv[1]) == "fresh state") return ReportFreshChord(argv[2], std::atoi(argv[3]));
  if (argc > 2 && std::string(argv[1]) == "fresh")
    return ReportFreshChords(argv[2], argc > 3 ? std::atoi(argv[3]) : 5, library);
  if (argc > 1) return ProfileOnly(argv[1], library);
  ReportFirstInstance();
  std::printf("one floor is %.2f %% of a core\n\n", 100 * Median(Repeat(FloorSeconds)) / kSeconds);

  std::printf("%-34s %6s %6s %9s %9s %9s %6s  %7s %7s %7s %7s\n", "floors, median block of all runs", "cost", "total",
              "worst", "at place", "note-on", "floors", "1 note", "4", "16", "32");
  const Workload unison = UnisonWorkload(8), modulated = ModulatedWorkload();
  const Workload sampler = SamplerWorkload(library.Path());
  const std::pair<Workload, double> goals[] = {{IdleWorkload(), 0.08},   {OneSawWorkload(), 0.6},   {unison, 7},
                                               {UnisonWorkload(16), 12}, {EffectsWorkload(), 10.5}, {sampler, 1.3}};
  std::optional<double> unisonCost;
  for (const auto& [workload, goal] : goals) {
    const double cost = ReportWorkload(workload, goal).Cost();
    if (workload.name == unison.name) unisonCost = cost;
  }
  const double modulatedCost = ReportWorkload(modulated, std::round(20 * unisonCost.value_or(1)) / 10).Cost();
  Report(modulated.name, modulatedCost / unisonCost.value_or(1), "x static", 2);
  const Workload initSampler = InitSamplerWorkload(library.Path());
  ReportAgainstSilentOff(initSampler, InitSamplerWorkload(library.Path(), true));
  ReportAgainstSilentOff(InitSawWorkload(), InitSawWorkload(true));
  constexpr double kChordStartGoal = 4.5;
  constexpr int kFreshRuns = 5;
  for (const Workload& chord : {sampler, initSampler}) {
    Report(chord.name + ": note-on", MeasureBlocks(chord, kRuns).NoteOn(), "floors", kChordStartGoal);
    const std::vector<double> fresh = FreshNoteOnFloors(chord, kFreshRuns, library, false);
    Report("  in a fresh instance and process", fresh.empty() ? NAN : Median(fresh), "floors", kChordStartGoal);
  }
  Report("three helpers, 32 notes", GainFromHelpers(UnisonWorkload(8, 32), library), "x faster", 2);
  ReportSaw(OneSawWorkload());
}
