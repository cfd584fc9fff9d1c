/*
 * Reads SVG's transforms and path data, and feeds paths to an Outliner as moves, lines and curves.
 * The readers take what they use off the front of the text, so the next one goes on where the last
 * stopped. TracePathData works in the element's own coordinates and asks the outliner for the pen
 * position; the transform is applied only as a point is stored. Path data that makes no sense ends
 * the reading, and what was drawn before it stays.
 */
#include "files/wavetables/svg_outline.h"

#include "base/number_text.h"
#include "base/text.h"

namespace svg {

namespace {

void SkipSeparators(std::string_view& text) {
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) || text.front() == ','))
    text.remove_prefix(1);
}

}  // namespace

std::optional<double> TakeNumber(std::string_view& text) {
  SkipSeparators(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  return TakeDouble(text);
}

std::vector<double> Numbers(std::string_view text) {
  std::vector<double> numbers;
  while (const std::optional<double> number = TakeNumber(text)) numbers.push_back(*number);
  return numbers;
}

Affine ParseTransform(std::string_view text) {
  Affine result;
  while (true) {
    SkipSeparators(text);
    const std::size_t open = text.find('('), close = text.find(')');
    if (open == text.npos || close == text.npos || close < open) return result;
    const std::string name = ToLower(Trim(text.substr(0, open)));
    const std::vector<double> v = Numbers(text.substr(open + 1, close - open - 1));
    text.remove_prefix(close + 1);
    const auto arg = [&](std::size_t i, double fallback) { return i < v.size() ? v[i] : fallback; };
    // Stays the identity for an unknown name or a matrix with too few numbers, so that step
    // changes nothing.
    Affine step;
    if (name == "matrix" && v.size() >= 6) {
      step = {v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (name == "translate") {
      step = {1, 0, 0, 1, arg(0, 0), arg(1, 0)};
    } else if (name == "scale") {
      step = {arg(0, 1), 0, 0, arg(1, arg(0, 1)), 0, 0};
    } else if (name == "rotate") {
      const double angle = arg(0, 0) * std::numbers::pi / 180, cx = arg(1, 0), cy = arg(2, 0);
      const Affine turn = {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
      // Read from right to left: the centre goes to the origin, the turn is made, and the centre
      // goes back. rotate(90, 10, 0) takes (11, 0) to (1, 0), then (0, 1), then (10, 1).
      step = Affine{1, 0, 0, 1, cx, cy}.Then(turn).Then({1, 0, 0, 1, -cx, -cy});
    } else if (name == "skewx") {
      step = {1, 0, std::tan(arg(0, 0) * std::numbers::pi / 180), 1, 0, 0};
    } else if (name == "skewy") {
      step = {1, std::tan(arg(0, 0) * std::numbers::pi / 180), 0, 1, 0, 0};
    }
    result = result.Then(step);
  }
}

// The endpoint form of an elliptical arc, turned into its centre form.
void Outliner::ArcTo(double rx, double ry, double rotationDeg, bool large, bool sweep, Vec end) {
  const Vec from = at_;
  rx = std::abs(rx);
  ry = std::abs(ry);
  // A radius of 0 would be divided by below, so such an arc becomes a straight line.
  if (rx == 0 || ry == 0 || (from.x == end.x && from.y == end.y)) return LineTo(end.x, end.y);
  const double phi = rotationDeg * std::numbers::pi / 180, cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double dx = (from.x - end.x) / 2, dy = (from.y - end.y) / 2;
  const double x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
  // Radii too short to reach both ends are enlarged until they just do: for a level chord of 10
  // and radii of 3, the scale is 25 / 9 and both become 5.
  if (const double scale = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry); scale > 1) {
    rx *= std::sqrt(scale);
    ry *= std::sqrt(scale);
  }
  const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double factor = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
  // Two ellipses can pass through both ends, and the flags choose the centre. From (1, 0) to (0,
  // 1) with radii of 1, a small arc with `sweep` set gets (0, 0), and without it (1, 1).
  if (large == sweep) factor = -factor;
  const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
  const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + end.x) / 2;
  const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + end.y) / 2;
  const double start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - start;
  // The difference of the two angles may run the wrong way round; a full turn gives it the
  // direction `sweep` asks for.
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  // Must come before the conversion to int, which is undefined for NaN.
  if (!std::isfinite(delta)) return LineTo(end.x, end.y);
  const int steps = std::clamp(static_cast<int>(std::ceil(std::abs(delta) / kArcStepRadians)), 1, 64);
  for (int i = 1; i <= steps; ++i) {
    const double angle = start + delta * i / steps;
    const double ex = rx * std::cos(angle), ey = ry * std::sin(angle);
    LineTo(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
  }
  // The last point was computed with rounding. The pen takes the exact end, so that relative
  // commands don't add up the error.
  at_ = end;
}

namespace {

// Takes a single character, as flags may be written without gaps: "0110" is the flags 0 and 1 and
// then the number 10.
bool TakeFlag(std::string_view& text, bool& flag) {
  SkipSeparators(text);
  if (text.empty() || (text.front() != '0' && text.front() != '1')) return false;
  flag = text.front() == '1';
  text.remove_prefix(1);
  return true;
}

}  // namespace

void TracePathData(std::string_view data, Outliner& out) {
  using Vec = Outliner::Vec;
  // Kept until another letter comes, so further numbers repeat it: "L 1 2 3 4" draws two lines. 0
  // means that a letter must come next.
  char command = 0;
  Vec lastControl;
  char lastCommand = 0;
  while (!out.Overflowed()) {
    SkipSeparators(data);
    if (data.empty()) return;
    if (std::isalpha(static_cast<unsigned char>(data.front()))) {
      command = data.front();
      data.remove_prefix(1);
    } else if (command == 0) {
      return;
    }
    const bool relative = std::islower(static_cast<unsigned char>(command));
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    // Fixed for the whole command, so the relative points of a curve count from its start and not
    // from the point before.
    const Vec at = out.At();
    const auto point = [&](double x, double y) { return relative ? Vec{at.x + x, at.y + y} : Vec{x, y}; };
    const auto numbers = [&](int count, double* values) {
      for (int i = 0; i < count; ++i) {
        const std::optional<double> number = TakeNumber(data);
        if (!number) return false;
        values[i] = *number;
      }
      return true;
    };
    double v[6];
    if (kind == 'Z') {
      out.ClosePath();
      // It takes no numbers, so it cannot repeat: what follows must be another command.
      lastCommand = 'Z';
      command = 0;
      continue;
    }
    bool ok = true;
    switch (kind) {
      case 'M':
        if ((ok = numbers(2, v))) {
          const Vec p = point(v[0], v[1]);
          out.MoveTo(p.x, p.y);
          command = relative ? 'l' : 'L';
        }
        break;
      case 'L':
        if ((ok = numbers(2, v))) {
          const Vec p = point(v[0], v[1]);
          out.LineTo(p.x, p.y);
        }
        break;
      case 'H':
        if ((ok = numbers(1, v))) out.LineTo(relative ? at.x + v[0] : v[0], at.y);
        break;
      case 'V':
        if ((ok = numbers(1, v))) out.LineTo(at.x, relative ? at.y + v[0] : v[0]);
        break;
      case 'C':
        if ((ok = numbers(6, v))) {
          lastControl = point(v[2], v[3]);
          out.CubicTo(point(v[0], v[1]), lastControl, point(v[4], v[5]));
        }
        break;
      case 'S':
        if ((ok = numbers(4, v))) {
          const bool follows = lastCommand == 'C' || lastCommand == 'S';
          // The last control point mirrored in the pen keeps the join smooth: pen (10, 0) and
          // control (8, 3) give (12, -3).
          const Vec first = follows ? Vec{2 * at.x - lastControl.x, 2 * at.y - lastControl.y} : at;
          lastControl = point(v[0], v[1]);
          out.CubicTo(first, lastControl, point(v[2], v[3]));
        }
        break;
      case 'Q':
        if ((ok = numbers(4, v))) {
          lastControl = point(v[0], v[1]);
          out.QuadTo(lastControl, point(v[2], v[3]));
        }
        break;
      case 'T':
        if ((ok = numbers(2, v))) {
          const bool follows = lastCommand == 'Q' || lastCommand == 'T';
          // The mirrored point is stored as well, so a run of T commands can go on mirroring. With
          // no quadratic curve just before, the control is the pen and the line is straight.
          lastControl = follows ? Vec{2 * at.x - lastControl.x, 2 * at.y - lastControl.y} : at;
          out.QuadTo(lastControl, point(v[0], v[1]));
        }
        break;
      case 'A': {
        bool large = false, sweep = false;
        ok = numbers(3, v) && TakeFlag(data, large) && TakeFlag(data, sweep) && numbers(2, v + 3);
        if (ok) out.ArcTo(v[0], v[1], v[2], large, sweep, point(v[3], v[4]));
        break;
      }
      default: return;
    }
    if (!ok) return;
    lastCommand = kind;
  }
}

}  // namespace svg
