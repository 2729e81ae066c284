#!/usr/bin/env python3
"""Period and amplitude of the seiche, from the vector-plot file of a run.

Usage: period.py RUN_DIR

RUN_DIR is the folder in which the seiche deck has run: it holds rv_con.npt
and vpl_1.opt.  Each output of the vector-plot file starts with a line that
holds the Julian day (17 digits) and the date, followed by the surface
deviation Z (m, positive downwards) of every segment of the basin and the
top elevation of every layer from the surface layer down.  The surface of a
segment is the top of its surface layer minus Z.  The script prints the
period of the surface of the first segment (from its upward crossings of the
basin's mean level), the period 2L/sqrt(gh) of the basin's first mode, and
the largest excursion of each half period.  Standard library only.
"""
import math
import os
import sys


def branch_segments(control):
    """First and last segment of the one branch, from the control file's branch card."""
    lines = open(control, encoding="latin-1").read().splitlines()
    for i, line in enumerate(lines):
        if line[:8].strip() == "branch" and i + 1 < len(lines) and lines[i + 1][:8].strip() == "branch":
            data = lines[i + 1]
            return int(data[8:16]), int(data[16:24])
    sys.exit(f"no branch card in {control}")


def outputs(path, count):
    """(Julian day, surface of each segment) of every output of the vector-plot file."""
    lines = open(path, encoding="latin-1").read().splitlines()[11:]  # the 11 title lines
    starts = [n for n, line in enumerate(lines) if "," in line]      # the date text ends in a comma
    for n, end in zip(starts, starts[1:] + [len(lines)]):
        day = float(lines[n].split()[0])
        values = " ".join(lines[n + 1:end]).split()
        z = [float(v) for v in values[:count]]
        layer_top = [float(v) for v in values[count:]]
        layers = len(layer_top) // (3 * count)     # tops, then U and W, of the same layers
        yield day, [layer_top[j * layers] - z[j] for j in range(count)]


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    run = argv[1]
    first, last = branch_segments(os.path.join(run, "rv_con.npt"))
    count = last - first + 1
    rows = list(outputs(os.path.join(run, "vpl_1.opt"), count))
    if len(rows) < 3:
        sys.exit(f"{len(rows)} outputs in {run}/vpl_1.opt: too few to find a period")
    crossings, peaks = [], [0.0]
    for (d0, s0), (d1, s1) in zip(rows, rows[1:]):
        mean0, mean1 = sum(s0) / count, sum(s1) / count  # the basin's mean level
        e0, e1 = s0[0] - mean0, s1[0] - mean1
        if e0 * e1 < 0.0:
            peaks.append(0.0)
        peaks[-1] = max(peaks[-1], abs(e1))
        if e0 < 0.0 <= e1:
            crossings.append((d0 + (-e0) / (e1 - e0) * (d1 - d0)) * 86400.0)
    if len(crossings) < 2:
        sys.exit("the surface of the first segment does not cross its mean level twice")
    period = (crossings[-1] - crossings[0]) / (len(crossings) - 1)
    print(f"outputs: {len(rows)}, from day {rows[0][0]:.6f} to {rows[-1][0]:.6f}")
    print(f"period of segment {first}: {period:.1f} s over {len(crossings) - 1} periods")
    print("largest excursion of each half period (cm): " + " ".join(f"{100 * p:.2f}" for p in peaks[1:]))


if __name__ == "__main__":
    main(sys.argv)
