#pragma once

class Ostralune;

/// Makes oscillator `target` (0..2) a copy of `source`: its audio, its unison curve, the routes to it and its
/// parameters, as one undo step. False, with nothing changed, unless they are two oscillators and no load is under
/// way. Main thread.
bool CopyOscillator(Ostralune& plugin, int source, int target);
