#!/usr/bin/env python3
"""The expected least-squares line of a regression pair, computed independently with scipy.

Arguments: the number of points n, then the n x values, then the n y values. Prints the slope,
the intercept and the correlation coefficient of scipy.stats.linregress, one per line, with full
precision.
"""
import sys

from scipy import stats


def main(argv):
    n = int(argv[0])
    xs = [float(v) for v in argv[1:1 + n]]
    ys = [float(v) for v in argv[1 + n:1 + 2 * n]]
    result = stats.linregress(xs, ys)
    for number in (result.slope, result.intercept, result.rvalue):
        print(repr(float(number)))


if __name__ == "__main__":
    main(sys.argv[1:])
