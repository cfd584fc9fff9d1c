#pragma once

#include "support/measure.h"

class Ostralune;

// What the patches need beside parameters.
namespace test {

/// A second of a bright tone that wavers in pitch and level, with a breath of noise and a hiss in the middle.
const Signal& SungLine();

void LoadOscSamples(Ostralune& plug);
void LoadNoiseSample(Ostralune& plug);
void LoadImpulses(Ostralune& plug);
void LoadTuning(Ostralune& plug);

void WriteArpPatterns(Ostralune& plug);
void LoadOneZone(Ostralune& plug);
/// Every articulation from every microphone, in three round robins, with release samples.
void LoadOrchestra(Ostralune& plug);

}  // namespace test
