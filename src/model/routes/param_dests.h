#pragma once

#include "model/params/param_ids.h"
#include "model/routes/mod_dest_id.h"

/// The destination through which a parameter is modulated; Off when it cannot be, or when the number is no parameter.
ModDestId ModDestForParam(int param);
