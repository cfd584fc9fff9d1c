#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/wavetable/wt_layer.h"

/// A triangle mesh, one list per coordinate and three vertex indices a triangle. z is the height.
struct MeshRec {
  std::vector<float> x, y, z;
  std::vector<std::int32_t> tris;

  bool IsEmpty() const { return tris.empty(); }
  int VertexCount() const { return static_cast<int>(x.size()); }
  void AddVertex(float vx, float vy, float vz);
  /// Centres each axis on its bounding box and scales all three so that the largest extent spans -1..1.
  void Normalize();
};

inline constexpr int kBuiltinMeshes = 7;
std::string_view BuiltinMeshName(int index);
std::string_view BuiltinMeshDescription(int index);
/// One of the seven shapes; any other index builds the first.
MeshRec BuildBuiltinMesh(int index);

/// The largest OBJ file read, and the most triangle indices kept.
inline constexpr std::size_t kMaxObjBytes = std::size_t{96} << 20;
inline constexpr std::size_t kMaxObjIndices = 1'200'000;
/// Why an OBJ file gave no mesh.
enum class ObjMeshError { None, Unreadable, Empty, TooLarge, NoTriangles, TooManyTriangles };
/// A Wavefront OBJ text: its vertices and faces, fanned into triangles. Empty when it holds no triangle or more than
/// 400,000 of them; `error`, when given, then says which.
MeshRec ReadObjMesh(std::string_view text, ObjMeshError* error = nullptr);
/// The same from a file; empty for a missing, empty or too large file.
MeshRec LoadObjMesh(const std::string& path, ObjMeshError* error = nullptr);

enum class MeshMode : std::int32_t { Slice, Depth };

/// The six view values 0..1 of the mesh generator: rotate, tilt, scale, shift x, shift height, smooth.
using MeshView = std::array<float, 6>;

/// A whole table of values 0..1 from a mesh seen from `view`: each frame one horizontal slice as radius over angle, or
/// one row of a depth image. All zeros for an empty mesh.
std::vector<float> RenderMeshToTable(const MeshRec& mesh, const MeshView& view, MeshMode mode,
                                     const std::array<float, kWtFrames>& framePositions);

/// Morphs table `a` into `b` across the frames: frame i becomes (i / 255) of b and the rest of a. Tables of another
/// size than `kWtTableSamples` leave `a` alone.
void MorphFramesTowards(std::span<float> a, std::span<const float> b);
