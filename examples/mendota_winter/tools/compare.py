#!/usr/bin/env python3
"""Compare the simulated ice cover of the Lake Mendota winter deck with the
observed ice dates.

Usage: compare.py RUN_DIR [--simple SIMPLE_RUN_DIR] [--plots [PICTURE_DIR]]

RUN_DIR is a directory in which the deck has run: it holds rv_con.npt and the
time-series files tsr_<n>.opt (every 3 h at the deep-hole segment, one per
depth of the control file's depth list; each row holds the ice thickness).
The observed dates come from data/LakeMendota_iceduration_obs.csv of the deck
folder.  The script prints the simulated ice-on and ice-off dates against the
observed ones, the peak thickness and the temperature under the ice by depth;
with --simple, also the dates of a run of the same deck with the simple ice
method, whose thickness the picture then shows too.  With --plots it draws
the thickness against time with the observed dates marked, and the
temperature by depth and time, into PICTURE_DIR (default RUN_DIR):
mendota_winter_ice.png.  The run is read with the functions of the summer
deck's examples/mendota/tools/compare.py.  The comparison needs only the
standard library; the picture needs matplotlib.
"""
import csv
import importlib.util
import os
import sys
from datetime import date, timedelta

DECK = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OBSERVED = os.path.join(DECK, "data", "LakeMendota_iceduration_obs.csv")
YEAR = 2015


def summer_tools():
    """The summer deck's comparison script, whose readers of the run are used here."""
    path = os.path.join(os.path.dirname(DECK), "mendota", "tools", "compare.py")
    spec = importlib.util.spec_from_file_location("mendota_compare", path)
    tools = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(tools)
    return tools


def read_model(run_dir):
    """Depths, days, ice thickness (m) and temperature[depth][time] of the run."""
    days, depths, temperature = summer_tools().read_model(run_dir)
    first = os.path.join(run_dir, "tsr_1.opt")
    ice = [float(line.split()[10]) for line in open(first)
           if len(line.split()) > 10 and line.split()[0].replace(".", "", 1).isdigit()]
    if len(ice) != len(days):
        sys.exit(f"{first}: {len(ice)} ice thicknesses for {len(days)} rows")
    return depths, days, ice, temperature


def observed_dates():
    with open(OBSERVED) as f:
        for r in csv.DictReader(f):
            if r["year"] == str(YEAR):
                return r["firstice"], r["lastice"]
    sys.exit(f"{OBSERVED}: no row for {YEAR}")


def julian(text):
    d = date.fromisoformat(text)
    return float((d - date(YEAR, 1, 1)).days + 1)


def calendar(day):
    return (date(YEAR, 1, 1) + timedelta(days=int(day) - 1)).strftime("%d %b")


def ice_dates(days, ice):
    """First output with ice, and the first output without ice after the last ice."""
    covered = [d for d, h in zip(days, ice) if h > 0.0]
    if not covered:
        return None, None
    after = [d for d in days if d > covered[-1]]
    return covered[0], after[0] if after else None


def report(label, days, ice, first, last):
    on, off = ice_dates(days, ice)
    if on is None:
        print(f"{label}: no ice")
        return
    text = f"{label}: ice on day {on:.3f} ({calendar(on)}, {on - julian(first):+.2f} d), "
    if off is None:
        text += "still on at the end"
    else:
        text += f"off day {off:.3f} ({calendar(off)}, {off - julian(last):+.2f} d)"
    peak = max(ice)
    peak_day = days[ice.index(peak)]
    print(text + f"; peak thickness {peak:.2f} m on day {peak_day:.1f} ({calendar(peak_day)})")


def option(args, name):
    if name not in args:
        return None
    k = args.index(name)
    return args[k + 1] if k + 1 < len(args) and not args[k + 1].startswith("--") else ""


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("--"):
        sys.exit(__doc__)
    run_dir = args[0]
    depths, days, ice, temperature = read_model(run_dir)
    first, last = observed_dates()
    print(f"observed: ice on {first} (day {julian(first):.0f}), off {last} (day {julian(last):.0f})")
    report("simulated", days, ice, first, last)
    simple = option(args, "--simple")
    simple_series = None
    if simple:
        _, simple_days, simple_ice, _ = read_model(simple)
        simple_series = (simple_days, simple_ice)
        report("simple method", simple_days, simple_ice, first, last)
    covered = [n for n, h in enumerate(ice) if h > 0.0]
    if covered:
        # Temperature under the ice: the mean over the covered outputs, and at
        # noon of the 1st and 15th of each month under ice.
        marks = [n for n in covered if abs(days[n] % 1.0 - 0.5) < 1e-6 and
                 calendar(days[n])[:2] in ("01", "15")]
        print("temperature under the ice, C")
        print("depth (m)   mean" + "".join(f"  {calendar(days[n]):>6}" for n in marks))
        for z, t in zip(depths, temperature):
            mean = sum(t[n] for n in covered) / len(covered)
            print(f"{z:9.1f}  {mean:5.2f}" + "".join(f"  {t[n]:6.2f}" for n in marks))
    plots = option(args, "--plots")
    if plots is not None:
        plot(plots or run_dir, depths, days, ice, temperature, julian(first), julian(last),
             simple_series)


def plot(out, depths, days, ice, temperature, first, last, simple):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, (a, b) = plt.subplots(2, 1, figsize=(9, 7), sharex=True,
                               gridspec_kw={"height_ratios": [1, 1.4]})
    a.plot(days, ice, color="tab:blue", label="detailed method")
    if simple:
        a.plot(simple[0], simple[1], color="tab:orange", label="simple method")
    for d, what in ((first, "observed ice on"), (last, "observed ice off")):
        a.axvline(d, color="k", linestyle="--", linewidth=1)
        a.text(d + 1, 0.02, what, fontsize=8)
    a.set_ylabel("ice thickness (m)")
    a.set_title("Lake Mendota, winter 2015: ice at the deep hole")
    a.legend(loc="upper right", fontsize=8, title="simulated", title_fontsize=8)
    mesh = b.pcolormesh(days, depths, temperature, shading="nearest", cmap="coolwarm",
                             vmin=0.0, vmax=6.0)
    b.invert_yaxis()
    b.set_ylabel("depth (m)")
    b.set_xlabel("day of 2015")
    for d in (first, last):
        b.axvline(d, color="k", linestyle="--", linewidth=1)
    fig.colorbar(mesh, ax=b, label="simulated temperature (C), 6 C and above alike",
                 orientation="horizontal", pad=0.15,
                 fraction=0.05)
    fig.tight_layout()
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "mendota_winter_ice.png")
    fig.savefig(path, dpi=100)
    print("wrote", path)


if __name__ == "__main__":
    main()
