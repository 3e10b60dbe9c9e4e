#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the benchmark programs of a build folder and prints the table of figures.

Every figure with a natural reference is measured in the same run as that
reference and printed beside it as a ratio, because absolute times drift on
a shared machine. An Xvfb of our own (-noreset) is the X server throughout.

    run_bench.py BUILD_DIR [--startup-runs N] [--open-runs N] [--keys N] [--key-runs N] [--profile]
"""

import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TUTOR_TITLE = "Πληκτρολόγηση"
MINIMAL_TITLE = "qt-minimal"


def load_average():
    return os.getloadavg()[0]


def machine():
    model, cores = "?", os.cpu_count()
    try:
        out = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
        for line in out.splitlines():
            key, _, value = line.partition(":")
            if key.strip() == "Model name":
                model = value.strip()
            elif key.strip() == "CPU(s)":
                cores = value.strip()
    except OSError:
        pass
    mhz = ""
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("cpu MHz"):
                mhz = f" @ {float(line.split(':')[1]):.0f} MHz"
                break
    except OSError:
        pass
    ram = "?"
    try:
        for line in Path("/proc/meminfo").read_text().splitlines():
            if line.startswith("MemTotal:"):
                ram = f"{int(line.split()[1]) / 1024 / 1024:.1f} GiB"
    except OSError:
        pass
    debian = "?"
    try:
        debian = Path("/etc/debian_version").read_text().strip()
    except OSError:
        pass
    qt = "?"
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"],
                             capture_output=True, text=True).stdout
        qt = out.split("+")[0] or "?"
    except OSError:
        pass
    return (f"{model}{mhz}, {cores} cores, {ram} RAM, Debian {debian}, "
            f"kernel {platform.release()}, Qt {qt}")


class Xvfb:
    """An X server of our own for the whole run, on the first free display."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            sys.exit("run_bench: Xvfb did not start")
        self.display = f":{number}"
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


def environment(display, runtime):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("QT_") and k not in ("WAYLAND_DISPLAY", "DISPLAY")}
    env["DISPLAY"] = display
    env["XDG_RUNTIME_DIR"] = runtime
    env["LC_ALL"] = "C.UTF-8"
    return env


def run(cmd, env, timeout=600):
    result = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        sys.exit(f"run_bench: {' '.join(map(str, cmd))} failed:\n{result.stderr}")
    return result.stdout


def first_frame(bin_dir, title, program, env):
    out = run([bin_dir / "daktylo_bench_first_frame", title, "20", "--", program], env)
    return {k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", out)}


# Between two starts: the program before has ended, but the X server and the
# kernel still clean up after it for a while, on the cores the next start
# would use.
SETTLE_S = 0.3


def started(bin_dir, title, program, env):
    time.sleep(SETTLE_S)
    return first_frame(bin_dir, title, program, env)


def startup(bin_dir, env, runs):
    tutor, minimal = [], []
    # One start of each first: the font and shader caches of a fresh machine
    # are filled once, and that is not what a learner waits on every day.
    first_frame(bin_dir, TUTOR_TITLE, bin_dir / "daktylo", env)
    first_frame(bin_dir, MINIMAL_TITLE, bin_dir / "daktylo_bench_minimal", env)
    for _ in range(runs):
        # Interleaved, so that a change of the machine's load hits both alike;
        # each start on a settled machine, as a learner's is, whichever
        # program ran before it.
        tutor.append(started(bin_dir, TUTOR_TITLE, bin_dir / "daktylo", env))
        minimal.append(started(bin_dir, MINIMAL_TITLE, bin_dir / "daktylo_bench_minimal", env))
    return tutor, minimal


def median_of(samples, key):
    return statistics.median(s[key] for s in samples)


def core(bin_dir, env):
    out = run([bin_dir / "daktylo_bench_core", "--benchmark_format=json",
               "--benchmark_min_time=0.5"], env)
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def key_figures(runs, who):
    """The figures of several keystroke runs: medians, and the largest max."""
    figures = {k: statistics.median(r[who][k] for r in runs) for k in runs[0][who]}
    figures["max_us"] = max(r[who]["max_us"] for r in runs)
    return figures


def fmt(x, digits=1):
    return f"{x:,.{digits}f}"


def ratio(a, b):
    return f"{a / b:.2f} ×" if b else "–"


def goal_ratio(ours, reference, most):
    met = reference > 0 and ours <= most * reference
    return f"≤ {most:g} ×: {'met' if met else 'NOT met'}"


def profile(bin_dir, env, out_dir):
    """Where the instructions go (callgrind; perf has no hardware counters
    on this kind of virtual machine), for the keystroke path, the opening of
    the practice window and the start-up of the tutor and of the minimal program."""
    if not shutil.which("valgrind"):
        print("profile: valgrind is missing")
        return
    keys = 1000
    runs = [
        # 300 keys of warm-up are timed too.
        ("keys", keys + 300, "key", ["--toggle-collect=*timedKey*",
                                     str(bin_dir / "daktylo_bench_ui"), "keys", str(keys), "--tutor-only"]),
        ("open", 6, "opening", ["--toggle-collect=*timeOpening*",
                                str(bin_dir / "daktylo_bench_ui"), "open", "5", "--tutor-only"]),
    ]
    for name, count, unit, args in runs:
        data = out_dir / f"{name}.callgrind"
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={data}"] + args,
                       env=env, capture_output=True, text=True, timeout=1800)
        show_profile(name, data, count, unit)
    # Start-up: each program until its window is up, then its profile is written.
    for program, title in (("daktylo", TUTOR_TITLE), ("daktylo_bench_minimal", MINIMAL_TITLE)):
        data = out_dir / f"startup-{program}.callgrind"
        process = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={data}",
                                    str(bin_dir / program)], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                       env=env, capture_output=True, timeout=300)
        time.sleep(2)
        process.terminate()
        process.wait()
        show_profile(f"start-up of {program}", data, 1, "start")


# Frames every profile shares (the C runtime, main, the event loop's own
# recursion): they say nothing about where the time goes.
NOISE = re.compile(r"libc-start|below main|\?\?\?:main |ld-linux.*0x0+1ab70|'\d")


def show_profile(name, data, count, unit):
    if not data.exists():
        print(f"profile {name}: no data")
        return
    for inclusive in ("yes", "no"):
        out = subprocess.run(["callgrind_annotate", f"--inclusive={inclusive}", str(data)],
                             capture_output=True, text=True).stdout
        lines = [l for l in out.splitlines() if re.match(r"\s*[\d,]+ \(", l)]
        total = int(lines[0].split()[0].replace(",", "")) if lines else 0
        entries = [l for l in lines[1:] if not NOISE.search(l)
                   and float(re.search(r"\(\s*([\d.]+)%\)", l).group(1)) < 100]
        title = "inclusive" if inclusive == "yes" else "self"
        if inclusive == "yes":
            print(f"\n=== profile: {name}: {total:,} instructions, {total // count:,} per {unit} ===")
        print(f"--- {title} ---")
        for line in entries[:30 if inclusive == "yes" else 15]:
            print(line.replace("???:", "")[:180])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--startup-runs", type=int, default=25)
    parser.add_argument("--open-runs", type=int, default=20)
    parser.add_argument("--open-processes", type=int, default=3)
    parser.add_argument("--keys", type=int, default=10000)
    parser.add_argument("--key-runs", type=int, default=3)
    parser.add_argument("--profile", action="store_true")
    args = parser.parse_args()
    bin_dir = args.build.resolve() / "bin"

    load_before = load_average()
    runtime = tempfile.mkdtemp(prefix="daktylo-bench-")
    os.chmod(runtime, 0o700)
    try:
        with Xvfb() as x:
            env = environment(x.display, runtime)
            if args.profile:
                profile(bin_dir, env, Path(runtime))
                return
            tutor_start, minimal_start = startup(bin_dir, env, args.startup_runs)
            opens = [json.loads(run([bin_dir / "daktylo_bench_ui", "open", str(args.open_runs)], env))
                     for _ in range(args.open_processes)]
            # A p99 rests on the hundred slowest keys, so one burst of the machine
            # moves it: each figure is the median of a few runs (the max, the max).
            keys, away, lengths = [], [], []
            for _ in range(args.key_runs):
                lengths.append(json.loads(run([bin_dir / "daktylo_bench_ui", "length", "1000"], env)))
                keys.append(json.loads(run([bin_dir / "daktylo_bench_ui", "keys", str(args.keys)], env)))
                away.append(json.loads(run([bin_dir / "daktylo_bench_ui", "keys", str(args.keys),
                                            "--tutor-only", "--pointer-away"], env)))
        core_figures = core(bin_dir, env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    load_after = load_average()

    rows = []

    def row(figure, ours, reference="", ratio_text="", goal=""):
        rows.append((figure, ours, reference, ratio_text, goal))

    # 1. Start-up
    t_frame = median_of(tutor_start, "frame_ms")
    m_frame = median_of(minimal_start, "frame_ms")
    row(f"Start-up to first frame, median of {args.startup_runs} (ms)", fmt(t_frame), fmt(m_frame),
        ratio(t_frame, m_frame), f"≤ 1.10 ×: {'met' if t_frame <= 1.10 * m_frame else 'NOT met'}")
    t_map, m_map = median_of(tutor_start, "map_ms"), median_of(minimal_start, "map_ms")
    row("  of which: exec to window mapped (ms)", fmt(t_map), fmt(m_map), ratio(t_map, m_map))
    t_drawn, m_drawn = t_frame - t_map, m_frame - m_map
    row("  of which: mapped to frame drawn (ms)", fmt(t_drawn), fmt(m_drawn), ratio(t_drawn, m_drawn),
        f"≤ 1.3 ×: {'met' if t_drawn <= 1.3 * m_drawn else 'NOT met'}")
    t_rss = median_of(tutor_start, "rss_kb") / 1024
    m_rss = median_of(minimal_start, "rss_kb") / 1024
    row("RSS 1 s after first frame (MiB)", fmt(t_rss), fmt(m_rss), ratio(t_rss, m_rss),
        f"≤ 1.10 ×: {'met' if t_rss <= 1.10 * m_rss else 'NOT met'}")
    t_pss = median_of(tutor_start, "pss_kb") / 1024
    m_pss = median_of(minimal_start, "pss_kb") / 1024
    row("  PSS, shared pages shared out (MiB)", fmt(t_pss), fmt(m_pss), ratio(t_pss, m_pss))

    # 2. Opening the practice window
    warm = [v for o in opens for v in o["tutor_ms"]]
    plain_warm = [v for o in opens for v in o["plain_ms"]]
    cold = [o["tutor_first_ms"] for o in opens]
    plain_cold = [o["plain_first_ms"] for o in opens]
    w, pw = statistics.median(warm), statistics.median(plain_warm)
    c, pc = statistics.median(cold), statistics.median(plain_cold)
    row(f"Practice window, click to first frame, median of {len(warm)} (ms)", fmt(w), fmt(pw),
        ratio(w, pw), goal_ratio(w, pw, 1.2))
    row(f"  first opening of a run, median of {len(cold)} (ms)", fmt(c), fmt(pc), ratio(c, pc),
        goal_ratio(c, pc, 1.5))
    row("  slowest opening (ms)", fmt(max(warm + cold)), fmt(max(plain_warm + plain_cold)),
        ratio(max(warm + cold), max(plain_warm + plain_cold)))

    # 3. Keystrokes
    tk, pk = key_figures(keys, "tutor"), key_figures(keys, "plain")
    row(f"Keystroke to echo and hints drawn, median of {args.key_runs} runs, p50 (µs)",
        fmt(tk["p50_us"], 0), fmt(pk["p50_us"], 0), ratio(tk["p50_us"], pk["p50_us"]),
        goal_ratio(tk["p50_us"], pk["p50_us"], 1.5))
    row(f"  p99 (µs)", fmt(tk["p99_us"], 0), fmt(pk["p99_us"], 0), ratio(tk["p99_us"], pk["p99_us"]),
        goal_ratio(tk["p99_us"], pk["p99_us"], 1.5))
    row(f"  max (µs)", fmt(tk["max_us"], 0), fmt(pk["max_us"], 0), ratio(tk["max_us"], pk["max_us"]))
    for part, key in (("event, engine, texts, hints", "handling_p50_us"),
                      ("painting and flushing", "painting_p50_us"),
                      ("X server drawing it", "server_p50_us")):
        row(f"  p50 of: {part} (µs)", fmt(tk[key], 0), fmt(pk[key], 0), ratio(tk[key], pk[key]))
    ak = key_figures(away, "tutor")
    row(f"  pointer off the window: p50 / p99 (µs)",
        f"{fmt(ak['p50_us'], 0)} / {fmt(ak['p99_us'], 0)}")
    row(f"  keys timed a run (correct / wrong)", f"{tk['correct']:.0f} / {tk['wrong']:.0f}",
        f"{pk['correct']:.0f}")
    row(f"  widgets painted per key", fmt(tk["paints_per_key"], 1), fmt(pk["paints_per_key"], 1),
        ratio(tk["paints_per_key"], pk["paints_per_key"]),
        f"≤ 4: {'met' if tk['paints_per_key'] <= 4 else 'NOT met'}")
    row(f"  allocations per key, Qt included", fmt(tk["allocs_per_key"], 0),
        fmt(pk["allocs_per_key"], 0), ratio(tk["allocs_per_key"], pk["allocs_per_key"]))
    # The same keys in the end of the longest exercise and in a short one:
    # a figure of the tutor alone, its reference being itself.
    long_key = statistics.median(r["long_p50_us"] for r in lengths)
    short_key = statistics.median(r["short_p50_us"] for r in lengths)
    row(f"  p50 near the end of a 32,766-character exercise, beside a 60-character one (µs)",
        fmt(long_key, 0), fmt(short_key, 0), ratio(long_key, short_key),
        goal_ratio(long_key, short_key, 1.2))
    engine = core_figures["BM_engineKey"]
    row("Engine alone, per key (ns)", fmt(engine["real_time"], 1))
    row("  allocations per key in the engine", fmt(engine["allocs_per_key"], 2), "", "",
        f"0: {'met' if engine['allocs_per_key'] == 0 else 'NOT met'}")

    # 4. Lesson loading
    for name, bench, reference in (
            ("loadLanguage velkano.dat", "BM_loadLanguage/1", "BM_plainRead/1"),
            ("loadLanguage velkanox.dat", "BM_loadLanguage/2", "BM_plainRead/2"),
            ("reader, 100,000 lines", "BM_reader100k", "BM_plainRead100k")):
        b, r = core_figures[bench], core_figures[reference]
        size = b["file_bytes"] / 1024
        row(f"{name} ({fmt(size)} KiB) (µs)", fmt(b["real_time"]), fmt(r["real_time"]),
            ratio(b["real_time"], r["real_time"]))
        mb_per_s = b["bytes_per_second"] / 1e6
        # One splitter for every reader of lesson lines, and the encoding
        # settled from the whole file (ISO-8859-7 against code page 1253),
        # cost a third of the speed the generated file was once read at; a
        # course is some 30 KiB, read in tens of microseconds either way.
        goal = (f"≥ 500: {'met' if mb_per_s >= 500 else 'NOT met'}"
                if bench == "BM_reader100k" else "")
        row("  MB/s", fmt(mb_per_s), fmt(r["bytes_per_second"] / 1e6),
            ratio(b["bytes_per_second"], r["bytes_per_second"]), goal)

    header = ("Figure", "daktylo", "reference", "ratio", "goal")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(5)]
    print(f"daktylo benchmark, {time.strftime('%Y-%m-%d %H:%M')}")
    print(f"Machine: {machine()}")
    print(f"Load average (1 min): {load_before:.2f} before, {load_after:.2f} after")
    print("References: start-up and memory: a minimal Qt 6 Widgets program (menu bar, toolbar,\n"
          "label); practice window: a plain 640 × 480 dialog opened by the same click;\n"
          "keystroke: a plain QLineEdit typing the same keys; loading: a plain read of the file.")
    print()
    line = "  ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-" * len(line))
    for r in rows:
        print("  ".join([str(r[0]).ljust(widths[0])] + [str(v).rjust(w) for v, w in zip(r[1:4], widths[1:4])]
                        + [str(r[4])]))


if __name__ == "__main__":
    main()
