#!/usr/bin/env python3
"""The expected statistics of a control chart's series, computed independently with numpy.

Arguments: the values. Prints the mean, the sample standard deviation (ddof 1; 0 for one value),
the coefficient of variation (deviation / mean; 0 for a mean of exactly 0) and the count, one per
line, with full precision.
"""
import sys

import numpy


def main(argv):
    values = numpy.array([float(v) for v in argv], dtype=numpy.float64)
    mean = float(numpy.mean(values))
    deviation = float(numpy.std(values, ddof=1)) if len(values) > 1 else 0.0
    variation = 0.0 if mean == 0.0 else deviation / mean
    for number in (mean, deviation, variation):
        print(repr(number))
    print(len(values))


if __name__ == "__main__":
    main(sys.argv[1:])
