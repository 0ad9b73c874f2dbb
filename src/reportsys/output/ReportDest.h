#pragma once
// The destination record lives with the data containers, so that the file selectors (below the
// report system) can hold one; the report system keeps this name for it.
#include "core/data/ReportDest.h"
