#include "files/wavetables/svg_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/number_text.h"
#include "base/text.h"
#include "files/xml_document.h"

namespace {

/// Far beyond any drawing that is meant as a picture; a file that reaches it is taken to be hostile.
constexpr std::size_t kMostPoints = 4'000'000;
constexpr int kCurveSteps = 24;
constexpr double kArcStepRadians = std::numbers::pi / 24;
/// Coordinates are clamped to this, so that sums of them stay finite in single precision.
constexpr double kLargestCoordinate = 1e9;

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  SvgPoint Apply(double x, double y) const {
    const auto clamp = [](double v) {
      return static_cast<float>(std::isfinite(v) ? std::clamp(v, -kLargestCoordinate, kLargestCoordinate) : 0.0);
    };
    return {clamp(a * x + c * y + e), clamp(b * x + d * y + f)};
  }
  Affine Then(const Affine& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,     a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
};

void SkipSeparators(std::string_view& text) {
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) || text.front() == ','))
    text.remove_prefix(1);
}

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
      step = Affine{1, 0, 0, 1, cx, cy}.Then(turn).Then({1, 0, 0, 1, -cx, -cy});
    } else if (name == "skewx") {
      step = {1, 0, std::tan(arg(0, 0) * std::numbers::pi / 180), 1, 0, 0};
    } else if (name == "skewy") {
      step = {1, std::tan(arg(0, 0) * std::numbers::pi / 180), 0, 1, 0, 0};
    }
    result = result.Then(step);
  }
}

struct Paint {
  std::optional<std::array<float, 3>> fill = std::array<float, 3>{0, 0, 0};  ///< None for "none".
  float fillOpacity = 1, opacity = 1;
  bool evenOdd = false;
};

std::optional<std::array<float, 3>> ParseColour(std::string_view text) {
  text = Trim(text);
  const std::string lower = ToLower(text);
  if (lower == "none" || lower == "transparent") return std::nullopt;
  const auto hex = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      const char c = lower[at + i];
      value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                            : c >= 'a' && c <= 'f'                      ? c - 'a' + 10
                                                                        : 0);
    }
    return digits == 1 ? value * 17 / 255.0f : value / 255.0f;
  };
  if (lower.starts_with('#') && lower.size() >= 7) return std::array{hex(1, 2), hex(3, 2), hex(5, 2)};
  if (lower.starts_with('#') && lower.size() >= 4) return std::array{hex(1, 1), hex(2, 1), hex(3, 1)};
  if (lower.starts_with("rgb")) {
    const std::size_t open = lower.find('(');
    std::string_view inner = open == lower.npos ? "" : std::string_view(lower).substr(open + 1);
    std::array<float, 3> rgb{};
    for (float& channel : rgb) {
      const double value = TakeNumber(inner).value_or(0);
      const bool percent = inner.starts_with('%');
      if (percent) inner.remove_prefix(1);
      channel = static_cast<float>(std::clamp(percent ? value / 100 : value / 255, 0.0, 1.0));
    }
    return rgb;
  }
  static constexpr struct {
    std::string_view name;
    std::array<float, 3> rgb;
  } kNamed[] = {{"white", {1, 1, 1}},
                {"red", {1, 0, 0}},
                {"lime", {0, 1, 0}},
                {"green", {0, 0.5f, 0}},
                {"blue", {0, 0, 1}},
                {"yellow", {1, 1, 0}},
                {"cyan", {0, 1, 1}},
                {"magenta", {1, 0, 1}},
                {"gray", {0.5f, 0.5f, 0.5f}},
                {"grey", {0.5f, 0.5f, 0.5f}},
                {"silver", {0.75f, 0.75f, 0.75f}},
                {"orange", {1, 0.65f, 0}}};
  for (const auto& named : kNamed)
    if (lower == named.name) return named.rgb;
  return std::array<float, 3>{0, 0, 0};
}

float ParseUnit(std::string_view text) {
  return static_cast<float>(std::clamp(ParseDouble(Trim(text)).value_or(1), 0.0, 1.0));
}

void ApplyPaintProperty(Paint& paint, std::string_view name, std::string_view value) {
  name = Trim(name);
  if (name == "fill") paint.fill = ParseColour(value);
  if (name == "fill-opacity") paint.fillOpacity = ParseUnit(value);
  if (name == "opacity") paint.opacity *= ParseUnit(value);
  if (name == "fill-rule") paint.evenOdd = Trim(value) == "evenodd";
}

Paint PaintOf(const XmlElement& element, Paint inherited) {
  inherited.opacity = 1;
  Paint paint = inherited;
  for (const auto& [name, value] : element.attributes) ApplyPaintProperty(paint, name, value);
  if (const std::string* style = element.Attribute("style"))
    for (const std::string_view declaration : Split(*style, ';')) {
      const std::size_t colon = declaration.find(':');
      if (colon != declaration.npos)
        ApplyPaintProperty(paint, declaration.substr(0, colon), declaration.substr(colon + 1));
    }
  return paint;
}

/// Turns path data, shapes and their transforms into polygons, counting the points of the whole drawing.
class Outliner {
 public:
  struct Vec {
    double x = 0, y = 0;
  };

  Outliner(const Affine& transform, std::size_t& points) : transform_(transform), points_(points) {}

  bool Overflowed() const { return points_ > kMostPoints; }
  std::vector<std::vector<SvgPoint>> Take() {
    Close();
    return std::move(contours_);
  }

  void MoveTo(double x, double y) {
    Close();
    start_ = {x, y};
    contours_.emplace_back();
    LineTo(x, y);
  }
  void LineTo(double x, double y) {
    if (contours_.empty()) contours_.emplace_back();
    if (Overflowed()) return;
    ++points_;
    contours_.back().push_back(transform_.Apply(x, y));
    at_ = {x, y};
  }
  void CubicTo(Vec c1, Vec c2, Vec end) {
    const Vec p0 = at_;
    for (int i = 1; i <= kCurveSteps; ++i) {
      const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
      const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      LineTo(w0 * p0.x + w1 * c1.x + w2 * c2.x + w3 * end.x, w0 * p0.y + w1 * c1.y + w2 * c2.y + w3 * end.y);
    }
  }
  void QuadTo(Vec control, Vec end) {
    const Vec p0 = at_;
    CubicTo({p0.x + 2.0 / 3 * (control.x - p0.x), p0.y + 2.0 / 3 * (control.y - p0.y)},
            {end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)}, end);
  }
  void ArcTo(double rx, double ry, double rotationDeg, bool large, bool sweep, Vec end);
  void ClosePath() {
    Close();
    at_ = start_;
  }
  void Ellipse(double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    const int steps = 96;
    for (int i = 0; i < steps; ++i) {
      const double angle = 2 * std::numbers::pi * i / steps;
      const double x = cx + rx * std::cos(angle), y = cy + ry * std::sin(angle);
      if (i == 0) {
        MoveTo(x, y);
      } else {
        LineTo(x, y);
      }
    }
    ClosePath();
  }

  Vec At() const { return at_; }

 private:
  void Close() {
    if (!contours_.empty() && contours_.back().size() < 2) contours_.pop_back();
  }

  Affine transform_;
  std::size_t& points_;
  std::vector<std::vector<SvgPoint>> contours_;
  Vec start_, at_;
};

// The endpoint form of an elliptical arc, turned into its centre form.
void Outliner::ArcTo(double rx, double ry, double rotationDeg, bool large, bool sweep, Vec end) {
  const Vec from = at_;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0 || (from.x == end.x && from.y == end.y)) return LineTo(end.x, end.y);
  const double phi = rotationDeg * std::numbers::pi / 180, cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double dx = (from.x - end.x) / 2, dy = (from.y - end.y) / 2;
  const double x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
  if (const double scale = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry); scale > 1) {
    rx *= std::sqrt(scale);
    ry *= std::sqrt(scale);
  }
  const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double factor = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
  if (large == sweep) factor = -factor;
  const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
  const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + end.x) / 2;
  const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + end.y) / 2;
  const double start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - start;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (!std::isfinite(delta)) return LineTo(end.x, end.y);
  const int steps = std::clamp(static_cast<int>(std::ceil(std::abs(delta) / kArcStepRadians)), 1, 64);
  for (int i = 1; i <= steps; ++i) {
    const double angle = start + delta * i / steps;
    const double ex = rx * std::cos(angle), ey = ry * std::sin(angle);
    LineTo(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
  }
  at_ = end;
}

bool TakeFlag(std::string_view& text, bool& flag) {
  SkipSeparators(text);
  if (text.empty() || (text.front() != '0' && text.front() != '1')) return false;
  flag = text.front() == '1';
  text.remove_prefix(1);
  return true;
}

void TracePathData(std::string_view data, Outliner& out) {
  using Vec = Outliner::Vec;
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
      lastCommand = 'Z';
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

double Length(const XmlElement& element, std::string_view name, double fallback = 0) {
  const std::string* text = element.Attribute(name);
  return text ? LeadingDouble(*text).value_or(fallback) : fallback;
}

void TraceElement(const XmlElement& element, Outliner& out) {
  const std::string& name = element.name;
  if (name == "path") {
    if (const std::string* data = element.Attribute("d")) TracePathData(*data, out);
  } else if (name == "rect") {
    const double x = Length(element, "x"), y = Length(element, "y");
    const double w = Length(element, "width"), h = Length(element, "height");
    if (w <= 0 || h <= 0) return;
    out.MoveTo(x, y);
    out.LineTo(x + w, y);
    out.LineTo(x + w, y + h);
    out.LineTo(x, y + h);
    out.ClosePath();
  } else if (name == "circle") {
    const double r = Length(element, "r");
    out.Ellipse(Length(element, "cx"), Length(element, "cy"), r, r);
  } else if (name == "ellipse") {
    out.Ellipse(Length(element, "cx"), Length(element, "cy"), Length(element, "rx"), Length(element, "ry"));
  } else if (name == "polygon" || name == "polyline") {
    const std::string* points = element.Attribute("points");
    const std::vector<double> v = points ? Numbers(*points) : std::vector<double>{};
    for (std::size_t i = 0; i + 1 < v.size() && !out.Overflowed(); i += 2) {
      if (i == 0) {
        out.MoveTo(v[0], v[1]);
      } else {
        out.LineTo(v[i], v[i + 1]);
      }
    }
    out.ClosePath();
  }
}

class DrawingReader {
 public:
  explicit DrawingReader(SvgDrawing& drawing) : drawing_(drawing) {}

  bool Overflowed() const { return points_ > kMostPoints; }

  void Read(const XmlElement& element, const Affine& outer, const Paint& inherited) {
    static constexpr std::string_view kNotDrawn[] = {"defs",           "clipPath",       "mask", "symbol",   "pattern",
                                                     "marker",         "title",          "desc", "metadata", "style",
                                                     "linearGradient", "radialGradient", "text"};
    for (const std::string_view skipped : kNotDrawn)
      if (element.name == skipped) return;
    if (const std::string* display = element.Attribute("display"); display && Trim(*display) == "none") return;
    const std::string* transformText = element.Attribute("transform");
    const Affine transform = transformText ? outer.Then(ParseTransform(*transformText)) : outer;
    Paint paint = PaintOf(element, inherited);
    paint.opacity *= inherited.opacity;

    Outliner out(transform, points_);
    TraceElement(element, out);
    std::vector<std::vector<SvgPoint>> contours = out.Take();
    if (!contours.empty()) {
      if (element.name == "path" && !tookFirstPath_) {
        drawing_.firstPath = contours;
        tookFirstPath_ = true;
      }
      if (paint.fill && element.name != "polyline")
        drawing_.shapes.push_back({std::move(contours), *paint.fill, paint.opacity * paint.fillOpacity, paint.evenOdd});
    }
    for (const XmlElement& child : element.children) {
      if (Overflowed()) return;
      Read(child, transform, paint);
    }
  }

 private:
  SvgDrawing& drawing_;
  std::size_t points_ = 0;
  bool tookFirstPath_ = false;
};

bool SetViewBox(const XmlElement& root, SvgDrawing& drawing) {
  if (const std::string* box = root.Attribute("viewBox")) {
    const std::vector<double> v = Numbers(*box);
    if (v.size() >= 4 && v[2] > 0 && v[3] > 0) {
      drawing.left = static_cast<float>(v[0]);
      drawing.top = static_cast<float>(v[1]);
      drawing.width = static_cast<float>(std::min(v[2], kLargestCoordinate));
      drawing.height = static_cast<float>(std::min(v[3], kLargestCoordinate));
      return true;
    }
  }
  drawing.width = static_cast<float>(std::min(Length(root, "width", 0), kLargestCoordinate));
  drawing.height = static_cast<float>(std::min(Length(root, "height", 0), kLargestCoordinate));
  return drawing.width > 0 && drawing.height > 0;
}

/// A drawing that gives no size is measured by what it draws.
void FitViewBox(SvgDrawing& drawing) {
  float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const SvgShape& shape : drawing.shapes)
    for (const auto& contour : shape.contours)
      for (const SvgPoint& p : contour) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
  if (!(right > left && bottom > top)) return;
  drawing.left = left;
  drawing.top = top;
  drawing.width = right - left;
  drawing.height = bottom - top;
}

}  // namespace

Result<SvgDrawing> ParseSvg(std::string_view text) {
  const Result<XmlElement> root = ParseXml(text);
  if (!root) return root.GetError();
  if (root->name != "svg") return Error{"This is not an SVG drawing."};
  SvgDrawing drawing;
  const bool sized = SetViewBox(*root, drawing);
  DrawingReader reader(drawing);
  reader.Read(*root, {}, Paint{});
  if (reader.Overflowed()) return Error{"The SVG drawing has too many points."};
  if (!sized) FitViewBox(drawing);
  if (!(drawing.width > 0 && drawing.height > 0)) return Error{"The SVG drawing has no size."};
  return drawing;
}

bool IsSvgFile(std::string_view path, std::string_view firstBytes) {
  return EndsWithIgnoreCase(path, ".svg") || firstBytes.find("<svg") != firstBytes.npos;
}
