/*
 * Moves a sound's modulation between a MatrixState and the places where it lives: the engine
 * inputs, the arpeggiator banks and the drawn sources kept here. The engine gets only tables
 * worked out from the drawn sources, so the points themselves stay in drawn_, guarded by mutex_.
 * Each change of them goes through EditDrawn, which also renews those tables and the edit count.
 * Capture and Apply are the two directions for the whole state, and the constructor applies a
 * default one so that all parts start out in agreement.
 */
#include "plugin/session/matrix_store.h"

#include "model/params/param_families.h"

namespace {

// The loops below index saved and engine arrays with one counter, and TableOf fills a whole table
// from a curve, so sizes that differ would run past an end.
static_assert(kSavedOscs == kvnode::kNumOscs && kSavedEnvelopes == kvnode::kNumEnvelopes &&
              kSavedLfos == kvnode::kNumLfos && UnisonCurve().size() == kvnode::kMaxUnisonVoices);

// The editor's form has one point per voice, the engine's one array per property; CurveOf and
// TableOf are inverses, which lets EditDrawn compare the two.
UnisonCurve CurveOf(const kvnode::CustomUnisonTable& table) {
  UnisonCurve curve;
  for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = {table.pitch[i], table.pan[i], table.gain[i]};
  return curve;
}

kvnode::CustomUnisonTable TableOf(const UnisonCurve& curve) {
  kvnode::CustomUnisonTable table;
  std::ranges::transform(curve, table.pitch.begin(), &UnisonPoint::pitch);
  std::ranges::transform(curve, table.pan.begin(), &UnisonPoint::pan);
  std::ranges::transform(curve, table.gain.begin(), &UnisonPoint::gain);
  return table;
}

}  // namespace

MatrixStore::MatrixStore(const ParamValues& values, kvnode::EngineInputs& inputs, ArpTracks& arps)
    : values_(values), inputs_(inputs), arps_(arps) {
  // Built on the heap, which keeps the whole state off the caller's stack; it lives until Apply
  // returns.
  Apply(*std::make_unique<MatrixState>());
}

void MatrixStore::Capture(MatrixState& matrix) const {
  matrix.routes = inputs_.routes.CopyModRoutes();
  for (int env = 0; env < kSavedEnvelopes; ++env) {
    matrix.envShapes[env] = inputs_.envShapes[env].Get();
    // This comes from the mode parameter, not from the engine inputs, and Apply does not write it
    // back: the parameters are read-only here.
    matrix.envMultiPoint[env] = values_.GetBool(kEnvIds.mode[env]);
  }
  for (int osc = 0; osc < kSavedOscs; ++osc) matrix.oscUnison[osc] = CurveOf(inputs_.customUnison[osc].Get());
  for (int lfo = 0; lfo < kSavedLfos; ++lfo) matrix.lfoShapes[lfo] = inputs_.lfoShapes[lfo].Get();
  for (int arp = 0; arp < kNumArps; ++arp) matrix.arps[arp] = arps_.arp[arp].bank;
  matrix.fxOrder = inputs_.fxOrder.Get();
  matrix.drawn = Drawn();
}

kvnode::CustomUnisonTable MatrixStore::CustomUnison(int osc) const {
  return inputs_.customUnison[static_cast<std::size_t>(std::clamp(osc, 0, kSavedOscs - 1))].Get();
}

void MatrixStore::SetCustomUnison(int osc, const kvnode::CustomUnisonTable& table) {
  inputs_.customUnison[static_cast<std::size_t>(std::clamp(osc, 0, kSavedOscs - 1))].Set(table);
}

std::unique_ptr<MatrixState> MatrixStore::Capture() const {
  auto matrix = std::make_unique<MatrixState>();
  Capture(*matrix);
  return matrix;
}

void MatrixStore::Apply(const MatrixState& matrix) {
  inputs_.routes.Assign(matrix.routes);
  for (int env = 0; env < kSavedEnvelopes; ++env) inputs_.envShapes[env].Set(matrix.envShapes[env]);
  for (int osc = 0; osc < kSavedOscs; ++osc) inputs_.customUnison[osc].Set(TableOf(matrix.oscUnison[osc]));
  for (int lfo = 0; lfo < kSavedLfos; ++lfo) inputs_.lfoShapes[lfo].Set(matrix.lfoShapes[lfo]);
  for (int arp = 0; arp < kNumArps; ++arp) {
    ArpTrack& track = arps_.arp[arp];
    // The solo slot comes with the sound, as every other part of the bank does: nothing keeps the one before.
    track.bank = matrix.arps[arp];
    // An assignment or slot move asked for under the old bank must not act on the new one.
    track.transport.keySwitchAssign = ArpTransport::kNone;
    track.transport.moveRequest = ArpSlotMove{};
  }
  inputs_.fxOrder.Set(matrix.fxOrder);
  // Going through EditDrawn renews the engine's tables and the edit count along with the points.
  EditDrawn([&](DrawnSources& drawn) { drawn = matrix.drawn; });
}

DrawnSources MatrixStore::Drawn() const {
  const std::lock_guard lock(mutex_);
  return drawn_;
}

int MatrixStore::RemapPointCount(int curve) const {
  if (curve < 0 || curve >= kNumRemapCurves) return 0;
  const std::lock_guard lock(mutex_);
  return static_cast<int>(drawn_.remapCurves[static_cast<size_t>(curve)].Points().size());
}

CurvePoint MatrixStore::RemapPoint(int curve, int point) const {
  if (curve < 0 || curve >= kNumRemapCurves) return {};
  const std::lock_guard lock(mutex_);
  // The span looks into drawn_, so the lock has to last until the point is copied out.
  const std::span<const CurvePoint> points = drawn_.remapCurves[static_cast<size_t>(curve)].Points();
  return point >= 0 && point < static_cast<int>(points.size()) ? points[static_cast<size_t>(point)] : CurvePoint{};
}

std::vector<kvlfo::Node> MatrixStore::LfoNodes(int lfo) const {
  if (lfo < 0 || lfo >= kSavedLfos) return {};
  const std::lock_guard lock(mutex_);
  return drawn_.lfoNodes[static_cast<size_t>(lfo)];
}

// The lock is held while `edit` runs, so a call from it to Drawn() or another locking reader would
// deadlock.
void MatrixStore::EditDrawn(const std::function<void(DrawnSources&)>& edit) {
  const std::lock_guard lock(mutex_);
  edit(drawn_);
  // Counted even if `edit` changed nothing. A reader that takes the count before the data can at
  // worst hold data newer than its count, and then reads once more.
  drawnEdits_.fetch_add(1, std::memory_order_release);
  inputs_.remapTables.Set(RemapTables(drawn_.remapCurves));
  // The unison and tuning tables are set only when they differ, unlike the remap tables, which are
  // worked out anew at each edit.
  if (CurveOf(inputs_.samplerUnison.Get()) != drawn_.samplerUnison)
    inputs_.samplerUnison.Set(TableOf(drawn_.samplerUnison));
  if (inputs_.tuning.Get() != drawn_.tuning.notes) inputs_.tuning.Set(drawn_.tuning.notes);
}
