#pragma once

#include <string>

/// The path of an instrument as it is saved: one in a category of the sampler library starts with a placeholder, so
/// that the sound also loads where the library lies elsewhere. Any other stays as it is.
std::string MakeSamplerLibraryPath(const std::string& path);

/// The file on this machine that a saved path means. One of the sampler library is looked for in the user data
/// folder's library and in the folder chosen for it in the preferences. Not for the audio thread.
std::string ResolveSavedPath(const std::string& saved);
