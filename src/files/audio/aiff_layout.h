#pragma once

#include "files/audio/wav_layout.h"

/// Reads the headers of an AIFF file, or of an AIFC file that is not compressed.
Result<PcmLayout> ReadAiffLayout(const ByteSource& file);
