#pragma once

#include <string>

/// A filter model's own name, by its value 0..24: plain letters ("Phi", "Rt2"), shorter than some of the "Filter
/// Model" texts ("φ", "√2"), where a label names the model beside other words. "?" for a value that is no model.
std::string FilterModelName(int model);
