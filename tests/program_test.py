#!/usr/bin/env python3
"""The built program as a user meets it: real pipes, files and process status.

Usage: program_test.py [--windows] [--sanitized] -- COMMAND...

COMMAND runs the program, with whatever runs it (Wine, for the Windows build). With --windows,
line ends are CR LF and the cases that need POSIX staging are skipped; with --sanitized, so are
the cases that limit or measure the program's memory.
"""

import argparse
import errno
import os
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

parser = argparse.ArgumentParser(usage=__doc__)
parser.add_argument("--windows", action="store_true")
parser.add_argument("--sanitized", action="store_true")
parser.add_argument("command", nargs="+")
ARGUMENTS = parser.parse_args()
PROGRAM = ARGUMENTS.command
WINDOWS = ARGUMENTS.windows
LINE_END = b"\r\n" if WINDOWS else b"\n"

posix_only = unittest.skipIf(WINDOWS, "needs POSIX staging")
plain_memory = unittest.skipIf(ARGUMENTS.sanitized, "sanitizers change the memory layout")

FIRST = b"Prima cifra dopo la virgola (-1=fine): "
NEXT = b"Altra cifra (-1=fine): "

# Generous limits that only stop a hung program; no test measures time.
HANG_GUARD_SECONDS = 60


def run(stdin_bytes=b"", args=(), **options):
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    if "stdin" not in options:
        options["input"] = stdin_bytes
    return subprocess.run(PROGRAM + list(args), timeout=HANG_GUARD_SECONDS, **options)


def line(text):
    return text + LINE_END


def failure(what, code):
    return line(f"cifre: errore di {what}: {os.strerror(code)}".encode())


class ExactBytes(unittest.TestCase):
    def check(self, result, stdout, stderr=b"", status=0):
        self.assertEqual(result.stdout, stdout)
        self.assertEqual(result.stderr, stderr)
        self.assertEqual(result.returncode, status)

    def test_entries_through_a_pipe(self):
        self.check(run(b"1 2 5 -1\n"), FIRST + NEXT * 3 + line(b"3.125"))

    def test_entries_from_a_file(self):
        with tempfile.TemporaryFile() as entries:
            entries.write(b"2\n6\n-1\n")
            entries.seek(0)
            self.check(run(stdin=entries), FIRST + NEXT * 2 + line(b"3.26"))

    def test_crlf_line_ends(self):
        self.check(run(b"1\r\n2\r\n-1\r\n"), FIRST + NEXT * 2 + line(b"3.12"))

    def test_arguments_are_ignored(self):
        self.check(run(b"7 -1", args=["--help", "-1", "x"]), FIRST + NEXT + line(b"3.7"))

    def test_end_of_input_before_minus_one_keeps_every_entry(self):
        self.check(run(b"1 2\n3"), FIRST + NEXT * 3 + line(b"3.123"))

    @unittest.skipUnless(WINDOWS, "Ctrl-Z ends the input on Windows only")
    def test_ctrl_z_ends_the_input(self):
        self.check(run(b"1 2\n\x1a\n3 -1\n"), FIRST + NEXT * 2 + line(b"3.12"))

    def test_refused_words_are_reported_and_fail_the_run(self):
        self.check(
            run(b"abc 4 99999999999 -1\n"),
            FIRST + FIRST + NEXT + NEXT + line(b"3.4"),
            line(b'Valore non valido: "abc" (serve un numero intero)')
            + line(b'Valore fuori intervallo: "99999999999" (ammessi da -2147483648 a 2147483647)'),
            1,
        )


class HostileInput(unittest.TestCase):
    def test_bytes_that_would_drive_a_terminal_are_escaped(self):
        result = run(b"\x1b]0;title\x07\x1b[2J \x00\x08\x7f \xc3\xa8\xff\xfe -1\n")
        self.assertEqual(
            result.stderr,
            line(rb'Valore non valido: "\x1b]0;title\x07\x1b[2J" (serve un numero intero)')
            + line(rb'Valore non valido: "\x00\x08\x7f" (serve un numero intero)')
            + line(rb'Valore non valido: "\xc3\xa8\xff\xfe" (serve un numero intero)'),
        )
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_a_huge_word_is_skipped_in_little_memory(self):
        word_size = 64 << 20
        for filler, verdict in ((b"x", "non valido"), (b"7", "fuori intervallo")):
            with self.subTest(word=filler), tempfile.TemporaryFile() as source, \
                    tempfile.NamedTemporaryFile("r") as usage:
                chunk = filler * (1 << 20)
                for _ in range(word_size // len(chunk)):
                    source.write(chunk)
                source.write(b" 5 -1\n")
                source.seek(0)
                result = subprocess.run(
                    ["/usr/bin/time", "-f", "%M", "-o", usage.name] + PROGRAM,
                    stdin=source, capture_output=True, timeout=HANG_GUARD_SECONDS,
                )
                self.assertEqual(result.stdout, FIRST + FIRST + NEXT + line(b"3.5"))
                quoted = b'"' + filler * 40 + b'..."'
                self.assertTrue(result.stderr.startswith(f"Valore {verdict}: ".encode() + quoted))
                self.assertEqual(len(result.stderr.splitlines()), 1)
                self.assertEqual(result.returncode, 1)
                if not ARGUMENTS.sanitized:
                    peak_kib = int(usage.read().split()[-1])
                    self.assertLess(peak_kib, 48 << 10)


class PromptWhileWaiting(unittest.TestCase):
    """The input pipe stays open, so the program must wait with its prompt already shown."""

    def setUp(self):
        self.process = subprocess.Popen(
            PROGRAM, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        self.addCleanup(self.process.kill)
        self.addCleanup(self.process.stdout.close)
        self.addCleanup(self.process.stderr.close)

    def shown(self, expected):
        """Reads what the program shows until `expected`'s length has come, or the guard ends."""
        shown = b""
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        while len(shown) < len(expected) and time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.5)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    break
                shown += chunk
        return shown

    def type(self, text):
        self.process.stdin.write(text)
        self.process.stdin.flush()

    def finish(self):
        self.process.stdin.close()
        self.assertEqual(self.process.wait(HANG_GUARD_SECONDS), 0)
        return self.process.stdout.read()

    def test_each_prompt_is_shown_before_the_program_waits(self):
        self.assertEqual(self.shown(FIRST), FIRST)
        self.type(b"5\n")
        self.assertEqual(self.shown(NEXT), NEXT)
        self.type(b"-1\n")
        self.assertEqual(self.finish(), line(b"3.5"))

    def test_both_prompts_are_shown_while_an_entry_is_half_typed(self):
        self.type(b"1 2")
        self.assertEqual(self.shown(FIRST + NEXT), FIRST + NEXT)
        self.assertEqual(self.finish(), NEXT + line(b"3.12"))


class Failures(unittest.TestCase):
    @posix_only  # under Wine, the loader itself would take the free descriptor
    def test_closed_output(self):
        result = run(b"1 -1", stdout=None, preexec_fn=lambda: os.close(1))
        self.assertEqual(result.stderr, failure("scrittura", errno.EBADF))
        self.assertEqual(result.returncode, 1)

    def run_into_a_pipe_nobody_reads(self, **options):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            return run(b"1 2 -1", stdout=writer, **options)
        finally:
            os.close(writer)

    def test_output_to_a_closed_pipe_with_sigpipe_ignored(self):
        result = self.run_into_a_pipe_nobody_reads(
            preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        )
        if WINDOWS:  # the C runtime's reason for a closed pipe varies
            self.assertRegex(result.stderr, rb"^cifre: errore di scrittura: [^\r\n]+\r\n$")
        else:
            self.assertEqual(result.stderr, failure("scrittura", errno.EPIPE))
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_output_to_a_closed_pipe_ends_silently_by_sigpipe(self):
        result = self.run_into_a_pipe_nobody_reads(
            preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        )
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, -signal.SIGPIPE)

    @posix_only
    def test_full_output_stops_endless_input(self):
        with open(os.devnull, "wb") as nowhere, open("/dev/full", "wb") as full:
            producer = subprocess.Popen(["yes", "1"], stdout=subprocess.PIPE, stderr=nowhere)
            try:
                result = run(stdin=producer.stdout, stdout=full)
            finally:
                producer.kill()
                producer.wait()
                producer.stdout.close()
        self.assertEqual(result.stderr, failure("scrittura", errno.ENOSPC))
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_input_that_cannot_be_read(self):
        directory = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY)
        try:
            result = run(stdin=directory)
        finally:
            os.close(directory)
        self.assertEqual(result.stdout, FIRST + b"3.\n")
        self.assertEqual(result.stderr, failure("lettura", errno.EISDIR))
        self.assertEqual(result.returncode, 1)

    @posix_only
    @plain_memory
    def test_never_killed_however_little_memory_it_gets(self):
        """From too little to load the program to enough for the dialogue, in small steps."""
        outcomes = set()
        for limit in range(1 << 20, 8 << 20, 16 << 10):
            result = run(
                b"1 2 -1\n",
                preexec_fn=lambda limit=limit: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)),
            )
            if result.returncode == 127:
                pass  # the dynamic loader could not start the program
            elif result.returncode == 1:
                self.assertEqual(result.stderr, b"cifre: memoria esaurita all'avvio\n")
                self.assertEqual(result.stdout, b"")
            else:
                self.assertEqual(result.returncode, 0, f"limit {limit}: {result}")
                self.assertEqual(result.stdout, FIRST + NEXT * 2 + b"3.12\n")
            outcomes.add(result.returncode)
        self.assertEqual(outcomes, {127, 1, 0})

    @posix_only
    @plain_memory
    def test_memory_running_out_keeps_what_was_stored(self):
        limit = 32 << 20  # room for a few million entries, not ten
        entries = 10_000_000

        def limit_address_space():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        with tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as shown:
            source.write(b"1\n" * entries + b"-1\n")
            source.seek(0)
            result = run(stdin=source, stdout=shown, preexec_fn=limit_address_space)
            message = re.fullmatch(
                rb"cifre: memoria esaurita dopo (\d+) valori: l'inserimento finisce qui\n",
                result.stderr,
            )
            self.assertIsNotNone(message, result.stderr)
            self.assertEqual(result.returncode, 1)
            stored = int(message.group(1))
            self.assertTrue(1_000_000 < stored < entries, stored)
            expected_tail = b"3." + b"1" * stored + b"\n"
            shown.seek(-len(expected_tail) - len(NEXT), os.SEEK_END)
            self.assertEqual(shown.read(), NEXT + expected_tail)
            self.assertEqual(shown.tell(), len(FIRST) + len(NEXT) * stored + len(expected_tail))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
