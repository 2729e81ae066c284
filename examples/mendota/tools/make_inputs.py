#!/usr/bin/env python3
"""Turn the Lake Mendota 2015 data into the input files of the deck.

Reads the hypsography and the hourly meteorology (hypsography.csv and
LakeMendota_NLDAS.csv, from GLEON/glmtools, folder inst/extdata, commit
22b6f6a; not shipped with the deck, see data/README.md) from the deck's data
folder, or from the folder given as the first argument, and writes, into the
deck folder (the parent of this script's folder):

  bth_1.npt   bathymetry: 4 active segments along the 9.5 km axis, 1 m layers
              whose widths give each layer the volume of the hypsography
  met_1.npt   hourly meteorology, local standard time (UTC-6): air
              temperature, dew point from the relative humidity, wind speed
              at 10 m, a constant wind direction, an effective cloud cover and
              the measured short-wave radiation
  wsc.npt     wind sheltering coefficient of every segment
  shade.npt   no shading
  qin_1.npt, tin_1.npt   no inflow (closed basin)

Only the standard library is used, so the files can be remade anywhere.
"""
import csv
import math
import os
import sys
from datetime import datetime

DECK = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(DECK, "data")
RAW_FILES = ("hypsography.csv", "LakeMendota_NLDAS.csv")

# Run window and grid.
FIRST_DAY, LAST_DAY = 94.0, 336.0      # Julian days of 2015 covered by the forcing
N_ACTIVE = 4                           # active segments (2..5); 1 and 6 are boundary columns
BASIN_LENGTH = 9500.0                  # m, along the long axis
ORIENTATION = 1.5708                   # rad, every segment points east
EL_SURFACE = 400.0                     # m, water surface (top of the hypsography)
EL_BOTTOM = 375.0                      # m, grid bottom (top of the last, empty layer)
# Layer heights from the top: a boundary layer, a 1.5 m layer that holds the
# surface half a metre below its top, 24 layers of 1 m, and the empty bottom layer.
LAYER_HEIGHTS = [1.0, 1.5] + [1.0] * 24 + [1.0]

# Forcing choices (named in the README).
WIND_SHELTERING = 0.93                 # factor on the measured wind speed
WIND_DIRECTION = 0.7854                # rad, 45 degrees to the basin axis
UTC_OFFSET_HOURS = -6.0                # local standard time of the lake
# Clear-sky long-wave radiation of the term-by-term heat balance, W/m2, with
# the cloud factor (1 + 0.0017 C^2), C on the 0..10 scale.
def clear_sky_longwave(tair):
    return 5.1507e-13 * (tair + 273.15) ** 6


def read_hypsography():
    with open(os.path.join(DATA, "hypsography.csv")) as f:
        rows = [(float(r["elevation_m"]), float(r["area_m2"])) for r in csv.DictReader(f)]
    rows.sort()
    return rows


def area_at(hyps, el):
    """Plan area (m2) at elevation el, linear between table rows and beyond its top."""
    if el <= hyps[0][0]:
        return 0.0
    for (e0, a0), (e1, a1) in zip(hyps, hyps[1:]):
        if el <= e1:
            return a0 + (a1 - a0) * (el - e0) / (e1 - e0)
    (e0, a0), (e1, a1) = hyps[-2], hyps[-1]
    return a1 + (a1 - a0) * (el - e1) / (e1 - e0)


def volume_between(hyps, lo, hi, n=200):
    """Water volume (m3) between two elevations, by the trapezoidal rule."""
    dz = (hi - lo) / n
    return sum(0.5 * (area_at(hyps, lo + i * dz) + area_at(hyps, lo + (i + 1) * dz)) * dz
               for i in range(n))


def fields(values, width=8, decimals=1, per_line=10):
    out = []
    for i in range(0, len(values), per_line):
        out.append("".join(f"{v:{width}.{decimals}f}" for v in values[i:i + per_line]))
    return "\n".join(out) + "\n"


def write_bathymetry(hyps):
    nseg = N_ACTIVE + 2
    seg_len = BASIN_LENGTH / N_ACTIVE
    # Widths from the top: each layer holds the hypsographic volume between its
    # bottom and top elevations; the last layer lies below the grid bottom and is empty.
    top = EL_BOTTOM + sum(LAYER_HEIGHTS[:-1])
    widths = []
    el_top = top
    for k, h in enumerate(LAYER_HEIGHTS):
        el_bot = el_top - h
        if k == len(LAYER_HEIGHTS) - 1:
            widths.append(0.0)
        else:
            widths.append(volume_between(hyps, el_bot, el_top) / (h * BASIN_LENGTH))
        el_top = el_bot
    widths[0] = widths[1]
    with open(os.path.join(DECK, "bth_1.npt"), "w") as f:
        f.write("Lake Mendota: 4 segments of %.1f m, widths from the 2015 hypsography\n" % seg_len)
        f.write("\nSegment length, m\n" + fields([seg_len] * nseg))
        f.write("\nInitial water-surface elevation, m\n" + fields([EL_SURFACE] * nseg, decimals=2))
        f.write("\nSegment orientation, rad\n" + fields([ORIENTATION] * nseg, decimals=4))
        f.write("\nFriction (Chezy coefficient)\n" + fields([70.0] * nseg))
        f.write("\nLayer height from the top, m\n" + fields(LAYER_HEIGHTS))
        for i in range(1, nseg + 1):
            w = widths if 1 < i < nseg else [0.0] * len(LAYER_HEIGHTS)
            f.write("\nWidths of segment %d, m, from the top\n" % i + fields(w))
    return widths


def dew_point(tair, rh):
    """Dew point (deg C) from air temperature (deg C) and relative humidity (%), Magnus form."""
    rh = min(max(rh, 1.0), 100.0)
    g = math.log(rh / 100.0) + 17.62 * tair / (243.12 + tair)
    return 243.12 * g / (17.62 - g)


def effective_cloud(tair, longwave):
    """Cloud cover (0..10) that makes the model's long-wave formula give the measured value."""
    ratio = longwave / clear_sky_longwave(tair)
    return min(10.0, math.sqrt(max(0.0, ratio - 1.0) / 0.0017))


def julian_day(text):
    t = datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
    start = datetime(t.year, 1, 1)
    return 1.0 + (t - start).total_seconds() / 86400.0 + UTC_OFFSET_HOURS / 24.0


def write_meteorology():
    lines = []
    with open(os.path.join(DATA, "LakeMendota_NLDAS.csv")) as f:
        for r in csv.DictReader(f):
            day = julian_day(r["Time"])
            if day < FIRST_DAY or day > LAST_DAY:
                continue
            tair = float(r["AirTemp"])
            tdew = min(dew_point(tair, float(r["RelHum"])), tair)
            wind = float(r["WindSpeed"])
            cloud = effective_cloud(tair, float(r["LongWave"]))
            sw = max(0.0, float(r["ShortWave"]))
            lines.append(f"{day:8.4f}{tair:8.2f}{tdew:8.2f}{wind:8.2f}{WIND_DIRECTION:8.4f}"
                         f"{cloud:8.2f}{sw:8.1f}\n")
    with open(os.path.join(DECK, "met_1.npt"), "w") as f:
        f.write("Lake Mendota 2015, hourly (NLDAS), local standard time\n")
        f.write("air temperature C, dew point C, wind m/s at 10 m, direction rad, cloud 0-10, short wave W/m2\n")
        f.write("     day    tair    tdew    wind     phi   cloud      sw\n")
        f.writelines(lines)
    return len(lines)


def write_constant_files():
    nseg = N_ACTIVE + 2
    with open(os.path.join(DECK, "wsc.npt"), "w") as f:
        f.write("Wind sheltering coefficient of every segment\n\n     day\n")
        for day in (FIRST_DAY, LAST_DAY):
            vals = [WIND_SHELTERING] * nseg
            f.write(f"{day:8.3f}" + "".join(f"{v:8.2f}" for v in vals[:9]) + "\n")
            for i in range(9, nseg, 9):
                f.write(" " * 8 + "".join(f"{v:8.2f}" for v in vals[i:i + 9]) + "\n")
    with open(os.path.join(DECK, "shade.npt"), "w") as f:
        f.write("Shade of every segment: open water, no shading\n\n     seg   shade\n")
        for i in range(1, nseg + 1):
            f.write(f"{i:8d}{1.0:8.2f}\n")
    for name, title in (("qin_1.npt", "Branch inflow, m3/s: none, the basin is closed"),
                        ("tin_1.npt", "Branch inflow temperature, C")):
        with open(os.path.join(DECK, name), "w") as f:
            f.write(title + "\n\n     day\n")
            value = 0.0 if name.startswith("q") else 4.0
            for day in (FIRST_DAY, LAST_DAY):
                f.write(f"{day:8.3f}{value:8.3f}\n")


def main():
    missing = [name for name in RAW_FILES if not os.path.isfile(os.path.join(DATA, name))]
    if missing:
        sys.exit(f"make_inputs.py needs {' and '.join(missing)} (from GLEON/glmtools, inst/extdata, "
                 f"commit 22b6f6a; see data/README.md) in {DATA}, or that folder as its argument")
    hyps = read_hypsography()
    widths = write_bathymetry(hyps)
    n = write_meteorology()
    write_constant_files()
    vol = sum(w * h * BASIN_LENGTH for w, h in zip(widths[1:], LAYER_HEIGHTS[1:]))
    print(f"bathymetry: {len(LAYER_HEIGHTS)} layers, grid volume below the top of layer 2 "
          f"{vol / 1e6:.1f} hm3; meteorology: {n} hourly records")


if __name__ == "__main__":
    main()
