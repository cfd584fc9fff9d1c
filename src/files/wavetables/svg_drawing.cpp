/*
 * Turns SVG text into filled polygons. ParseSvg parses the XML, takes the size from the root
 * element, then walks the elements parent first, so shapes are stored in painting order. Each
 * visited element gets its own Outliner, which traces it under the combined transforms of its
 * ancestors, while paint is passed down and changed by attributes and styles. The outliners add to
 * one point count in the reader, which ends the walk once the limit is passed. A size the root
 * lacks is measured last, from the finished shapes.
 */
#include "files/wavetables/svg_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/number_text.h"
#include "base/text.h"
#include "files/wavetables/svg_outline.h"
#include "files/xml_document.h"

namespace {

using namespace svg;

struct Paint {
  std::optional<std::array<float, 3>> fill = std::array<float, 3>{0, 0, 0};  ///< None for "none".
  float fillOpacity = 1, opacity = 1;
  bool evenOdd = false;
};

// Gives nothing only for "none" and "transparent". Text it can't read, such as a reference to a
// gradient, ends as black, so the shape is still painted.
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
    // A single digit counts as if written twice, and 17 does that: "f" is 15 * 17 = 255, the same
    // as "ff".
    return digits == 1 ? value * 17 / 255.0f : value / 255.0f;
  };
  // The longer form is tested first, as it would pass the shorter test too. Digits after those
  // read, such as an alpha pair, are ignored.
  if (lower.starts_with('#') && lower.size() >= 7) return std::array{hex(1, 2), hex(3, 2), hex(5, 2)};
  if (lower.starts_with('#') && lower.size() >= 4) return std::array{hex(1, 1), hex(2, 1), hex(3, 1)};
  if (lower.starts_with("rgb")) {
    const std::size_t open = lower.find('(');
    std::string_view inner = open == lower.npos ? "" : std::string_view(lower).substr(open + 1);
    std::array<float, 3> rgb{};
    for (float& channel : rgb) {
      const double value = TakeNumber(inner).value_or(0);
      // The sign has to be removed, or the next TakeNumber would meet it instead of a number.
      // "50%" gives 0.5, and "51" gives 51 / 255 = 0.2.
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

// An unreadable value counts as fully opaque.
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

// Resets the opacity of its own copy to 1, so the result holds only what the element itself sets;
// Read multiplies the ancestors' opacity in afterwards.
Paint PaintOf(const XmlElement& element, Paint inherited) {
  inherited.opacity = 1;
  Paint paint = inherited;
  for (const auto& [name, value] : element.attributes) ApplyPaintProperty(paint, name, value);
  // The style is applied after the attributes, so that its fill wins: fill="red" with
  // style="fill:blue" is blue.
  if (const std::string* style = element.Attribute("style"))
    for (const std::string_view declaration : Split(*style, ';')) {
      const std::size_t colon = declaration.find(':');
      if (colon != declaration.npos)
        ApplyPaintProperty(paint, declaration.substr(0, colon), declaration.substr(colon + 1));
    }
  return paint;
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
    // A number without a partner at the end is dropped: five numbers give two points.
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

  // Visits an element and then its children. Returning early leaves out the whole subtree, so a
  // `path` inside `defs` is neither painted nor taken as the first path.
  void Read(const XmlElement& element, const Affine& outer, const Paint& inherited) {
    static constexpr std::string_view kNotDrawn[] = {"defs",           "clipPath",       "mask", "symbol",   "pattern",
                                                     "marker",         "title",          "desc", "metadata", "style",
                                                     "linearGradient", "radialGradient", "text"};
    for (const std::string_view skipped : kNotDrawn)
      if (element.name == skipped) return;
    if (const std::string* display = element.Attribute("display"); display && Trim(*display) == "none") return;
    const std::string* transformText = element.Attribute("transform");
    // The element's own transform acts first and its ancestors' after it: under translate(10),
    // scale(2) takes x = 3 to 6 and then to 16.
    const Affine transform = transformText ? outer.Then(ParseTransform(*transformText)) : outer;
    Paint paint = PaintOf(element, inherited);
    // Opacity builds up on the way down: 0.5 on a group and 0.5 on a shape in it leave 0.25.
    paint.opacity *= inherited.opacity;

    Outliner out(transform, points_);
    TraceElement(element, out);
    std::vector<std::vector<SvgPoint>> contours = out.Take();
    if (!contours.empty()) {
      if (element.name == "path" && !tookFirstPath_) {
        // Copied, because the contours may be moved into a shape below. A path that yields no
        // contour leaves the place to the next one.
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

// Returns whether the root gave a usable size. A view box with a missing number or a side not
// above 0 is passed over for `width` and `height`, with the corner left at 0, 0.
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
  // Inverted infinities let the first point set all four sides, and with no points the test below
  // fails.
  float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const SvgShape& shape : drawing.shapes)
    for (const auto& contour : shape.contours)
      for (const SvgPoint& p : contour) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
  // A flat or empty drawing keeps the size it had, which ParseSvg then refuses.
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
  // Catches a drawing that FitViewBox couldn't measure, and a view box so small that a side became
  // 0 in single precision.
  if (!(drawing.width > 0 && drawing.height > 0)) return Error{"The SVG drawing has no size."};
  return drawing;
}

bool IsSvgFile(std::string_view path, std::string_view firstBytes) {
  // The tag may be anywhere in the bytes, as an XML declaration or a comment can stand before the
  // root element.
  return EndsWithIgnoreCase(path, ".svg") || firstBytes.find("<svg") != firstBytes.npos;
}
