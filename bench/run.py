#!/usr/bin/env python3
"""Times cifre against the straightforward baseline and the floor on millions of redirected entries.

Usage: run.py --cifre PATH --baseline PATH --floor PATH --work DIR [--full]
       run.py --cifre PATH --floor PATH --work DIR --floor-only [--full]
       run.py --cifre PATH --wine EXE [--launcher EXE --wine-floor EXE] --work DIR

Makes its inputs in a scratch folder inside DIR and removes it at the end. First it holds cifre
to the floor (bench/floor.cpp), which reads the input away and writes cifre's output, checked
byte for byte, in blocks of 128 KiB from a buffer that stays in the cache: on 10 million single
digits, 10 million widest values, 10 million digits on CR LF lines and 10 million digits ten to
a line, into a new file each run, into /dev/null and through a pipe, in 11 alternated pairs
each (21 with --full), with the median of the pairs' ratios and their spread; --floor-only stops
there. For each input of 1 to 10 million entries it then checks that cifre writes byte for byte
what the baseline writes, runs cifre, `cat` (reading the input and the expected output: only
moving the bytes) and the baseline in turn, and reports medians, the ratios that carry from
machine to machine, and peak memory per entry. It times refused words among stored values, and
after one, with output and errors into one file, two files, one pipe and two pipes, each against
the floor writing the same bytes the same way; a million refused words against a million stored
digits; and 10 million digits in UTF-16 against the same in UTF-8. Last, valgrind counts the
instructions per entry, where it is installed.

Each measurement is the median of nine runs, each command run in turn with the one it is held
to; by default the baseline runs once on the largest inputs, where it costs most, so that the
whole takes a minute or two; --full runs the baseline nine times there too.

With --wine, it times EXE, the Windows build, under Wine on 10 million redirected digits instead,
against the native program, with Wine's own start-up (EXE on an input that is only -1) taken out;
and 200,000 refused words with the errors on a pipe of their own against errors to a file.
These pipes are Linux pipes, which a program under Wine gets as another kind of handle: with
--launcher, the tests' launcher (cifre_launcher.exe) hands it Windows' own pipes, and the same
words are timed with output and errors on one pipe against both into one file, and on two
pipes against the errors into a file; with --wine-floor too (the floor built for Windows), each
against the floor writing the same bytes on the same pipes. Wine runs in a prefix of the
benchmark's own inside DIR, made on the first run.
"""

import argparse
import filecmp
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20
WIDEST = b"-2147483648"


def single_digits(entries):
    digits = random.Random(entries).choices(b"0123456789", k=entries)
    return b"\n".join(bytes((digit,)) for digit in digits) + b"\n-1\n"


def widest_values(entries):
    return (WIDEST + b"\n") * entries + b"-1\n"


# name, entries, and the function that makes the input
INPUTS = [
    ("1M digits", 1_000_000, single_digits),
    ("2M digits", 2_000_000, single_digits),
    ("10M digits", 10_000_000, single_digits),
    ("10M widest", 10_000_000, widest_values),
]


def say(text, end="\n"):
    print(text, end=end, flush=True)


def run_once(command, stdin_path, stdout_path=os.devnull, stderr_path=None, status_expected=0,
             errors_with_output=False):
    """Runs one command with its standard streams redirected (standard error only when
    `stderr_path` is given, or with `errors_with_output` where standard output goes, as `2>&1`
    does); returns the wall seconds. posix_spawn keeps this script's own share of the time
    small."""
    program = shutil.which(command[0]) or sys.exit(f"{command[0]} is not installed")
    # Each run writes a new file: one truncated and written again would have the file system
    # flush the old pages when it is closed, which is no part of the program's time.
    if stdout_path != os.devnull and os.path.exists(stdout_path):
        os.remove(stdout_path)
    source = os.open(stdin_path, os.O_RDONLY)
    sink = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    messages = os.open(stderr_path or os.devnull, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        redirections = [(os.POSIX_SPAWN_DUP2, source, 0), (os.POSIX_SPAWN_DUP2, sink, 1)]
        if errors_with_output:
            redirections.append((os.POSIX_SPAWN_DUP2, sink, 2))
        elif stderr_path:
            redirections.append((os.POSIX_SPAWN_DUP2, messages, 2))
        start = time.perf_counter()
        pid = os.posix_spawn(program, command, os.environ, file_actions=redirections)
        status = os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])
        elapsed = time.perf_counter() - start
    finally:
        os.close(source)
        os.close(sink)
        os.close(messages)
    if status != status_expected:
        sys.exit(f"{command[0]} ended on {stdin_path} with status {status}")
    return elapsed


def run_into_a_pipe(command, stdin_path):
    """Runs one command with its output into a pipe that this script drains, as a caller that
    reads it does; returns the wall seconds."""
    program = shutil.which(command[0]) or sys.exit(f"{command[0]} is not installed")
    source = os.open(stdin_path, os.O_RDONLY)
    reader, writer = os.pipe()
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(program, command, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, source, 0),
                                           (os.POSIX_SPAWN_DUP2, writer, 1)])
        os.close(writer)
        while os.read(reader, MIB):
            pass
        status = os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])
        elapsed = time.perf_counter() - start
    finally:
        os.close(source)
        os.close(reader)
    if status != 0:
        sys.exit(f"{command[0]} ended on {stdin_path} with status {status}")
    return elapsed


def peak_memory(command, stdin_path):
    """Peak resident memory in bytes, from GNU time: a child of this Python process would
    count the interpreter's own pages from before the exec."""
    with tempfile.NamedTemporaryFile("r") as report:
        run_once(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, stdin_path)
        return int(report.read().split()[-1]) * 1024


def timed_runs(label, commands, source, runs, sink=os.devnull):
    """Runs the commands in turn, `runs` times, so that a drift in the machine's speed touches
    them alike, each writing to `sink`; returns each command's times."""
    say(f"  {label} run", end="")
    times = [[] for _ in commands]
    for run in range(1, runs + 1):
        say(f" {run}/{runs}" if run == 1 else f" {run}", end="")
        for command, command_times in zip(commands, times):
            command_times.append(run_once(command, source, sink))
    say("")
    return times


def median_ratio(times, floor_times):
    return statistics.median(t / f for t, f in zip(times, floor_times))


def measure(name, entries, make, args, work):
    source = os.path.join(work, "entries.txt")
    expected = os.path.join(work, "expected.txt")
    actual = os.path.join(work, "actual.txt")
    say(f"{name}: making the input")
    with open(source, "wb") as out:
        out.write(make(entries))

    say(f"{name}: baseline and cifre write the same bytes?", end="")
    run_once([args.baseline], source, expected)
    run_once([args.cifre], source, actual)
    if not filecmp.cmp(expected, actual, shallow=False):
        sys.exit(f" no: cifre's output on {name} differs from the baseline's")
    os.remove(actual)
    say(" yes")

    cifre_times, cat_times = timed_runs(
        "cifre and cat", [[args.cifre], ["cat", "-", expected]], source, 9)
    # The baseline costs most on the largest inputs: it runs once there, unless asked for more.
    baseline_runs = 9 if args.full or entries <= 2_000_000 else 1
    [baseline_times] = timed_runs("baseline", [[args.baseline]], source, baseline_runs)
    peak = peak_memory([args.cifre], source)

    os.remove(source)
    os.remove(expected)
    return {
        "entries": entries,
        "cifre": statistics.median(cifre_times),
        "cat": statistics.median(cat_times),
        "x cat": median_ratio(cifre_times, cat_times),
        "baseline": statistics.median(baseline_times),
        "baseline runs": baseline_runs,
        "peak": peak,
    }


def ten_a_line(entries):
    digits = single_digits(entries).split(b"\n")[:-2]
    lines = [b" ".join(digits[start:start + 10]) for start in range(0, len(digits), 10)]
    return b"\n".join(lines) + b"\n-1\n"


# The inputs held to the floor, 10 million entries each, and where their output goes.
FLOOR_INPUTS = [
    ("10M digits", single_digits),
    ("10M widest", widest_values),
    ("10M digits, CR LF", lambda entries: single_digits(entries).replace(b"\n", b"\r\n")),
    ("10M digits, 10 a line", ten_a_line),
]
DESTINATIONS = ("a new file", "/dev/null", "a pipe")


def measure_against_the_floor(args, work, pairs):
    """cifre against the floor writing its output in the dialogue's shape (bench/floor.cpp
    --entries), `pairs` alternated pairs for each input and destination: the medians, and the
    median, least and greatest of the pairs' ratios."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
    from user_texts import FIRST, NEXT
    entries = 10_000_000
    source, output, floor_output = (os.path.join(work, name)
                                    for name in ("entries.txt", "output.txt", "floor.txt"))
    first, following, tail = (os.path.join(work, name)
                              for name in ("first.txt", "next.txt", "tail.txt"))
    for path, text in ((first, FIRST), (following, NEXT)):
        with open(path, "wb") as out:
            out.write(text)
    floor = [args.floor, "--entries", str(entries), first, following, tail]
    results = {}
    for name, make in FLOOR_INPUTS:
        say(f"{name}: making the input; does the floor write what cifre writes?", end="")
        with open(source, "wb") as out:
            out.write(make(entries))
        run_once([args.cifre], source, output)
        with open(output, "rb") as written, open(tail, "wb") as out:
            written.seek(len(FIRST) + entries * len(NEXT))
            out.write(written.read())
        run_once(floor, source, floor_output)
        if not filecmp.cmp(output, floor_output, shallow=False):
            sys.exit(" no")
        say(" yes")
        results[name] = {}
        for destination in DESTINATIONS:
            say(f"  cifre and the floor, into {destination}, pair", end="")
            times = ([], [])
            for run in range(1, pairs + 1):
                say(f" {run}/{pairs}" if run == 1 else f" {run}", end="")
                for command, command_times in zip(([args.cifre], floor), times):
                    if destination == "a pipe":
                        command_times.append(run_into_a_pipe(command, source))
                    else:
                        command_times.append(run_once(
                            command, source,
                            output if destination == "a new file" else os.devnull))
            say("")
            ratios = sorted(c / f for c, f in zip(*times))
            results[name][destination] = (statistics.median(times[0]),
                                          statistics.median(times[1]),
                                          statistics.median(ratios), ratios[0], ratios[-1])
    for path in (source, output, floor_output, first, following, tail):
        os.remove(path)
    return results


def report_against_the_floor(results):
    say(f"\n{'against the floor':<22} {'into':<11} {'cifre ms':>9} {'floor ms':>9} "
        f"{'x floor':>8} {'spread':>11}")
    for name, destinations in results.items():
        for destination, (cifre, floor, ratio, least, greatest) in destinations.items():
            say(f"{name:<22} {destination:<11} {cifre * 1000:9.1f} {floor * 1000:9.1f} "
                f"{ratio:8.2f} {least:5.2f}-{greatest:.2f}")


def instructions_per_entry(cifre, work):
    """Instructions per entry on a million single digits and on a million of the widest values,
    counted by valgrind for the whole program, less those of an empty dialogue: unlike the wall
    clock, the count does not move with the machine's load. None where valgrind is missing."""
    if not shutil.which("valgrind"):
        return None
    entries = 1_000_000
    inputs = {
        "": b"-1\n",
        "1M digits": single_digits(entries),
        "1M widest": (WIDEST + b"\n2147483647\n") * (entries // 2) + b"-1\n",
    }
    counts = {}
    source = os.path.join(work, "counted.txt")
    for name, contents in inputs.items():
        say(f"  counting instructions{' on ' + name if name else ''}")
        with open(source, "wb") as out:
            out.write(contents)
        with open(source, "rb") as stdin:
            report = subprocess.run(
                ["valgrind", "--tool=cachegrind", "--cache-sim=no",
                 "--cachegrind-out-file=/dev/null", cifre],
                stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True).stderr
        counts[name] = int(re.search(rb"I\s+refs:\s+([\d,]+)", report).group(1).replace(b",", b""))
    os.remove(source)
    return {name: (count - counts[""]) / entries for name, count in counts.items() if name}


def measure_refused_words(args, work):
    """A million refused words, as from a text file fed by mistake, against a million stored
    digits, run in turn, each with its messages going to a file of their own."""
    refused = os.path.join(work, "refused.txt")
    stored = os.path.join(work, "stored.txt")
    messages = os.path.join(work, "messages.txt")
    with open(refused, "wb") as out:
        out.write(b"x\n" * 1_000_000 + b"-1\n")
    with open(stored, "wb") as out:
        out.write(single_digits(1_000_000))
    say("1M refused words and 1M stored digits run", end="")
    refused_times, stored_times = [], []
    for run in range(1, 10):
        say(f" {run}/9" if run == 1 else f" {run}", end="")
        refused_times.append(run_once([args.cifre], refused, stderr_path=messages,
                                      status_expected=1))
        stored_times.append(run_once([args.cifre], stored, stderr_path=messages))
    say("")
    with open(messages, "rb") as written:
        if written.read():
            sys.exit("cifre wrote messages for stored digits")
    for path in (refused, stored, messages):
        os.remove(path)
    return {
        "refused": statistics.median(refused_times),
        "stored": statistics.median(stored_times),
        "ratio": statistics.median(r / s for r, s in zip(refused_times, stored_times)),
    }


# Where a run's output and errors go: into one file or one pipe (`2>&1`), or each into its own.
ARRANGEMENTS = ("one file", "two files", "one pipe", "two pipes")


def run_arranged(command, stdin_path, arrangement, work, status_expected):
    """Runs `command` with its output and errors arranged as `arrangement` says, the files in
    `work`, the pipes drained by this script as a caller that captures them does; returns the
    wall seconds."""
    output, errors = os.path.join(work, "out.txt"), os.path.join(work, "err.txt")
    if arrangement == "one file":
        return run_once(command, stdin_path, output, status_expected=status_expected,
                        errors_with_output=True)
    if arrangement == "two files":
        return run_once(command, stdin_path, output, errors, status_expected=status_expected)
    with open(stdin_path, "rb") as source:
        start = time.perf_counter()
        result = subprocess.run(command, stdin=source, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT if arrangement == "one pipe"
                                else subprocess.PIPE)
        elapsed = time.perf_counter() - start
    if result.returncode != status_expected:
        sys.exit(f"{command[0]} ended with status {result.returncode}")
    return elapsed


def measure_words_among_values(args, work):
    """Refused words in bulk: 200,000 after one stored value, and 200,000 each after a stored
    value, with output and errors in each arrangement, against the floor writing the bytes that
    cifre wrote the same way, in turn."""
    inputs = {
        "200k words after a value": b"5 " + b"x " * 200_000 + b"-1\n",
        "200k words among values": b"x 1 " * 200_000 + b"-1\n",
    }
    source = os.path.join(work, "words.txt")
    written = {name: os.path.join(work, name) for name in ("both", "out", "err")}
    results = {}
    for name, contents in inputs.items():
        with open(source, "wb") as out:
            out.write(contents)
        run_once([args.cifre], source, written["both"], status_expected=1,
                 errors_with_output=True)
        run_once([args.cifre], source, written["out"], written["err"], status_expected=1)
        results[name] = {}
        for arrangement in ARRANGEMENTS:
            floor = [args.floor] + ([written["both"]] if arrangement.startswith("one")
                                    else [written["out"], written["err"]])
            say(f"{name}, {arrangement}: cifre and the floor run", end="")
            ratios = []
            for run in range(1, 10):
                say(f" {run}/9" if run == 1 else f" {run}", end="")
                cifre = run_arranged([args.cifre], source, arrangement, work, 1)
                ratios.append(cifre / run_arranged(floor, source, arrangement, work, 0))
            say("")
            results[name][arrangement] = statistics.median(ratios)
    for path in [source] + list(written.values()) + [os.path.join(work, "out.txt"),
                                                     os.path.join(work, "err.txt")]:
        if os.path.exists(path):
            os.remove(path)
    return results


def measure_utf16(args, work):
    """10 million single digits in UTF-16, as Windows PowerShell 5.1 writes text, against the
    same digits in UTF-8, run in turn."""
    utf8 = os.path.join(work, "digits-utf8.txt")
    utf16 = os.path.join(work, "digits-utf16.txt")
    written = [os.path.join(work, "from-utf8.txt"), os.path.join(work, "from-utf16.txt")]
    digits = single_digits(10_000_000)
    with open(utf8, "wb") as out:
        out.write(digits)
    with open(utf16, "wb") as out:
        out.write(b"\xff\xfe" + digits.decode("ascii").encode("utf-16-le"))
    say("10M digits in UTF-16: does it write what UTF-8 does?", end="")
    run_once([args.cifre], utf8, written[0])
    run_once([args.cifre], utf16, written[1])
    if not filecmp.cmp(*written, shallow=False):
        sys.exit(" no")
    say(" yes\n  UTF-16 and UTF-8 run", end="")
    utf16_times, utf8_times = [], []
    for run in range(1, 10):
        say(f" {run}/9" if run == 1 else f" {run}", end="")
        utf16_times.append(run_once([args.cifre], utf16))
        utf8_times.append(run_once([args.cifre], utf8))
    say("")
    for path in [utf8, utf16] + written:
        os.remove(path)
    return {
        "utf16": statistics.median(utf16_times),
        "utf8": statistics.median(utf8_times),
        "ratio": statistics.median(a / b for a, b in zip(utf16_times, utf8_times)),
    }


def run_captured(command, stdin_path, messages_path=None, status_expected=1):
    """Runs `command`, which refuses words, with its output, and its errors unless
    `messages_path` is given, on pipes that this script reads, as a caller that captures them
    does; returns the wall seconds."""
    with open(stdin_path, "rb") as source, open(messages_path or os.devnull, "wb") as messages:
        start = time.perf_counter()
        result = subprocess.run(command, stdin=source, stdout=subprocess.PIPE,
                                stderr=messages if messages_path else subprocess.PIPE)
        elapsed = time.perf_counter() - start
    if result.returncode != status_expected:
        sys.exit(f"{' '.join(command)} ended with status {result.returncode}, "
                 f"not {status_expected}")
    return elapsed


def run_into_one_file(command, stdin_path, path):
    """Runs `command`, which refuses words, with its output and errors into one file, as
    `> file 2>&1` does; returns the wall seconds."""
    with open(stdin_path, "rb") as source, open(path, "wb") as both:
        start = time.perf_counter()
        result = subprocess.run(command, stdin=source, stdout=both, stderr=both)
        elapsed = time.perf_counter() - start
    if result.returncode != 1:
        sys.exit(f"{' '.join(command)} ended with status {result.returncode}, not 1")
    return elapsed


def measure_windows_pipes(args, wine, refused, only_the_end, work):
    """200,000 refused words through Windows' own anonymous pipes, which the tests' launcher
    hands over (a Linux pipe reaches a program under Wine as another kind of handle): output
    and errors on one pipe against both into one file, and on two pipes against the errors
    into a file, pairs in turn. The launcher is a second program under Wine, where a caller
    that makes the pipes needs none: its start-up (the launcher on an input that is only -1,
    less cifre alone on it) is taken out of the times through it."""
    program = "Z:" + os.path.abspath(args.wine).replace("/", "\\")
    launcher = ["wine", args.launcher]
    one_file = os.path.join(work, "both.txt")
    messages = os.path.join(work, "messages.txt")
    one_pipe, into_one_file, two_pipes, errors_to_file = [], [], [], []
    say("  200k refused words through Windows pipes: one pipe, one file, two pipes, errors to "
        "a file, run", end="")
    for run in range(1, 8):
        say(f" {run}/7" if run == 1 else f" {run}", end="")
        launcher_start = (run_once(launcher + ["one-pipe", program], only_the_end)
                          - run_once(wine, only_the_end))
        one_pipe.append(run_captured(launcher + ["one-pipe", program], refused) - launcher_start)
        into_one_file.append(run_into_one_file(wine, refused, one_file))
        two_pipes.append(run_captured(launcher + ["output-and-errors", program], refused)
                         - launcher_start)
        errors_to_file.append(run_captured(wine, refused, messages))
    say("")
    results = {
        "one pipe": statistics.median(one_pipe),
        "one file": statistics.median(into_one_file),
        "one ratio": statistics.median(p / f for p, f in zip(one_pipe, into_one_file)),
        "two pipes": statistics.median(two_pipes),
        "errors to a file": statistics.median(errors_to_file),
        "two ratio": statistics.median(p / f for p, f in zip(two_pipes, errors_to_file)),
    }
    if args.wine_floor:
        results.update(measure_windows_floor(args, launcher, program, refused, work))
    return results


def measure_windows_floor(args, launcher, program, refused, work):
    """The same words through the same Windows pipes against the floor, built for Windows,
    writing what cifre wrote on them, in turn."""
    def windows_path(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")
    both, out, err = (os.path.join(work, name) for name in ("both.bin", "out.bin", "err.bin"))
    with open(refused, "rb") as source:
        one = subprocess.run(launcher + ["one-pipe", program], stdin=source, capture_output=True)
    with open(refused, "rb") as source:
        two = subprocess.run(launcher + ["output-and-errors", program], stdin=source,
                             capture_output=True)
    for path, contents in ((both, one.stdout), (out, two.stdout), (err, two.stderr)):
        with open(path, "wb") as written:
            written.write(contents)
    floor = "Z:" + os.path.abspath(args.wine_floor).replace("/", "\\")
    one_ratios, two_ratios = [], []
    say("  the same through Windows pipes, cifre and the floor, run", end="")
    for run in range(1, 8):
        say(f" {run}/7" if run == 1 else f" {run}", end="")
        one_ratios.append(run_captured(launcher + ["one-pipe", program], refused)
                          / run_captured(launcher + ["one-pipe", floor, windows_path(both)],
                                         refused, status_expected=0))
        two_ratios.append(
            run_captured(launcher + ["output-and-errors", program], refused)
            / run_captured(launcher + ["output-and-errors", floor, windows_path(out),
                                       windows_path(err)], refused, status_expected=0))
    say("")
    return {"one pipe x floor": statistics.median(one_ratios),
            "two pipes x floor": statistics.median(two_ratios)}


def measure_wine(args):
    """The Windows build under Wine against the native program, each run in turn."""
    os.environ.update(WINEPREFIX=os.path.abspath(os.path.join(args.work, "wine-prefix")),
                      WINEDEBUG="-all")
    with tempfile.TemporaryDirectory(dir=args.work) as work:
        source = os.path.join(work, "entries.txt")
        only_the_end = os.path.join(work, "end.txt")
        expected = os.path.join(work, "expected.txt")
        actual = os.path.join(work, "actual.txt")
        say("10M digits: making the input")
        with open(source, "wb") as out:
            out.write(single_digits(10_000_000))
        with open(only_the_end, "wb") as out:
            out.write(b"-1\n")

        say("Wine: preparing the prefix")
        wine = ["wine", args.wine]
        # Wine says what it does to a new prefix on standard error: not amid these lines.
        run_once(wine, only_the_end, stderr_path=os.path.join(work, "wine-prefix.log"))
        say("Wine: do both builds write the same bytes?", end="")
        run_once([args.cifre], source, expected)
        run_once(wine, source, actual)
        with open(expected, "rb") as native, open(actual, "rb") as windows:
            if native.read().replace(b"\n", b"\r\n") != windows.read():
                sys.exit(" no: the Windows build's output differs beyond its line end")
        say(" yes")

        native_times, wine_times, start_times = [], [], []
        say("  native, Wine, Wine's start-up run", end="")
        for run in range(1, 10):
            say(f" {run}/9" if run == 1 else f" {run}", end="")
            native_times.append(run_once([args.cifre], source))
            wine_times.append(run_once(wine, source))
            start_times.append(run_once(wine, only_the_end))
        say("")

        # Output and errors captured on two pipes, which are two destinations: the messages
        # are collected, as they are with errors going to a file.
        refused = os.path.join(work, "refused.txt")
        messages = os.path.join(work, "messages.txt")
        with open(refused, "wb") as out:
            out.write(b"x\n" * 200_000 + b"-1\n")
        pipes_times, file_times = [], []
        say("  200k refused words, errors on a pipe of their own and to a file, run", end="")
        for run in range(1, 10):
            say(f" {run}/9" if run == 1 else f" {run}", end="")
            pipes_times.append(run_captured(wine, refused))
            file_times.append(run_captured(wine, refused, messages))
        say("")
        windows_pipes = (measure_windows_pipes(args, wine, refused, only_the_end, work)
                         if args.launcher else None)

    start = statistics.median(start_times)
    ratio = statistics.median((w - s) / n for n, w, s in zip(native_times, wine_times, start_times))
    pipes_ratio = statistics.median(p / f for p, f in zip(pipes_times, file_times))
    say(f"\nnative {statistics.median(native_times) * 1000:.1f} ms, under Wine "
        f"{statistics.median(wine_times) * 1000:.1f} ms, Wine's start-up {start * 1000:.1f} ms")
    say(f"10M digits, (Wine - start-up) / native, median of runs (target <= 1.3): {ratio:.2f} "
        f"({'met' if ratio <= 1.3 else 'MISSED'})")
    say(f"200k refused words, errors on a pipe {statistics.median(pipes_times) * 1000:.0f} ms, "
        f"to a file {statistics.median(file_times) * 1000:.0f} ms")
    say(f"200k refused words, errors on a pipe / to a file, median of pairs (target <= 3): "
        f"{pipes_ratio:.2f} ({'met' if pipes_ratio <= 3 else 'MISSED'})")
    if windows_pipes:
        for name, pipe, file, ratio in (("one Windows pipe / one file", "one pipe", "one file",
                                         "one ratio"),
                                        ("two Windows pipes / errors to a file", "two pipes",
                                         "errors to a file", "two ratio")):
            value = windows_pipes[ratio]
            say(f"200k refused words, {name}: {windows_pipes[pipe] * 1000:.0f} ms / "
                f"{windows_pipes[file] * 1000:.0f} ms, median of pairs {value:.2f} (target <= 3: "
                f"{'met' if value <= 3 else 'MISSED'})")
        if "one pipe x floor" in windows_pipes:
            say(f"200k refused words through Windows pipes against the floor on the same pipes, "
                f"medians of pairs: one pipe {windows_pipes['one pipe x floor']:.2f}, two pipes "
                f"{windows_pipes['two pipes x floor']:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cifre", required=True)
    parser.add_argument("--baseline")
    parser.add_argument("--floor", help="the floor, bench/floor.cpp built")
    parser.add_argument("--wine", metavar="EXE", help="time the Windows build under Wine")
    parser.add_argument("--launcher", metavar="EXE",
                        help="with --wine, the tests' launcher, to time Windows' own pipes")
    parser.add_argument("--wine-floor", metavar="EXE",
                        help="with --launcher, the floor built for Windows")
    parser.add_argument("--work", required=True)
    parser.add_argument("--full", action="store_true",
                        help="nine runs of everything, and 21 pairs against the floor")
    parser.add_argument("--floor-only", action="store_true",
                        help="only the 10-million inputs against the floor")
    args = parser.parse_args()
    if not args.wine and not (args.floor and (args.baseline or args.floor_only)):
        parser.error("--baseline and --floor are needed, unless --wine is given "
                     "(--floor alone with --floor-only)")
    os.makedirs(args.work, exist_ok=True)
    if args.wine:
        measure_wine(args)
        return

    say(f"cifre: {args.cifre}\nbaseline: {args.baseline}\n")
    results = {}
    with tempfile.TemporaryDirectory(dir=args.work) as work:
        against_the_floor = measure_against_the_floor(args, work, 21 if args.full else 11)
        if args.floor_only:
            report_against_the_floor(against_the_floor)
            return
        for name, entries, make in INPUTS:
            results[name] = measure(name, entries, make, args, work)
        refusals = measure_refused_words(args, work)
        words = measure_words_among_values(args, work)
        utf16 = measure_utf16(args, work)
        instructions = instructions_per_entry(args.cifre, work)

    say(f"\n{'input':>10} {'speed-up':>9} {'x cat':>6} {'B/entry':>8} {'cifre ms':>9} "
        f"{'baseline ms':>12} {'cat ms':>7} {'peak MiB':>9}")
    for name, result in results.items():
        baseline = f"{result['baseline'] * 1000:.0f}"
        if result["baseline runs"] == 1:
            baseline += " (1 run)"
        say(f"{name:>10} {result['baseline'] / result['cifre']:9.1f} {result['x cat']:6.2f} "
            f"{result['peak'] / result['entries']:8.2f} {result['cifre'] * 1000:9.1f} "
            f"{baseline:>12} {result['cat'] * 1000:7.1f} {result['peak'] / MIB:9.1f}")

    small, middle = results["1M digits"], results["2M digits"]
    digits, widest = results["10M digits"], results["10M widest"]
    checks = [
        ("speed-up over the baseline on 2M digits (target >= 30)",
         middle["baseline"] / middle["cifre"], 30, True),
        ("10M digits, cifre / cat, median of pairs (target <= 2, aim 1.5)", digits["x cat"], 2,
         False),
        ("10M digits, peak MiB (target <= 1.25 B/entry + 4 MiB)", digits["peak"] / MIB,
         (1.25 * digits["entries"] + 4 * MIB) / MIB, False),
        ("10M widest, peak MiB (target <= 5 B/entry + 4 MiB)", widest["peak"] / MIB,
         (5 * widest["entries"] + 4 * MIB) / MIB, False),
        ("10M digits time over 1M digits time (target <= 12)", digits["cifre"] / small["cifre"],
         12, False),
    ]
    report_against_the_floor(against_the_floor)
    for name, target in (("10M digits", 1.4), ("10M widest", 2.0)):
        checks.append((f"{name} into a new file, x the floor, median of pairs (target <= "
                       f"{target})", against_the_floor[name]["a new file"][2], target, False))
    say("\nrefused words against the floor writing the same bytes the same way, medians of "
        "alternated pairs:")
    for name, ratios in words.items():
        say(f"  {name}: " + ", ".join(f"{arrangement} {ratios[arrangement]:.2f}"
                                       for arrangement in ARRANGEMENTS))
    say(f"\n1M refused words {refusals['refused'] * 1000:.1f} ms, 1M stored digits "
        f"{refusals['stored'] * 1000:.1f} ms")
    checks.append(("1M refused words over 1M stored digits, median of pairs (target <= 10)",
                   refusals["ratio"], 10, False))
    say(f"10M digits in UTF-16 {utf16['utf16'] * 1000:.1f} ms, "
        f"in UTF-8 {utf16['utf8'] * 1000:.1f} ms")
    checks.append(("10M digits, UTF-16 over UTF-8, median of pairs (target <= 2)", utf16["ratio"],
                   2, False))
    if instructions is None:
        say("instructions per entry: not counted, valgrind is not installed")
    else:
        checks.append(("instructions per single digit, end to end (target <= 30)",
                       instructions["1M digits"], 30, False))
        checks.append(("instructions per widest value, end to end (target <= 80)",
                       instructions["1M widest"], 80, False))
    say("")
    for label, value, target, at_least in checks:
        met = value >= target if at_least else value <= target
        say(f"{label}: {value:.2f} ({'met' if met else 'MISSED'})")


if __name__ == "__main__":
    main()
