#pragma once

// Pugl is C, and its headers do not say so.
extern "C" {
#include <pugl/gl.h>
#include <pugl/pugl.h>
}
