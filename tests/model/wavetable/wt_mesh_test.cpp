// Meshes for the wavetable generator: the OBJ reader, the built-in shapes and the two ways of rendering them.

#include "model/wavetable/wt_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

#include "model/wavetable/wt_generators.h"

namespace {

constexpr std::string_view kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST(ObjMesh, FacesReferencesAndAxes) {
  const struct {
    std::string faces;
    std::vector<std::int32_t> tris;
  } cases[] = {
      {"f 1/1/1 2/2/2 3/3/3\n", {0, 1, 2}},
      {"f -3 -2 -1\n", {0, 1, 2}},
      {"v 1 1 0\nf 1 2 4 3\n", {0, 1, 3, 0, 3, 2}},
      {"f 1 2 9 3\n", {0, 1, 2}},  // a reference past the vertices is dropped
      {"# a comment\nvn 0 0 1\n  f\t1 2 3\r\n", {0, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadObjMesh(std::string(kTriangle) + c.faces).tris, c.tris) << c.faces;
  EXPECT_TRUE(ReadObjMesh(kTriangle).IsEmpty());
  EXPECT_TRUE(ReadObjMesh("f 1 2 3\n").IsEmpty());

  // OBJ's y is up: vertex (x, y, z) becomes (x, -z, y), then the largest axis spans -1..1.
  const MeshRec mesh = ReadObjMesh("\xEF\xBB\xBFv 0 0 0\nv 2 0 0\nv 0 4 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\n");
  ASSERT_EQ(mesh.VertexCount(), 4);
  EXPECT_FLOAT_EQ(mesh.z[2], 1);  // y = 4 is the top
  EXPECT_FLOAT_EQ(mesh.z[0], -1);
  EXPECT_FLOAT_EQ(mesh.x[1], 0.5f);  // x spans 0..2: centred on 1, scaled by 2 / 4
  EXPECT_FLOAT_EQ(mesh.y[3], -0.25f);
}

TEST(ObjMesh, ReadsItsPointsInEveryLocale) {
  for (const char* locale : {"de_DE.UTF-8", "German", "C"}) {
    if (!std::setlocale(LC_NUMERIC, locale)) continue;
    const MeshRec mesh = ReadObjMesh("v 0 0 0\nv 1.5 0 0\nv 0 0.75e1 0\nf 1 2 3\n");
    ASSERT_EQ(mesh.VertexCount(), 3) << locale;
    EXPECT_FLOAT_EQ(mesh.x[1] - mesh.x[0], 2 * 1.5f / 7.5f) << locale;
  }
  std::setlocale(LC_NUMERIC, "C");
}

TEST(ObjMesh, HugeCoordinatesAndTooManyTrianglesAreSafe) {
  // Extents near the float limit are taken in double: no NaN, still -1..1.
  const MeshRec huge = ReadObjMesh("v -3e38 0 0\nv 3e38 0 0\nv 0 3e38 0\nv 0 0 nan\nf 1 2 3\n");
  ASSERT_FALSE(huge.IsEmpty());
  for (const float v : huge.x) EXPECT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0001f) << v;
  for (const float v : huge.z) EXPECT_TRUE(std::isfinite(v)) << v;

  std::string many(kTriangle);
  for (int i = 0; i < 400'001; ++i) many += "f 1 2 3\n";
  ObjMeshError error = ObjMeshError::None;
  EXPECT_TRUE(ReadObjMesh(many, &error).IsEmpty());
  EXPECT_EQ(error, ObjMeshError::TooManyTriangles);
  EXPECT_TRUE(ReadObjMesh(kTriangle, &error).IsEmpty());
  EXPECT_EQ(error, ObjMeshError::NoTriangles);
  EXPECT_TRUE(LoadObjMesh("/nonexistent/mesh.obj", &error).IsEmpty());
  EXPECT_EQ(error, ObjMeshError::Unreadable);
}

TEST(MeshRender, SlicesAndDepthOfASphere) {
  const MeshRec sphere = BuildBuiltinMesh(6);
  ASSERT_FALSE(sphere.IsEmpty());
  for (const float v : sphere.x) EXPECT_LE(std::abs(v), 1.0001f);
  const std::array<float, kWtFrames> positions = GenFramePositions(false, 0, 0);
  const MeshView plain = {0, 0.5f, 0.5f, 0.5f, 0.5f, 0};
  const std::vector<float> slices = RenderMeshToTable(sphere, plain, MeshMode::Slice, positions);
  // At zoom 1 the sphere spans heights -1..1; its middle slice is a ring of radius about 1, which is the widest.
  const auto at = [](const std::vector<float>& table, int f, int k) {
    return table[std::size_t{kWtFrameSize} * f + k];
  };
  EXPECT_GT(at(slices, 128, 512), 0.8f);
  EXPECT_EQ(at(slices, 0, 512), 0);  // the cut at 0.995 misses the top of the sphere
  const std::vector<float> depth = RenderMeshToTable(sphere, plain, MeshMode::Depth, positions);
  EXPECT_GT(at(depth, 128, 1024), 0.5f);
  EXPECT_EQ(at(depth, 128, 0), 0);  // outside the silhouette

  // Smoothing leaves a flat frame flat and the values within 0..1.
  const std::vector<float> smooth =
      RenderMeshToTable(sphere, {0, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f}, MeshMode::Slice, positions);
  EXPECT_TRUE(std::ranges::all_of(smooth, [](float v) { return v >= 0 && v <= 1; }));
  EXPECT_EQ(RenderMeshToTable({}, plain, MeshMode::Depth, positions), std::vector<float>(kWtTableSamples, 0.0f));
  for (int i = 0; i < kBuiltinMeshes; ++i) EXPECT_FALSE(BuildBuiltinMesh(i).IsEmpty()) << BuiltinMeshName(i);
}

}  // namespace
