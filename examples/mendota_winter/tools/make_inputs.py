#!/usr/bin/env python3
"""Turn the Lake Mendota 2015 data into the input files of the winter deck.

Needs: LakeMendota_NLDAS.csv and hypsography.csv in shared/data/mendota beside the repository (or that folder's path as the first argument).

It uses the functions of the summer deck's examples/mendota/tools/make_inputs.py,
so the files are made the same way:

  bth_1.npt   the summer deck's grid (4 segments, 1 m layers)
  met_1.npt   the NLDAS hours from 1 January 2015, local standard time
  wsc.npt, shade.npt, qin_1.npt, tin_1.npt   as in the summer deck
  vpr_1.npt   the initial temperature of each layer (INITIAL_PROFILE below)

Only the standard library is used.
"""
import importlib.util
import os
import sys

DECK = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUMMER_TOOLS = os.path.join(os.path.dirname(DECK), "mendota", "tools", "make_inputs.py")

# Forcing from the first NLDAS hour (0:00 UTC on 1 January, day 0.75 in local
# standard time) to 2 May; the run is 1 January to 30 April (days 1 to 121).
FIRST_DAY, LAST_DAY = 0.0, 123.0

# Initial temperature (C) by depth below the surface (m, top of the layer):
# an open lake after the autumn overturn, cooled below 4 C, the coldest and
# lightest water at the top (see the README).  Linear between the points.
INITIAL_PROFILE = [(0.0, 0.5), (1.5, 1.0), (5.0, 2.0), (24.5, 3.0)]


def load_summer_tools():
    spec = importlib.util.spec_from_file_location("mendota_make_inputs", SUMMER_TOOLS)
    tools = importlib.util.module_from_spec(spec)
    sys.argv = sys.argv[:2]
    spec.loader.exec_module(tools)
    tools.DECK = DECK
    tools.FIRST_DAY, tools.LAST_DAY = FIRST_DAY, LAST_DAY
    return tools


def profile_at(depth):
    for (z0, t0), (z1, t1) in zip(INITIAL_PROFILE, INITIAL_PROFILE[1:]):
        if depth <= z1:
            return t0 + (t1 - t0) * (depth - z0) / (z1 - z0)
    return INITIAL_PROFILE[-1][1]


def write_initial_profile(layer_heights):
    # Layers from the one holding the surface (its top half metre above the
    # water) to the deepest with water; each takes the value at its centre.
    values = []
    top = -0.5
    for h in layer_heights[1:-1]:
        centre = max(0.0, top + 0.5 * h)
        values.append(profile_at(centre))
        top += h
    with open(os.path.join(DECK, "vpr_1.npt"), "w") as f:
        f.write("Initial temperature of each layer, C, from the surface layer down\n\n")
        f.write("Temperature, C\n")
        for j in range(0, len(values), 9):
            f.write(" " * 8 + "".join(f"{v:8.3f}" for v in values[j:j + 9]) + "\n")
    return values


def main():
    tools = load_summer_tools()
    tools.write_bathymetry(tools.read_hypsography())
    n = tools.write_meteorology()
    tools.write_constant_files()
    values = write_initial_profile(tools.LAYER_HEIGHTS)
    print(f"meteorology: {n} hourly records; initial profile {values[0]:.2f} C at the surface "
          f"to {values[-1]:.2f} C in the deepest layer")


if __name__ == "__main__":
    main()
