#pragma once

#include <string>

/// Loads the instrument at `path` into memory and reports the time, the processor time and the memory that takes, then
/// the first block of chords on it beside that of one sample; writes the sample into `folder`. With `other`, also the
/// first block of chords on it while another instance loads that instrument.
int ReportInstrument(const std::string& path, const std::string& folder, const std::string& other = "");
