#pragma once
// The numeric steps behind the curves of a pore-size distribution: running sums, cumulative
// volumes turned into increments, and the smoothed derivative of a cumulative curve over the
// logarithm of the pore size.
#include "core/numeric/NumArray.h"

// Running sum in place: forward adds each value to the sum before it, backward to the sum after
// it. False for an empty array.
bool AccumulateValues(CNumArray& values, bool forward);

// Cumulative volumes as increments between neighbours. The direction is the one that prevails
// (rises against falls, see the source); a column with none prevailing gives false. Rising volumes
// keep their first value as `start`, falling ones their last as `end`; the other stays 0. The
// sizes only have to match the volumes in length.
bool CumulativeToIncremental(const CNumArray& sizes, const CNumArray& volumes, CNumArray& increments,
                             double& start, double& end);

// dy / d(log10 x) (perLog) or dy / dx of the curve (x, y) at each of the points, evaluated on a
// smoothed 200-point grid of log10 x. A curve listed from its largest x (ascending false) is
// walked backwards and the result negated. False, with out empty, for fewer than two points or a
// grid without width.
bool SmoothedLogDerivative(const CNumArray& x, const CNumArray& y, const CNumArray& points, CNumArray& out,
                           bool ascending, bool perLog);
