/*
 * Puts the version line and the shared GLSL functions ahead of a shader body; GLSL wants #version
 * before all other code, so a body must not bring its own.
 */
#include "editor/passes/shader_prelude.h"

namespace {

constexpr const char* kPrelude = R"(#version 330 core
float Smoothstep(float edge0, float edge1, float x) {
  float t = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}
float hash21(vec2 p) {
  uvec2 q = floatBitsToUint(p);
  uint h = q.x * 0x8DA6B343u ^ q.y * 0xD8163841u;
  h ^= h >> 15; h *= 0x2C1B3C6Du; h ^= h >> 12; h *= 0x297A2D39u; h ^= h >> 15;
  return float(h) * (1.0 / 4294967295.0);
}
)";

}  // namespace

std::string PassShader(const char* body) { return std::string(kPrelude) + body; }
