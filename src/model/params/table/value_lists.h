#pragma once

#include "model/params/table/table_builder.h"

// Value texts that several topics share. Saved sounds store a choice by its position, so a list only ever grows at
// its end.
namespace param_table {

Texts OffOn();
Texts StereoModes();
Texts BandModes();
Texts SacredVariants();
Texts VoiceModes();
Texts DetuneModes();
Texts UnisonStacks();
Texts EnvelopeNames();
Texts LoopModes();
Texts SamplePlayModes();
Texts LfoSyncDivisionNames();

Texts WithFirst(const char* first, Texts rest);
Texts FirstOf(Texts texts, size_t count);

}  // namespace param_table
