#include "files/state/matrix_state.h"

UnisonCurve InitLinearCurve16() {
  UnisonCurve curve;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const float position = 2 * static_cast<float>(i) / (curve.size() - 1) - 1;
    curve[i] = {position, position, 1};
  }
  return curve;
}

MatrixState::MatrixState() {
  envShapes.fill(DefaultEnvelopeCurve());
  oscUnison.fill(InitLinearCurve16());
}
