#pragma once

#include "model/shapes/envelope_curves.h"
#include "model/shapes/envelope_nodes.h"

namespace editor {

class EditorContext;

/// An envelope as the instrument holds it now: its form, and the shape of each form with modulation, tempo and key
/// scaling applied. Editor thread.
struct EnvelopeNow {
  bool multiPoint = false;
  DahdsrShape stages;
  /// The stage times as set, before modulation, in milliseconds with the time scale.
  DahdsrShape unmodulated;
  float timeScale = 1;  ///< Tempo division times key scaling, which multiply every stage time.
  MultiPointEnvData drawn;
};

EnvelopeNow ReadEnvelope(EditorContext& context, int env);
/// The time scale without the key scaling, which a handle drag holds still.
float EnvelopeSyncFactor(EditorContext& context, int env);
/// Renders the envelope's table into the instance's store when anything it depends on changed since the last time
/// this window published it. Cheap when nothing changed.
void PublishEnvelopeCurve(EditorContext& context, int env);

}  // namespace editor
