/*
 * Builds triangle meshes, either from formulas or from OBJ text, and fits them into a cube from -1
 * to 1. The built-in shapes combine three pieces, AddGrid for tubes and shells, AddDome for discs
 * and AddOctahedron for seeds, petals and leaves, which append vertices and the indices that refer
 * to them. LoadObjMesh checks and reads the file and passes its text to ReadObjMesh, which parses
 * line by line through ReadCoordinate and ReadFace. Both routes end in Normalize, so builders may
 * work in whatever scale suits them.
 */
#include "model/wavetable/wt_mesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

#include "base/number_text.h"
#include "platform/files.h"

namespace {

constexpr double kPi = std::numbers::pi;
// In radians, about 137.5 degrees. Turning by it from one element to the next spreads them without
// visible spokes.
constexpr float kGoldenAngle = 2.3999631f;
constexpr std::size_t kMaxFaceReferences = 4096;

struct Vec {
  float x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// a, b and c are half axes from the centre, so the solid is twice as long along each. Six vertices
// and eight triangles are added, with indices offset by the vertices already present.
void AddOctahedron(MeshRec& mesh, Vec centre, Vec a, Vec b, Vec c) {
  const int base = mesh.VertexCount();
  for (const Vec v : {centre + a, centre - a, centre + b, centre - b, centre + c, centre - c})
    mesh.AddVertex(v.x, v.y, v.z);
  // Vertices run +a, -a, +b, -b, +c, -c, so a face takes one of 0/1, one of 2/3 and one of 4/5.
  constexpr int kFaces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  for (const auto& face : kFaces)
    for (const int corner : face) mesh.tris.push_back(base + corner);
}

// R rings of W vertices from `point(ring, k)`, each ring closed on itself and joined to the next.
template <class Point>
void AddGrid(MeshRec& mesh, int rings, int width, Point point) {
  // Taken before any vertex is added, so several pieces can share one mesh. The result has rings x
  // width vertices and 2 x width x (rings - 1) triangles; the first and last rings are not capped.
  const int base = mesh.VertexCount();
  for (int r = 0; r < rings; ++r)
    for (int k = 0; k < width; ++k) {
      const Vec v = point(r, k);
      mesh.AddVertex(v.x, v.y, v.z);
    }
  for (int r = 0; r + 1 < rings; ++r)
    for (int k = 0; k < width; ++k) {
      // The modulo joins the last vertex of a ring to its first, so no duplicate vertex is needed
      // at the seam.
      const int v = base + r * width + k, k2 = base + r * width + (k + 1) % width;
      mesh.tris.insert(mesh.tris.end(), {v, v + width, k2 + width, v, k2 + width, k2});
    }
}

void AddDome(MeshRec& mesh, int rings, int width, float radius, float height, float offset) {
  AddGrid(mesh, rings, width, [&](int i, int k) {
    // Runs from 0 at the centre to 1 at the rim, so rings must be at least 2. Ring 0 collapses to
    // one point at height + offset, and the rim lies at offset.
    const float d = static_cast<float>(i) / static_cast<float>(rings - 1);
    const double a = 2 * kPi * k / width;
    return Vec{radius * d * static_cast<float>(std::cos(a)), height * (1 - d * d) + offset,
               radius * d * static_cast<float>(std::sin(a))};
  });
}

Vec Polar(float distance, float angle, float height) {
  return {distance * std::cos(angle), height, distance * std::sin(angle)};
}

// A tube wound 13 times around the z axis. Its size s grows by the cube root of the golden ratio
// per whorl, thus by 1.618 every three whorls, and reaches 1 at the mouth.
void Turritella(MeshRec& m) {
  const double g = std::pow(1.618034, 1.0 / 3), e0 = std::pow(g, -13.0);
  AddGrid(m, 561, 20, [&](int i, int k) {
    const double u = 13.0 * i / 560, phi = 2 * kPi * u, s = std::pow(g, u - 13);
    // Over the first 0.8 whorl the tube widens from 2 % to its full share, which brings the tip
    // close to a point.
    const double taper = std::min(u / 0.8, 1.0) * 0.98 + 0.02, R = taper * s;
    // z0 follows the same growth as s, starting at 0, so the whorls keep their proportions as they
    // get larger.
    const double z0 = -1.35 * (s - e0) / std::log(g), theta = 2 * kPi * k / 20, ripple = 1 + 0.05 * std::cos(4 * theta);
    const double rho = 0.55 * R + std::cos(theta) * ripple * 0.5 * R;
    return Vec{static_cast<float>(rho * std::cos(phi)), static_cast<float>(rho * std::sin(phi)),
               static_cast<float>(z0 + std::sin(theta) * ripple * 0.6885 * R)};
  });
}

void Nautilus(MeshRec& m) {
  AddGrid(m, 521, 20, [](int i, int k) {
    const double t = i / 520.0, u = k / 20.0, phi = 2 * kPi * 4.2 * t;
    // R grows by 1.618 per turn, from 0.06 to about 0.45 over 4.2 turns. The tube radius is 0.3 R,
    // reached after roughly the first eighth of the length.
    const double R = 0.06 * std::exp(phi * std::log(1.618034) / (2 * kPi)), r = std::min(8 * t + 0.05, 1.0) * 0.3 * R;
    const double theta = 2 * kPi * u, rho = R + r * std::cos(theta);
    return Vec{static_cast<float>(rho * std::cos(phi)), static_cast<float>(0.8 * r * std::sin(theta)),
               static_cast<float>(rho * std::sin(phi))};
  });
}

void Sunflower(MeshRec& m) {
  AddDome(m, 7, 48, 0.78f, 0.1f, -0.06f);
  for (int i = 1; i <= 700; ++i) {
    // The square root gives each seed the same area: seed 175 of 700 sits at half the disc's
    // radius, not at a quarter.
    const float e = i / 700.0f, r = 0.78f * std::sqrt(e), angle = static_cast<float>(i) * kGoldenAngle;
    const float g = (0.5f * e + 0.75f) * 0.4836f / std::sqrt(700.0f);
    AddOctahedron(m, Polar(r, angle, 0.16f * (1 - e * e) + 0.06f), {g, 0, 0}, {0, 0, g}, {0, 0.7f * g, 0});
  }
  for (int p = 0; p < 34; ++p) {
    const float c = static_cast<float>(p * 2 * kPi / 34);
    // The long axis points outwards and the second runs along the circle, so a petal spans 0.76 to
    // 1.28 from the centre.
    AddOctahedron(m, Polar(1.02f, c, 0), {0.26f * std::cos(c), 0, 0.26f * std::sin(c)},
                  {-0.085f * std::sin(c), 0, 0.085f * std::cos(c)}, {0, 0.045f, 0});
  }
}

// A sine arch from 0.04 to 0.96 of its half wave, so both ends stay open at about 0.1 and the
// middle reaches 0.52. The cap at 1 keeps the sine from turning negative, which std::pow could not
// raise to 0.8.
float PineconeRadius(float t) {
  return 0.52f * std::pow(static_cast<float>(std::sin(kPi * std::min(0.92f * t + 0.04f, 1.0f))), 0.8f);
}

void Pinecone(MeshRec& m) {
  AddGrid(m, 41, 18, [](int i, int k) {
    const float t = i / 40.0f, p = PineconeRadius(t);
    const double a = 2 * kPi * k / 18;
    return Vec{p * static_cast<float>(std::cos(a)), p * static_cast<float>(std::sin(a)), 1.6f * (t - 0.5f)};
  });
  for (int i = 0; i < 120; ++i) {
    const float a = i / 119.0f, p = PineconeRadius(a);
    if (p < 0.06f) continue;
    // Scales are centred 0.1 outside the body, and their long axis leans by 0.05 along z, so they
    // stand off the surface and overlap.
    const float c = static_cast<float>(i) * kGoldenAngle, d = p + 0.1f;
    AddOctahedron(m, {d * std::cos(c), d * std::sin(c), 1.6f * (a - 0.5f) + 0.03f},
                  {0.14f * std::cos(c), 0.14f * std::sin(c), 0.05f}, {-0.09f * std::sin(c), 0.09f * std::cos(c), 0},
                  {0, 0, 0.045f});
  }
}

void Daisy(MeshRec& m) {
  AddDome(m, 6, 40, 0.38f, 0.07f, -0.04f);
  // Floret size goes with one over the root of their number, which matches the spacing of 140
  // points on a disc.
  const float b = 0.204f / std::sqrt(140.0f);
  for (int i = 1; i <= 140; ++i) {
    const float e = i / 140.0f, r = 0.34f * std::sqrt(e), angle = static_cast<float>(i) * kGoldenAngle;
    AddOctahedron(m, Polar(r, angle, 0.05f * (1 - e) + 0.05f), {b, 0, 0}, {0, 0, b}, {0, 0.6f * b, 0});
  }
  for (int p = 0; p < 21; ++p) {
    const float d = static_cast<float>(p * 2 * kPi / 21);
    AddOctahedron(m, Polar(0.76f, d, 0), {0.44f * std::cos(d), 0, 0.44f * std::sin(d)},
                  {-0.1f * std::sin(d), 0, 0.1f * std::cos(d)}, {0, 0.035f, 0});
  }
}

void Aloe(MeshRec& m) {
  AddDome(m, 5, 24, 0.16f, 0.1f, 0);
  for (int i = 0; i < 34; ++i) {
    // c runs from the innermost leaf to the outermost. The elevation f drops from 1.15 to 0.15
    // radians, so inner leaves stand steep and outer ones lie almost flat.
    const float a = static_cast<float>(i) * kGoldenAngle, c = i / 33.0f, f = 1.15f - c;
    // Half the leaf's length is o. Placing the centre at o * h + 0.1 and height o * l puts the
    // foot of each leaf 0.1 from the axis at height 0.
    const float h = std::cos(f), l = std::sin(f), o = 0.5f * (0.62f * c + 0.3f), r = o * h + 0.1f;
    // mm tilts the thickness axis by the leaf's elevation, which keeps it perpendicular to the
    // length.
    const float tw = 0.5f * c + 0.5f, mm = -0.035f * l;
    AddOctahedron(m, Polar(r, a, o * l), {o * h * std::cos(a), o * l, o * h * std::sin(a)},
                  {-0.1f * tw * std::sin(a), 0, 0.1f * tw * std::cos(a)},
                  {mm * std::cos(a), 0.035f * h, mm * std::sin(a)});
  }
}

void FibonacciSphere(MeshRec& m) {
  AddGrid(m, 37, 24, [](int i, int k) {
    const double t = i / 36.0, u = k / 24.0;
    return Vec{static_cast<float>(0.9 * std::cos(2 * kPi * u) * std::sin(kPi * t)),
               static_cast<float>(0.9 * std::sin(2 * kPi * u) * std::sin(kPi * t)),
               static_cast<float>(0.9 * std::cos(kPi * t))};
  });
  for (int i = 0; i < 144; ++i) {
    // Heights are the midpoints of 144 equal slices, from 0.993 down to -0.993; equal slices of a
    // sphere have equal area, so the nodes are evenly spread. The max guards the root against a
    // slightly negative rounding result.
    const float b = 1 - 2 * (static_cast<float>(i) + 0.5f) / 144, d = std::sqrt(std::max(0.0f, 1 - b * b));
    const float angle = static_cast<float>(i) * kGoldenAngle, f = d * std::cos(angle), g = d * std::sin(angle);
    AddOctahedron(m, {0.9f * f, 0.9f * g, 0.9f * b}, {0.1f * f, 0.1f * g, 0.1f * b}, {-0.06f * g, 0.06f * f, 0},
                  {-0.06f * f * b, -0.06f * g * b, 0.06f * d});
  }
}

// ---- OBJ

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A number up to a blank, a tab, the line's end or "/", with a decimal point whatever the host's locale; 0 when it does
// not parse or is not finite. Either way the token is passed, so one bad coordinate leaves the others of its line.
float ReadCoordinate(std::string_view& line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '/' && line[end] != '\r') ++end;
  const std::optional<double> value = LeadingDouble(line.substr(0, end));
  line.remove_prefix(end);
  // The bound keeps the cast to float finite, and a NaN fails the comparison and becomes 0 as
  // well.
  return value && std::abs(*value) <= 3.4e38 ? static_cast<float>(*value) : 0;
}

// Appends the face's fan; false once the mesh holds more indices than it may.
bool ReadFace(std::string_view line, MeshRec& mesh) {
  std::vector<int> references;
  // Counts the vertices read so far, so a face can refer only to vertices above it in the text.
  const long count = mesh.VertexCount();
  while (!line.empty() && references.size() <= kMaxFaceReferences) {
    if (IsBlank(line.front())) {
      line.remove_prefix(1);
      continue;
    }
    long value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // A character that starts no number is dropped and reading goes on; a leading plus, which
    // from_chars does not accept, is passed this way.
    if (error != std::errc()) {
      line.remove_prefix(1);
      continue;
    }
    // Skips the rest of the token, so "5/1/2" contributes vertex 5 and its other indices are
    // ignored.
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    while (!line.empty() && !IsBlank(line.front())) line.remove_prefix(1);
    // Negative references count back from the latest vertex: with 10 vertices, -1 becomes 10 and
    // is stored as 9. Zero and numbers out of range are left out, and the face continues with the
    // remaining corners.
    if (value < 0) value += count + 1;
    if (value >= 1 && value <= count) references.push_back(static_cast<int>(value - 1));
  }
  // Corners 0 1 2 3 become the triangles 0 1 2 and 0 2 3; fewer than three corners add nothing.
  // The limit is tested before the insert, so tris never exceeds it.
  for (std::size_t i = 2; i < references.size(); ++i) {
    if (mesh.tris.size() + 3 > kMaxObjIndices) return false;
    mesh.tris.insert(mesh.tris.end(), {references[0], references[i - 1], references[i]});
  }
  return true;
}

}  // namespace

// The three arrays must stay equally long, since a triangle index addresses them together.
void MeshRec::AddVertex(float vx, float vy, float vz) {
  x.push_back(vx);
  y.push_back(vy);
  z.push_back(vz);
}

// Centres the bounding box on the origin and scales by its longest side, which keeps proportions:
// sides 4, 2 and 1 become 2, 1 and 0.5. Vertices that no triangle uses count too.
void MeshRec::Normalize() {
  if (x.empty()) return;
  // In double: coordinates near the float limit would overflow their extent.
  std::array<double, 3> centre{}, extent{};
  const std::array<std::vector<float>*, 3> axes = {&x, &y, &z};
  for (int a = 0; a < 3; ++a) {
    const auto [low, high] = std::ranges::minmax(*axes[a]);
    centre[a] = (double{low} + high) / 2;
    extent[a] = double{high} - low;
  }
  const double largest = std::max({extent[0], extent[1], extent[2]});
  // A mesh with practically no extent is centred but not enlarged.
  const double scale = largest > 1e-9 ? 2 / largest : 1;
  for (int a = 0; a < 3; ++a)
    for (float& v : *axes[a]) v = static_cast<float>((v - centre[a]) * scale);
}

std::string_view BuiltinMeshName(int index) {
  constexpr std::array<std::string_view, kBuiltinMeshes> kNames = {
      "Turritella Shell", "Nautilus Shell", "Sunflower Head", "Pinecone", "Daisy", "Aloe Rosette", "Fibonacci Sphere"};
  return kNames[static_cast<std::size_t>(std::clamp(index, 0, kBuiltinMeshes - 1))];
}

std::string_view BuiltinMeshDescription(int index) {
  constexpr std::array<std::string_view, kBuiltinMeshes> kDescriptions = {
      "Golden-ratio spire, 13 whorls", "Log spiral, phi growth per turn",
      "Vogel lattice, golden angle",   "Phyllotaxis scales, 8/13 spirals",
      "21 petals, Fibonacci",          "34 leaves, golden angle",
      "Fibonacci lattice, 144 nodes"};
  return kDescriptions[static_cast<std::size_t>(std::clamp(index, 0, kBuiltinMeshes - 1))];
}

MeshRec BuildBuiltinMesh(int index) {
  MeshRec mesh;
  switch (index) {
    case 1: Nautilus(mesh); break;
    case 2: Sunflower(mesh); break;
    case 3: Pinecone(mesh); break;
    case 4: Daisy(mesh); break;
    case 5: Aloe(mesh); break;
    case 6: FibonacciSphere(mesh); break;
    // Index 0 and values outside 1..6 build the Turritella.
    default: Turritella(mesh); break;
  }
  mesh.Normalize();
  return mesh;
}

// On failure the mesh is empty and the reason goes to `error`, which may be null; on success it is
// set to None.
MeshRec ReadObjMesh(std::string_view text, ObjMeshError* error) {
  const auto fail = [error](ObjMeshError why) {
    if (error) *error = why;
    return MeshRec{};
  };
  if (error) *error = ObjMeshError::None;
  MeshRec mesh;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The min covers a last line without a newline, where end + 1 would pass the end of the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    // The blank after the letter separates "v" and "f" from "vt", "vn" and other keywords, which
    // are skipped.
    if (line.size() < 2 || !IsBlank(line[1])) continue;
    if (line[0] == 'v') {
      line.remove_prefix(2);
      // The calls run in this order and each one consumes its token from `line`, so they yield x,
      // y and z.
      const float vx = ReadCoordinate(line), vy = ReadCoordinate(line), vz = ReadCoordinate(line);
      // A quarter turn about the x axis that makes the file's y the mesh's z: 1 2 3 becomes 1 -3
      // 2. Being a rotation and not a mirroring, it leaves the triangles' winding intact.
      mesh.AddVertex(vx, -vz, vy);
    } else if (line[0] == 'f' && !ReadFace(line.substr(2), mesh)) {
      return fail(ObjMeshError::TooManyTriangles);
    }
  }
  if (mesh.tris.empty()) return fail(ObjMeshError::NoTriangles);
  mesh.Normalize();
  return mesh;
}

MeshRec LoadObjMesh(const std::string& path, ObjMeshError* error) {
  const auto fail = [error](ObjMeshError why) {
    if (error) *error = why;
    return MeshRec{};
  };
  // Opened at its end so that tellg gives the size, which is checked before the text is allocated;
  // binary mode makes it match the bytes read.
  std::ifstream file(platform::ToPath(path), std::ios::binary | std::ios::ate);
  if (!file) return fail(ObjMeshError::Unreadable);
  const std::streamoff size = file.tellg();
  if (size < 0) return fail(ObjMeshError::Unreadable);
  if (size == 0) return fail(ObjMeshError::Empty);
  if (static_cast<std::uint64_t>(size) > kMaxObjBytes) return fail(ObjMeshError::TooLarge);
  std::string text(static_cast<std::size_t>(size), '\0');
  // Back to the start, as the file was opened at its end and the read would get nothing.
  file.seekg(0);
  if (!file.read(text.data(), size)) return fail(ObjMeshError::Unreadable);
  return ReadObjMesh(text, error);
}
