#!/usr/bin/env python3
"""Times cifre against the straightforward baseline on millions of redirected entries.

Usage: run.py --cifre PATH --baseline PATH --work DIR [--runs N]

Writes its inputs and the expected outputs into DIR (kept between runs), checks that cifre's
output is byte for byte the baseline's, then runs the two alternately and reports medians, the
`cat` floor, peak memory and how the time grows with the input.
"""

import argparse
import filecmp
import os
import random
import shutil
import statistics
import sys
import tempfile
import time

SIZES = {"1M": 1_000_000, "2M": 2_000_000, "10M": 10_000_000}
MIB = 1 << 20


def make_input(path, entries):
    if os.path.exists(path):
        return
    digits = random.Random(entries).choices(b"0123456789", k=entries)
    with open(path + ".part", "wb") as out:
        out.write(b"\n".join(bytes((digit,)) for digit in digits) + b"\n-1\n")
    os.replace(path + ".part", path)


def run_once(command, stdin_path, stdout_path=os.devnull):
    """Runs one command with its standard streams redirected; returns the wall seconds.
    posix_spawn keeps this script's own share of the time small."""
    program = shutil.which(command[0])
    source = os.open(stdin_path, os.O_RDONLY)
    sink = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        redirections = [(os.POSIX_SPAWN_DUP2, source, 0), (os.POSIX_SPAWN_DUP2, sink, 1)]
        start = time.perf_counter()
        pid = os.posix_spawn(program, command, os.environ, file_actions=redirections)
        status = os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])
        elapsed = time.perf_counter() - start
    finally:
        os.close(source)
        os.close(sink)
    if status != 0:
        sys.exit(f"{command[0]} failed on {stdin_path} with status {status}")
    return elapsed


def peak_memory(command, stdin_path):
    """Peak resident memory in bytes, from GNU time: a child of this Python process would
    count the interpreter's own pages from before the exec."""
    with tempfile.NamedTemporaryFile("r") as report:
        run_once(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, stdin_path)
        return int(report.read().split()[-1]) * 1024


def median_ms(samples):
    return statistics.median(samples) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cifre", required=True)
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    print(f"cifre: {args.cifre}\nbaseline: {args.baseline}\nruns per measurement: {args.runs}\n")
    results = {}
    for name, entries in SIZES.items():
        source = os.path.join(args.work, f"entries-{name}.txt")
        expected = os.path.join(args.work, f"expected-{name}.txt")
        actual = os.path.join(args.work, f"actual-{name}.txt")
        make_input(source, entries)
        run_once([args.baseline], source, expected)
        run_once([args.cifre], source, actual)
        if not filecmp.cmp(expected, actual, shallow=False):
            sys.exit(f"cifre's output on {source} differs from the baseline's")
        os.remove(actual)

        cifre_times, baseline_times, cat_times = [], [], []
        for _ in range(args.runs):
            cifre_times.append(run_once([args.cifre], source))
            baseline_times.append(run_once([args.baseline], source))
            cat_times.append(run_once(["cat", "-", expected], source))
        results[name] = {
            "entries": entries,
            "cifre": median_ms(cifre_times),
            "baseline": median_ms(baseline_times),
            "cat": median_ms(cat_times),
            "peak": peak_memory([args.cifre], source),
        }

    print(f"{'input':>6} {'cifre ms':>9} {'baseline ms':>12} {'speed-up':>9} "
          f"{'cat ms':>7} {'x cat':>6} {'peak MiB':>9} {'B/entry':>8}")
    for name, result in results.items():
        print(f"{name:>6} {result['cifre']:9.1f} {result['baseline']:12.1f} "
              f"{result['baseline'] / result['cifre']:9.1f} {result['cat']:7.1f} "
              f"{result['cifre'] / result['cat']:6.2f} {result['peak'] / MIB:9.1f} "
              f"{result['peak'] / result['entries']:8.2f}")

    large, small, middle = results["10M"], results["1M"], results["2M"]
    memory_budget = 8 * large["entries"] + 4 * MIB
    checks = [
        ("speed-up over the baseline on 2M (target >= 30, aim 40)",
         middle["baseline"] / middle["cifre"], 30, True),
        ("10M time over the cat floor (target <= 8, aim 5)", large["cifre"] / large["cat"], 8, False),
        ("10M peak memory in MiB (target <= 8 B/entry + 4 MiB)",
         large["peak"] / MIB, memory_budget / MIB, False),
        ("10M time over 1M time (target <= 12)", large["cifre"] / small["cifre"], 12, False),
    ]
    print()
    for label, value, target, at_least in checks:
        met = value >= target if at_least else value <= target
        print(f"{label}: {value:.1f} ({'met' if met else 'MISSED'})")


if __name__ == "__main__":
    main()
