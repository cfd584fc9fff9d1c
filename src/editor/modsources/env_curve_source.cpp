/*
 * Reads an envelope's parameters, drawn shape and live modulation into one snapshot, and renders
 * that snapshot into the shared curve table when it differs from the last one rendered. The
 * difference is judged by a single number folded from the form in use, kept per envelope in the
 * window's state together with the table's change count.
 */
#include "editor/modsources/env_curve_source.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/editor_context.h"
#include "editor/links/param_edits.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"

namespace editor {
namespace {

// Limits of the engine's key scaling as the outline shows it.
constexpr float kSmallestTimeFactor = 1.0f / 48, kLargestTimeFactor = 48;

/// What each envelope's table was last rendered from, in this window.
struct PublishedKeys {
  std::array<double, EnvParamIds::kCount> key;
  std::array<uint32_t, EnvParamIds::kCount> changes{};
  // A key far below the ones that shapes give, so that the first comparison for an envelope fails
  // and its table is rendered.
  PublishedKeys() { key.fill(-1e30); }
};

/// A parameter's normalised value moved by its live modulation, when it has any.
double Modulated(EditorContext& context, ParamEdits& params, ParamId id) {
  const double normalized = params.Normalized(id);
  const int dest = context.Live().ModDestFor(id);
  const float offset = dest > 0 ? context.Live().Modulation(dest).offset : 0;
  // A non-finite offset counts as none, because clamping would let a NaN through. A value of 0.9
  // with an offset of 0.3 stops at 1.
  return std::clamp(normalized + (std::isfinite(offset) ? offset : 0.0f), 0.0, 1.0);
}

// Maps 0..1 to -1..1, with 0.5 as the straight curve: 0.85 becomes 0.7.
float CurveAmount(double normalized) { return static_cast<float>(2 * normalized - 1); }

double ShapeKey(const EnvelopeNow& now) {
  double key = now.multiPoint ? 1000 : 0;
  if (now.multiPoint) {
    const MultiPointEnvData& d = now.drawn;
    key += d.count * 7.0 + d.sustainIndex * 13.0;
    // The count is held to the node array's size, so that an odd count reads nothing past its end.
    for (int i = 0; i < std::clamp(d.count, 0, kMaxEnvNodes); ++i) {
      const EnvNode& n = d.nodes[static_cast<size_t>(i)];
      const double w = i + 1;
      key += w * (n.time * 1.3 + n.level * 2.9 + n.curve * 5.1 + static_cast<int>(n.label) * 0.7);
    }
    return key;
  }
  const DahdsrShape& s = now.stages;
  const float values[] = {s.delay,     s.attack,      s.hold,       s.decay,        s.release,
                          s.sustain,   s.attackCurve, s.decayCurve, s.releaseCurve, s.loopOn ? 1.0f : 0.0f,
                          s.loopAmount};
  // The weights 1, 2.7, 4.4 and so on differ, so that swapping two unequal values, such as attack
  // and decay, still changes the key.
  for (size_t i = 0; i < std::size(values); ++i) key += values[i] * (static_cast<double>(i) * 1.7 + 1);
  return key;
}

}  // namespace

// Division 0 means no tempo sync and gives 1. `env` is used as an index unchecked; ReadEnvelope
// tests the range before it calls.
float EnvelopeSyncFactor(EditorContext& context, int env) {
  const ParamEdits* params = context.Links().params;
  const int division = params ? params->Index(kEnvIds.sync[static_cast<size_t>(env)]) : 0;
  return division > 0 ? static_cast<float>(context.Live().SyncDivisionSeconds(division)) : 1.0f;
}

EnvelopeNow ReadEnvelope(EditorContext& context, int env) {
  EnvelopeNow now;
  ParamEdits* params = context.Links().params;
  if (env < 0 || env >= EnvParamIds::kCount || !params) return now;
  const auto e = static_cast<size_t>(env);
  now.multiPoint = params->Index(kEnvIds.mode[e]) == 1;
  if (const ShapeEdits* shapes = context.Links().shapes) now.drawn = shapes->EnvelopeShape(env);

  float keyScale = 1;
  if (const EngineReadouts* engine = context.Links().engine) {
    const float f = engine->envelopes[e].timeScale;
    // A zero, negative or non-finite scale leaves 1, so that stage times neither collapse nor turn
    // into NaN.
    if (std::isfinite(f) && f > 0) keyScale = std::clamp(f, kSmallestTimeFactor, kLargestTimeFactor);
  }
  now.timeScale = EnvelopeSyncFactor(context, env) * keyScale;

  const ParamFacts& facts = params->Facts();
  const auto ms = [&](ParamId id, bool modulated) {
    const double normalized = modulated ? Modulated(context, *params, id) : params->Normalized(id);
    return static_cast<float>(facts.ToPlain(id, normalized)) * now.timeScale;
  };
  for (const bool modulated : {true, false}) {
    DahdsrShape& s = modulated ? now.stages : now.unmodulated;
    s.delay = ms(kEnvIds.delay[e], modulated);
    s.attack = ms(kEnvIds.attack[e], modulated);
    s.hold = ms(kEnvIds.hold[e], modulated);
    s.decay = ms(kEnvIds.decay[e], modulated);
    s.release = ms(kEnvIds.release[e], modulated);
    s.sustain = static_cast<float>(modulated ? Modulated(context, *params, kEnvIds.sustain[e])
                                             : params->Normalized(kEnvIds.sustain[e]));
    // The curves and the loop amount carry their modulation in both outlines; the stage times and
    // the sustain are what differ.
    s.attackCurve = CurveAmount(Modulated(context, *params, kEnvIds.attackPower[e]));
    s.decayCurve = CurveAmount(Modulated(context, *params, kEnvIds.decayPower[e]));
    s.releaseCurve = CurveAmount(Modulated(context, *params, kEnvIds.releasePower[e]));
    s.loopOn = params->IsOn(kEnvIds.loop[e]);
    s.loopAmount = static_cast<float>(Modulated(context, *params, kEnvIds.loopAmount[e]));
  }
  return now;
}

void PublishEnvelopeCurve(EditorContext& context, int env) {
  SourceCurveTables* store = context.Links().sourceCurves;
  const int slot = SourceCurveTables::EnvelopeSlot(env);
  if (!store || slot < 0 || !context.Links().params) return;
  const EnvelopeNow now = ReadEnvelope(context, env);
  PublishedKeys& published = context.State<PublishedKeys>();
  const auto e = static_cast<size_t>(env);
  const double key = ShapeKey(now);
  // Another window of the instance may have published since: then this one renders again too.
  if (store->Find(slot) && std::abs(key - published.key[e]) <= 1e-7 && store->ChangeCount(slot) == published.changes[e])
    return;
  // Pulling normalises the drawn nodes before they are rendered.
  const EnvNodeList nodes = EnvNodeList::Pull(now.drawn);
  store->Publish(slot, now.multiPoint ? RenderMultiPointTable(nodes.Nodes()) : RenderDahdsrTable(now.stages));
  published.key[e] = key;
  // Read after publishing, so that the count includes this window's own table and the next call
  // finds nothing to do.
  published.changes[e] = store->ChangeCount(slot);
}

}  // namespace editor
