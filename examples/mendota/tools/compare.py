#!/usr/bin/env python3
"""Compare the simulated temperature of the Lake Mendota deck with the buoy.

Usage: compare.py RUN_DIR [BUOY_CSV] [--plots[=DIR]]

RUN_DIR is a directory in which the deck has run: it holds rv_con.npt and the
time-series files tsr_<n>.opt, one per depth of the control file's time-series
depth list, all at the deep-hole segment.  BUOY_CSV defaults to
data/LakeMendota_buoy_data.csv of the deck (the deep-hole buoy of GLEON/glmtools,
under the USGS notice in data/USGS-NOTICE.txt).  The script prints the
root-mean-square error over all observations and per depth band; with --plots
it also draws the observed and simulated temperature as depth-time pictures
(mendota_depth_time.png) and the error by depth (mendota_error_by_depth.png)
into RUN_DIR, or into DIR with --plots=DIR.  The comparison itself needs only
the standard library; the pictures need matplotlib and numpy.
"""
import csv
import glob
import math
import os
import sys
from datetime import datetime

BANDS = [(0.0, 5.0), (5.0, 10.0), (10.0, 15.0), (15.0, 20.01)]
UTC_OFFSET_HOURS = -6.0  # the buoy times and the model's days are local standard time


def series_depths(control):
    """Depths (m) of the time-series locations, read from the control file's depth list."""
    depths = []
    lines = open(control, encoding="latin-1").read().splitlines()
    for i, line in enumerate(lines):
        if line[:8].strip() == "ser-pos" and i + 1 < len(lines) and lines[i + 1][:8].strip() == "ser-pos":
            for data in lines[i + 1:]:
                if data[:8].strip() != "ser-pos":
                    break
                body = data[8:]
                depths += [float(body[k:k + 8]) for k in range(0, len(body), 8) if body[k:k + 8].strip()]
            break
    return depths


def read_series(path):
    """(Julian day, temperature) rows of one time-series file: after 11 title lines and the
    label line, the day in columns 1-10 and the temperature T2 in columns 31-40."""
    rows = []
    with open(path, encoding="latin-1") as f:
        for line in f.read().splitlines()[12:]:
            rows.append((float(line[0:10]), float(line[30:40])))
    return rows


def read_model(run_dir):
    depths = series_depths(os.path.join(run_dir, "rv_con.npt"))
    files = sorted(glob.glob(os.path.join(run_dir, "tsr_*.opt")),
                   key=lambda p: int(p.rsplit("_", 1)[1].split(".")[0]))
    if len(files) != len(depths):
        sys.exit(f"{len(files)} time-series files for {len(depths)} depths in {run_dir}")
    columns = [read_series(f) for f in files]
    days = [d for d, _ in columns[0]]
    temps = [[t for _, t in col] for col in columns]  # temps[depth][time]
    return days, depths, temps


def julian_day(text):
    t = datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
    return 1.0 + (t - datetime(t.year, 1, 1)).total_seconds() / 86400.0


def read_buoy(path):
    obs = []
    with open(path) as f:
        for r in csv.DictReader(f):
            obs.append((julian_day(r["datetime"]), float(r["depth"]), float(r["temp"])))
    return obs


def interp(xs, ys, x):
    if x <= xs[0]:
        return ys[0]
    if x >= xs[-1]:
        return ys[-1]
    lo, hi = 0, len(xs) - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if xs[mid] <= x:
            lo = mid
        else:
            hi = mid
    w = (x - xs[lo]) / (xs[hi] - xs[lo])
    return ys[lo] * (1 - w) + ys[hi] * w


def simulated_at(days, depths, temps, day, depth):
    """Model temperature at a time and depth: linear in time, then linear between cell centres."""
    profile = [interp(days, col, day) for col in temps]
    return interp(depths, profile, depth)


def rmse(errors):
    return math.sqrt(sum(e * e for e in errors) / len(errors)) if errors else float("nan")


def compare(run_dir, buoy_csv):
    days, depths, temps = read_model(run_dir)
    pairs = []  # (day, depth, observed, simulated)
    for day, depth, t_obs in read_buoy(buoy_csv):
        if days[0] <= day <= days[-1]:
            pairs.append((day, depth, t_obs, simulated_at(days, depths, temps, day, depth)))
    return days, depths, temps, pairs


def report(pairs):
    errors = [s - o for _, _, o, s in pairs]
    lines = [f"observations compared: {len(pairs)}",
             f"RMSE all depths: {rmse(errors):.2f} C, mean error (simulated - observed) "
             f"{sum(errors) / len(errors):+.2f} C"]
    for lo, hi in BANDS:
        band = [s - o for _, z, o, s in pairs if lo <= z < hi]
        if band:
            lines.append(f"RMSE {lo:4.0f}-{min(hi, 20.0):2.0f} m: {rmse(band):.2f} C "
                         f"(mean error {sum(band) / len(band):+.2f} C, {len(band)} observations)")
    return "\n".join(lines)


def draw(days, depths, temps, pairs, out_dir):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import numpy as np
    except ImportError as missing:
        sys.exit(f"--plots needs matplotlib and numpy, which {sys.executable} cannot import "
                 f"({missing}); on Debian: apt-get install python3-matplotlib, then run the "
                 f"script with /usr/bin/python3")

    obs_days = sorted({d for d, _, _, _ in pairs})
    obs_depths = sorted({z for _, z, _, _ in pairs})
    grid = {(d, z): o for d, z, o, _ in pairs}
    sim = {(d, z): s for d, z, _, s in pairs}
    O = np.array([[grid.get((d, z), np.nan) for d in obs_days] for z in obs_depths])
    S = np.array([[sim.get((d, z), np.nan) for d in obs_days] for z in obs_depths])
    vmin, vmax = np.nanmin([O, S]), np.nanmax([O, S])

    fig, axes = plt.subplots(3, 1, figsize=(8, 8), sharex=False)
    levels = np.arange(math.floor(vmin), math.ceil(vmax) + 1.0, 1.0)
    for ax, field, title in ((axes[0], O, "observed (buoy)"), (axes[1], S, "simulated")):
        cs = ax.contourf(obs_days, obs_depths, field, levels=levels, cmap="RdYlBu_r")
        ax.invert_yaxis()
        ax.set_ylabel("depth (m)")
        ax.set_title(f"Lake Mendota 2015, temperature {title}")
        fig.colorbar(cs, ax=ax, label="deg C")
    # The whole simulated season for context.
    D = np.array(temps)
    cs = axes[2].contourf(days, depths, D, levels=np.arange(0.0, math.ceil(D.max()) + 1.0, 1.0), cmap="RdYlBu_r")
    axes[2].axvspan(obs_days[0], obs_days[-1], fill=False, edgecolor="k", linestyle="--")
    axes[2].invert_yaxis()
    axes[2].set_ylabel("depth (m)")
    axes[2].set_xlabel("Julian day 2015")
    axes[2].set_title("simulated season (dashed: buoy period)")
    fig.colorbar(cs, ax=axes[2], label="deg C")
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "mendota_depth_time.png"), dpi=72)
    plt.close(fig)

    fig, axes = plt.subplots(1, 2, figsize=(8, 4.5), sharey=True)
    z_rmse = [rmse([s - o for _, z2, o, s in pairs if z2 == z]) for z in obs_depths]
    z_bias = [np.mean([s - o for _, z2, o, s in pairs if z2 == z]) for z in obs_depths]
    axes[0].plot(z_rmse, obs_depths, "o-", label="RMSE")
    axes[0].plot(z_bias, obs_depths, "s--", label="mean error (sim - obs)")
    axes[0].axvline(0, color="grey", lw=0.5)
    axes[0].invert_yaxis()
    axes[0].set_xlabel("deg C")
    axes[0].set_ylabel("depth (m)")
    axes[0].set_title("error by depth")
    axes[0].legend(fontsize=8)
    mean_obs = [np.nanmean([o for _, z2, o, _ in pairs if z2 == z]) for z in obs_depths]
    mean_sim = [np.nanmean([s for _, z2, _, s in pairs if z2 == z]) for z in obs_depths]
    axes[1].plot(mean_obs, obs_depths, "k.-", label="observed")
    axes[1].plot(mean_sim, obs_depths, "r.-", label="simulated")
    axes[1].set_xlabel("deg C")
    axes[1].set_title("mean profile, buoy period")
    axes[1].legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "mendota_error_by_depth.png"), dpi=72)
    plt.close(fig)


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    options = [a for a in argv[1:] if a.startswith("--")]
    if not args or len(args) > 2 or any(o != "--plots" and not o.startswith("--plots=") for o in options):
        sys.exit(__doc__)
    run_dir = args[0]
    deck = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    buoy = args[1] if len(args) > 1 else os.path.join(deck, "data", "LakeMendota_buoy_data.csv")
    for path, what in ((os.path.join(run_dir, "rv_con.npt"), "a run folder of the deck"), (buoy, "the buoy file")):
        if not os.path.isfile(path):
            sys.exit(f"{path} does not exist: give {what}")
    days, depths, temps, pairs = compare(run_dir, buoy)
    print(report(pairs))
    for option in options:
        out_dir = option.partition("=")[2] or run_dir
        os.makedirs(out_dir, exist_ok=True)
        draw(days, depths, temps, pairs, out_dir)
        print(f"pictures: {os.path.join(out_dir, 'mendota_depth_time.png')}, "
              f"{os.path.join(out_dir, 'mendota_error_by_depth.png')}")


if __name__ == "__main__":
    main(sys.argv)
