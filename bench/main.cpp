// Measures the built module. docs/performance.md explains the figures.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "floor.h"
#include "support/host/test_host.h"
#include "support/temp_folder.h"
#include "workloads.h"

namespace {

constexpr int kRuns = 5, kSeconds = 2, kBlockFrames = 256, kLowestNote = 48;

double Now(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

template <class Measure>
std::vector<double> Repeat(Measure measure) {
  std::vector<double> results(kRuns);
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

/// The time of each block, from the one with the note-ons on.
std::vector<double> BlockSeconds(const Workload& workload, clockid_t clock) {
  test::TestHost host({.blockFrames = kBlockFrames, .offline = true});
  host.Restore(workload.state);
  host.Idle(2);
  host.RenderSeconds(1);
  for (int key = 0; key < workload.notes; ++key) host.NoteOn(kLowestNote + key);
  std::vector<double> times(static_cast<int>(kSeconds * test::kRate) / kBlockFrames);
  test::StereoAudio audio;
  for (double& time : times) {
    const double start = Now(clock);
    audio = host.Render(kBlockFrames);
    time = Now(clock) - start;
    AddToHash(audio.left);
    AddToHash(audio.right);
  }
  if ((test::Peak(audio.left) > 1e-4) != (workload.notes > 0)) std::printf("%s: WRONG SOUND\n", workload.name.c_str());
  return times;
}

double TotalSeconds(const Workload& workload, clockid_t clock) {
  double sum = 0;
  for (const double time : BlockSeconds(workload, clock)) sum += time;
  return sum;
}

double Floors(const Workload& workload) {
  return Median(Repeat([&] { return TotalSeconds(workload, CLOCK_THREAD_CPUTIME_ID) / FloorSeconds(); }));
}

double SlowestBlockInMedians(const Workload& workload) {
  return std::ranges::min(Repeat([&] {
    const std::vector<double> times = BlockSeconds(workload, CLOCK_THREAD_CPUTIME_ID);
    return std::ranges::max(times) / Median(times);
  }));
}

double GainFromHelpers(const Workload& workload, const test::TempFolder& library) {
  const auto wallSeconds = [&](const std::string& helpers) {
    library.Write("preferences.cfg", "multicoreWorkers=" + helpers + "\n");
    return Median(Repeat([&] { return TotalSeconds(workload, CLOCK_MONOTONIC); }));
  };
  const double withHelpers = wallSeconds("3");
  return wallSeconds("0") / withHelpers;
}

double ResidentMegabytes() {
  double allPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> allPages >> residentPages;
  return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void Report(const std::string& name, double figure, const char* unit, double goal) {
  std::printf("%-36s %7.2f %-8s (goal %g)\n", name.c_str(), figure, unit, goal);
  std::fflush(stdout);
}

void ReportFirstInstance() {
  const double start = Now(CLOCK_MONOTONIC), megabytes = ResidentMegabytes();
  test::TestHost host;
  host.NoteOn(60);
  for (int block = 0; block < 1000 && test::Peak(host.Render(kBlockFrames).left) == 0; ++block) host.Idle();
  Report("creation to first sound", 1000 * (Now(CLOCK_MONOTONIC) - start), "ms", 100);
  Report("resident memory", ResidentMegabytes() - megabytes, "MB", 100);
}

std::vector<Workload> AllWorkloads(const test::TempFolder& library) {
  std::vector<Workload> all = {IdleWorkload(),      OneSawWorkload(),     UnisonWorkload(8),
                               UnisonWorkload(16),  EffectsWorkload(),    SamplerWorkload(library.Path()),
                               ModulatedWorkload(), UnisonWorkload(8, 32)};
  return all;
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
    if (std::getenv("BENCH_FLOORS")) std::printf(", %.2f floors", Floors(workload));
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
  if (argc > 1) return ProfileOnly(argv[1], library);
  ReportFirstInstance();
  std::printf("one floor is %.2f %% of a core\n", 100 * Median(Repeat(FloorSeconds)) / kSeconds);

  const Workload unison = UnisonWorkload(8), modulated = ModulatedWorkload();
  const std::pair<Workload, double> goals[] = {
      {IdleWorkload(), 0.1},    {OneSawWorkload(), 0.8},   {unison, 9},
      {UnisonWorkload(16), 12}, {EffectsWorkload(), 10.5}, {SamplerWorkload(library.Path()), 1.5}};
  for (const auto& [workload, goal] : goals) Report(workload.name, Floors(workload), "floors", goal);
  Report(modulated.name, Floors(modulated) / Floors(unison), "x static", 2);
  Report("slowest block", SlowestBlockInMedians(unison), "x median", 3);
  Report("three helpers, 32 notes", GainFromHelpers(UnisonWorkload(8, 32), library), "x faster", 2);
}
