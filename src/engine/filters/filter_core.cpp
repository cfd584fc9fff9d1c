#include "engine/filters/filter_core.h"

#include <optional>
#include <variant>

#include "dsp/large_buffer.h"
#include "engine/filters/comb8.h"
#include "engine/filters/formant8.h"
#include "engine/filters/ladder_models.h"
#include "engine/filters/phaser8.h"
#include "engine/filters/resonator_banks.h"
#include "engine/filters/svf_bank8.h"

namespace kvnode {
namespace {

/// A cutoff that has moved by less than this share is not worth new coefficients.
constexpr float kRetuneShare = 0.0005f;
/// The comb's delay glides over 2 ms in any case, and is dear to work out.
constexpr int kFramesPerCombTuning = 16;

/// The delay lines that the comb borrows.
struct CombMemory {
  LargeBuffer samples;
  int perSignal = 0;

  float* Line(int row, int channel) { return samples.data() + (2 * row + channel) * perSignal; }
};

template <class Model>
class ModelRunner {
 public:
  void Configure(const FilterShape& shape) {
    model_.Configure(shape);
    tunedHz_ = {};
  }

  void Clear(int row, Mask8 lanes) { ClearLanes(states_[row], lanes); }

  void Process(std::span<const FilterCoreRun> runs, StereoCutoff cutoff, int frames, int factor, CombMemory& memory) {
    const bool mono = &cutoff.left == &cutoff.right, steady = cutoff.left.IsSteady() && cutoff.right.IsSteady();
    const int framesPerTuning = steady ? frames : kIsComb ? kFramesPerCombTuning : 1;
    std::array<Float8, kFilterRows> zeroUnlessBroken{};
    if constexpr (requires(typename Model::State & state) { model_.BeginChunk(state); }) {
      for (const FilterCoreRun& run : runs) {
        for (auto& state : states_[run.row]) model_.BeginChunk(state);
      }
    }
    const bool rowByRow = RowByRow(runs, cutoff, frames, factor, mono, steady, zeroUnlessBroken);
    for (int first = 0; first < frames && !rowByRow; first += framesPerTuning) {
      Retune(0, cutoff.left[first], steady);
      if (!mono) Retune(1, cutoff.right[first], steady);
      // All signals take each sample in turn: their recursions then overlap in the processor.
      for (int i = first * factor; i < std::min(first + framesPerTuning, frames) * factor; ++i) {
        for (const FilterCoreRun& run : runs) {
          const auto [left, right] = Step(run, i, coefficients_[mono ? 0 : 1], memory);
          zeroUnlessBroken[run.row] += (left + right) * 0.0f;
          run.left[i] = Clamp(FiniteOrZero(left), -kFilterCeiling, kFilterCeiling);
          run.right[i] = Clamp(FiniteOrZero(right), -kFilterCeiling, kFilterCeiling);
        }
        if constexpr (requires { model_.Advance(); }) model_.Advance();
      }
    }
    for (const FilterCoreRun& run : runs) {
      if (const Mask8 broken = zeroUnlessBroken[run.row] != 0.0f; Any(broken)) Clear(run.row, broken);
    }
  }

 private:
  using Coefficients = typename Model::Coefficients;
  static constexpr bool kIsComb = std::is_same_v<Model, Comb8>;

  /// A cutoff at rest is met exactly.
  void Retune(int channel, Float8 hz, bool steady) {
    if (!Any(Abs(hz - tunedHz_[channel]) > hz * (steady ? 0 : kRetuneShare))) return;
    coefficients_[channel] = model_.Tune(hz);
    tunedHz_[channel] = hz;
  }

  /// When nothing that all rows share but the tuning moves from one sample to the next, the rows take a stretch of
  /// frames one after the other, each the same steps in the same order as when they take each sample in turn, with
  /// the tunings of the stretch worked out first, as they would be. Only the state-variable models can; they then
  /// keep each row's memory in registers through the stretch.
  bool RowByRow(std::span<const FilterCoreRun> runs, StereoCutoff cutoff, int frames, int factor, bool mono,
                bool steady, std::array<Float8, kFilterRows>& zeroUnlessBroken) {
    if constexpr (requires { model_.Plain(); }) {
      if (frames <= 0 || !model_.Plain()) return false;
      const auto runRows = [&](int firstFrame, int endFrame, auto tuning) {
        for (const FilterCoreRun& run : runs) {
          Float8 zero = zeroUnlessBroken[run.row];
          model_.ProcessRow(tuning, states_[run.row], run.left, run.right, firstFrame * factor, endFrame * factor,
                            [&](int i, Float8 left, Float8 right) {
                              zero += (left + right) * 0.0f;
                              run.left[i] = Clamp(FiniteOrZero(left), -kFilterCeiling, kFilterCeiling);
                              run.right[i] = Clamp(FiniteOrZero(right), -kFilterCeiling, kFilterCeiling);
                            });
          zeroUnlessBroken[run.row] = zero;
        }
      };
      using Pair = std::pair<const Coefficients&, const Coefficients&>;
      if (steady) {
        Retune(0, cutoff.left[0], true);
        if (!mono) Retune(1, cutoff.right[0], true);
        runRows(0, frames, [&](int) { return Pair(coefficients_[0], coefficients_[mono ? 0 : 1]); });
        return true;
      }
      // A new tuning each frame, as the other way takes it.
      constexpr int kStretch = 8;
      std::array<std::array<Coefficients, 2>, kStretch> tunings;
      for (int first = 0; first < frames; first += kStretch) {
        const int end = std::min(first + kStretch, frames);
        for (int frame = first; frame < end; ++frame) {
          Retune(0, cutoff.left[frame], false);
          if (!mono) Retune(1, cutoff.right[frame], false);
          tunings[frame - first] = {coefficients_[0], coefficients_[mono ? 0 : 1]};
        }
        runRows(first, end, [&](int i) {
          const auto& tuning = tunings[i / factor - first];
          return Pair(tuning[0], tuning[1]);
        });
      }
      return true;
    } else {
      return false;
    }
  }

  [[gnu::always_inline]] std::array<Float8, 2> Step(const FilterCoreRun& run, int i, const Coefficients& forRight,
                                                    CombMemory& memory) {
    auto& [left, right] = states_[run.row];
    if constexpr (kIsComb) {
      const Float8 fromLeft = left.second;
      return {model_.Process(coefficients_[0], left, run.left[i], right.second, memory.Line(run.row, 0)),
              model_.Process(forRight, right, run.right[i], fromLeft, memory.Line(run.row, 1))};
    } else {
      return {model_.Process(coefficients_[0], left, run.left[i]), model_.Process(forRight, right, run.right[i])};
    }
  }

  Model model_;
  std::array<Coefficients, 2> coefficients_{};
  std::array<Float8, 2> tunedHz_{};
  std::array<std::array<typename Model::State, 2>, kFilterRows> states_{};
};

template <class... Model>
using RunnerOf = std::variant<ModelRunner<Model>...>;
using AnyRunner = RunnerOf<SvfBank8, Ladder8, Comb8, Formant8, Diode8, Acid8, Scream8, Phaser8, SieveBank, FibInvBank,
                           PhiBank, PhiPowBank>;

template <class Model>
void Start(AnyRunner& runner) {
  runner.emplace<ModelRunner<Model>>();
}

void StartModel(FilterModel model, AnyRunner& runner) {
  switch (model) {
    case FilterModel::Ladder: return Start<Ladder8>(runner);
    case FilterModel::Comb: return Start<Comb8>(runner);
    case FilterModel::Formant: return Start<Formant8>(runner);
    case FilterModel::Diode: return Start<Diode8>(runner);
    case FilterModel::Acid: return Start<Acid8>(runner);
    case FilterModel::Scream: return Start<Scream8>(runner);
    case FilterModel::Phaser: return Start<Phaser8>(runner);
    case FilterModel::FibInv: return Start<FibInvBank>(runner);
    case FilterModel::Phi: return Start<PhiBank>(runner);
    case FilterModel::PhiPow: return Start<PhiPowBank>(runner);
    default: return FindSieveSeries(model) ? Start<SieveBank>(runner) : Start<SvfBank8>(runner);
  }
}

}  // namespace

struct FilterCore::Models {
  AnyRunner runner;
  std::optional<FilterShape> shape;
  CombMemory combMemory;
};

FilterCore::FilterCore() : models_(std::make_unique<Models>()) {}
FilterCore::~FilterCore() = default;

void FilterCore::Prepare(float highestRate, int rows) {
  CombMemory& memory = models_->combMemory;
  // What it holds does not matter, so one of the right size is kept as it is.
  memory.perSignal = Comb8::MemoryFor(highestRate);
  const std::size_t size = std::size_t{2} * rows * memory.perSignal;
  if (memory.samples.size() != size) memory.samples.Resize(size);
  models_->shape.reset();
}

// A model that starts is given its shape at once, and its first chunk tunes it to the cutoff before the first sample
// (`Retune` finds nothing tuned yet). So no model keeps a tuning of its own from before the settings reach it: the
// golden-ratio banks, for instance, need no 1000 Hz or 2000 Hz to stand in until then.
void FilterCore::Configure(const FilterShape& shape) {
  std::optional<FilterShape>& before = models_->shape;
  if (before == shape) return;
  const bool restarts = !before || before->model != shape.model ||
                        (shape.model == FilterModel::Comb && before->sampleRate != shape.sampleRate);
  if (restarts) StartModel(shape.model, models_->runner);
  std::visit([&](auto& runner) { runner.Configure(shape); }, models_->runner);
  before = shape;
}

void FilterCore::Clear(int row, Mask8 lanes) {
  std::visit([&](auto& runner) { runner.Clear(row, lanes); }, models_->runner);
}

void FilterCore::Process(std::span<const FilterCoreRun> runs, StereoCutoff cutoff, int frames, int factor) {
  std::visit([&](auto& runner) { runner.Process(runs, cutoff, frames, factor, models_->combMemory); }, models_->runner);
}

}  // namespace kvnode
