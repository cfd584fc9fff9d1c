#pragma once

#include <string>

/// The path of an instrument as it is saved: one in a category of the sampler library starts with a placeholder, so
/// that the sound also loads where the library lies elsewhere. Any other stays as it is.
std::string MakeSamplerLibraryPath(const std::string& path);

/// The file on this machine that a saved path means.
std::string ResolveSavedPath(const std::string& saved);
