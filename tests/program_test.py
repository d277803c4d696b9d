#!/usr/bin/env python3
"""The built program as a user meets it: real pipes, files and process status.

Usage: program_test.py [--windows] [--sanitized] [--emulated] [--interrupter LIBRARY]
                       [--launcher PROGRAM] [--case NAME] -- COMMAND...
       program_test.py [--windows] [--sanitized] [--emulated] --list

COMMAND runs the program, with whatever runs it (Wine for the Windows build, qemu-user for a
Linux machine of another kind). With --windows, line ends are CR LF and the cases that need
POSIX staging are skipped; with --sanitized or --emulated (qemu-user), so are the cases that
limit or measure the program's memory. --list names the cases that would run,
one a line (as Class.test_name), and --case runs one of them. --interrupter names the library
that the tests preload into the program to interrupt it with signals; --launcher the Windows
program that hands it the streams that only Windows has.
"""

import argparse
import errno
import fcntl
import itertools
import os
import re
import resource
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

parser = argparse.ArgumentParser(usage=__doc__)
parser.add_argument("--windows", action="store_true")
parser.add_argument("--sanitized", action="store_true")
parser.add_argument("--emulated", action="store_true")
parser.add_argument("--interrupter")
parser.add_argument("--launcher")
parser.add_argument("--list", action="store_true")
parser.add_argument("--case")
parser.add_argument("command", nargs="*")
ARGUMENTS = parser.parse_args()
if not ARGUMENTS.list and not ARGUMENTS.command:
    parser.error("the command that runs the program is missing")
PROGRAM = ARGUMENTS.command
WINDOWS = ARGUMENTS.windows
LINE_END = b"\r\n" if WINDOWS else b"\n"

posix_only = unittest.skipIf(WINDOWS, "needs POSIX staging")
windows_only = unittest.skipUnless(WINDOWS, "a Windows matter")
# Limits on the address space bound the program only where it runs on its own.
if ARGUMENTS.sanitized:
    NOT_PLAIN_MEMORY = "sanitizers change the memory layout"
elif ARGUMENTS.emulated:
    NOT_PLAIN_MEMORY = "a limit bounds qemu-user, whose own memory dwarfs the program's"
else:
    NOT_PLAIN_MEMORY = None
plain_memory = unittest.skipIf(NOT_PLAIN_MEMORY, NOT_PLAIN_MEMORY)

from user_texts import (CLOSE, FIRST, MEMORY_OUT_PATTERN, NEXT, READ_FAILURE, REASONS,
                        WRITE_FAILURE, memory_out, not_an_integer, out_of_range)

# Generous limits that only stop a hung program; no test measures time.
HANG_GUARD_SECONDS = 60
# How long a terminal may stay quiet, once it has shown something, before a test stops waiting for
# what it expects to see: a wrong prompt fails in seconds, not at the guard.
QUIET_SECONDS = 10


def run(stdin_bytes=b"", args=(), **options):
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    if "stdin" not in options:
        options["input"] = stdin_bytes
    return subprocess.run(PROGRAM + list(args), timeout=HANG_GUARD_SECONDS, **options)


def line(text):
    return text + LINE_END


def limit_file_size(size):
    """What limits the files that the program writes to `size` bytes, with SIGXFSZ at its
    default, which ends a program that writes past the limit."""
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return limit


def limit_address_space(size):
    """What limits the program's address space to `size` bytes, as `prlimit --as` does."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (size, size))
    return limit


def wait_until_reading(process):
    """Waits, for a while, until a Linux program is blocked reading its standard input (system
    call 0 on descriptor 0), or has ended."""
    deadline = time.monotonic() + QUIET_SECONDS
    while time.monotonic() < deadline:
        try:
            with open(f"/proc/{process.pid}/syscall") as state:
                if state.read().split()[:2] == ["0", "0x0"]:
                    return
        except (OSError, IndexError):
            return
        time.sleep(0.005)


def failure(opening, code):
    return line(opening + REASONS[code])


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

    def test_messages_and_prompts_in_one_file_or_pipe_keep_their_order(self):
        """Standard error where standard output goes (`2>&1`): each message comes just after the
        prompt that asked for the refused word."""
        expected = (FIRST + NEXT + line(not_an_integer(b'"abc"'))
                    + NEXT * 2 + line(not_an_integer(b'"x"')) + NEXT
                    + line(b"3.12"))
        self.check(run(b"1 abc 2 x -1\n", stderr=subprocess.STDOUT), expected, None, 1)
        with tempfile.TemporaryFile() as shown:
            self.check(run(b"1 abc 2 x -1\n", stdout=shown, stderr=shown), None, None, 1)
            shown.seek(0)
            self.assertEqual(shown.read(), expected)

    def test_refused_words_are_reported_and_fail_the_run(self):
        self.check(
            run(b"abc 4 99999999999 -1\n"),
            FIRST + FIRST + NEXT + NEXT + line(b"3.4"),
            line(not_an_integer(b'"abc"'))
            + line(out_of_range(b'"99999999999"')),
            1,
        )


class HostileInput(unittest.TestCase):
    def test_bytes_that_would_drive_a_terminal_or_hide_are_escaped(self):
        """UTF-8 is quoted as typed, but not the C1 controls (U+009B starts an escape sequence
        on some terminals), a right-to-left override (U+202E), which would show the rest of
        the line reversed, nor what cannot be seen: a no-break space, a zero-width space."""
        result = run(b"\x1b]0;title\x07\x1b[2J \x00\x08\x7f \xc3\xa8\xff\xfe "
                     b"\xc2\x9b2J\xe2\x80\xaeabc \xc2\xa02 \xe2\x80\x8b -1\n")
        self.assertEqual(
            result.stderr,
            line(not_an_integer(rb'"\x1b]0;title\x07\x1b[2J"'))
            + line(not_an_integer(rb'"\x00\x08\x7f"'))
            + line(not_an_integer('"è'.encode() + rb'\xff\xfe"'))
            + line(not_an_integer(rb'"\u009b2J\u202eabc"'))
            + line(not_an_integer(rb'"\u00a02"'))
            + line(not_an_integer(rb'"\u200b"')),
        )
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_a_huge_word_is_skipped_in_little_memory(self):
        word_size = 64 << 20
        for filler, message in ((b"x", not_an_integer), (b"7", out_of_range)):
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
                quoted = b'"' + filler * 40 + b'"...'
                self.assertEqual(result.stderr, line(message(quoted)))
                self.assertEqual(len(result.stderr.splitlines()), 1)
                self.assertEqual(result.returncode, 1)
                if not ARGUMENTS.sanitized:
                    peak_kib = int(usage.read().split()[-1])
                    self.assertLess(peak_kib, 48 << 10)


def utf16(text, big_endian=False):
    """`text` in UTF-16 after its byte-order mark, as Windows PowerShell and Notepad write it;
    unpaired surrogates as they are."""
    if big_endian:
        return b"\xfe\xff" + text.encode("utf-16-be", "surrogatepass")
    return b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass")


def windows_path(path):
    """The path that a Windows program under Wine knows `path` by."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WindowsText(unittest.TestCase):
    """Text as Windows tools write it: a byte-order mark first, or UTF-16."""

    # Each input, with what the program writes on standard output and error, and what is left
    # of it for whatever reads a shared file next: what only a real file and pipe show, the
    # offset given back in the file's own units and a mark that trickles in. The dialogue's
    # unit tests hold every other case of marks and UTF-16.
    CASES = [
        ("a UTF-8 mark", b"\xef\xbb\xbf1 4 -1\n", FIRST + NEXT * 2 + line(b"3.14"), b"", b"\n"),
        ("UTF-16, little-endian", utf16("1 4 -1\r\n"), FIRST + NEXT * 2 + line(b"3.14"), b"",
         "\r\n".encode("utf-16-le")),
        ("UTF-16, big-endian", utf16("1 4 -1\r\n", big_endian=True),
         FIRST + NEXT * 2 + line(b"3.14"), b"", "\r\n".encode("utf-16-be")),
        ("UTF-16 with an unpaired surrogate", utf16("1 5\ud800 4 -1 x"),
         FIRST + NEXT * 4 + line(b"3.154"), line(not_an_integer(rb'"\ud800"')),
         " x".encode("utf-16-le")),
    ] + ([("Ctrl-Z in UTF-16", utf16("5 \x1a 7 -1"), FIRST + NEXT + line(b"3.5"), b"",
           "\x1a 7 -1".encode("utf-16-le"))] if WINDOWS else [])

    def test_from_a_file_that_the_next_reader_goes_on_with(self):
        """As in `(cifre; cat) < file`: cat shows the rest, in the file's own encoding."""
        for name, contents, stdout, stderr, rest in self.CASES:
            with self.subTest(name), tempfile.TemporaryFile() as source:
                source.write(contents)
                source.seek(0)
                result = subprocess.run(["bash", "-c", f"{shlex.join(PROGRAM)}; cat"],
                                        stdin=source, capture_output=True,
                                        timeout=HANG_GUARD_SECONDS)
                self.assertEqual(result.stdout, stdout + rest)
                self.assertEqual(result.stderr, stderr)

    def test_through_a_pipe_a_byte_at_a_time(self):
        """The mark is told however the input trickles in."""
        for name, contents, stdout, stderr, _ in self.CASES:
            with self.subTest(name):
                process = subprocess.Popen(PROGRAM, stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    for byte in contents:
                        process.stdin.write(bytes([byte]))
                        process.stdin.flush()
                        time.sleep(0.005)
                except BrokenPipeError:  # the program has ended at -1
                    pass
                output, messages = process.communicate(timeout=HANG_GUARD_SECONDS)
                self.assertEqual(output, stdout)
                self.assertEqual(messages, stderr)
                self.assertEqual(process.returncode, 1 if stderr else 0)

    @windows_only
    def test_a_file_that_windows_powershell_wrote_through_cmd(self):
        """`echo 1 4 1 5 -1 > cifre.txt` in Windows PowerShell 5.1 writes UTF-16 with its mark,
        an argument a line; `cmd /c "cifre.exe < cifre.txt"` is the natural way to read it."""
        with tempfile.NamedTemporaryFile(suffix=".txt") as entries:
            entries.write(utf16("1\r\n4\r\n1\r\n5\r\n-1\r\n"))
            entries.flush()
            runner, program = PROGRAM[:-1], PROGRAM[-1]
            result = subprocess.run(
                runner + ["cmd", "/c", f"{windows_path(program)} < {windows_path(entries.name)}"],
                capture_output=True, timeout=HANG_GUARD_SECONDS)
        self.assertEqual(result.stdout, FIRST + NEXT * 4 + line(b"3.1415"))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, 0)


class PromptWhileWaiting(unittest.TestCase):
    """The input pipe stays open, so the program must wait with its prompt already shown."""

    def start(self):
        self.process = subprocess.Popen(
            PROGRAM, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        self.addCleanup(self.process.kill)
        self.addCleanup(self.process.stdout.close)
        self.addCleanup(self.process.stderr.close)

    def shown(self, expected):
        """Reads what the program shows until `expected`'s length has come, something else has,
        or the guard ends."""
        shown = b""
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        while (len(shown) < len(expected) and expected.startswith(shown)
               and time.monotonic() < deadline):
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
        cases = [
            ("a line", b"5\n", b"-1\n"),
            # Whether a line feed follows the CR is for the next read to tell.
            ("a lone carriage return", b"5\r", b"\n-1\r\n"),
        ]
        for name, entry, rest in cases:
            with self.subTest(name):
                self.start()
                self.assertEqual(self.shown(FIRST), FIRST)
                self.type(entry)
                self.assertEqual(self.shown(NEXT), NEXT)
                self.type(rest)
                self.assertEqual(self.finish(), line(b"3.5"))

    def test_both_prompts_are_shown_while_an_entry_is_half_typed(self):
        self.start()
        self.type(b"1 2")
        self.assertEqual(self.shown(FIRST + NEXT), FIRST + NEXT)
        self.assertEqual(self.finish(), NEXT + line(b"3.12"))


class AtATerminal(unittest.TestCase):
    """The program on a pseudo-terminal, as a person at a terminal meets it. Under Wine it gets
    a console of its own, drawn on the terminal with escape sequences."""

    def start(self, stdin=None, stdout=None, stderr=None, program=PROGRAM, env=None):
        """Starts `program` on a new terminal, each standard stream on it unless given."""
        self.screen_fd, terminal = os.openpty()
        # A console drawn by Wine needs the terminal's size.
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 100, 0, 0))
        if WINDOWS:
            # Wine's console passes Ctrl-Z on to the program only when it does not suspend it.
            attributes = termios.tcgetattr(terminal)
            attributes[6][termios.VSUSP] = 0
            termios.tcsetattr(terminal, termios.TCSANOW, attributes)
        self.process = subprocess.Popen(program, stdin=terminal if stdin is None else stdin,
                                        stdout=terminal if stdout is None else stdout,
                                        stderr=terminal if stderr is None else stderr,
                                        env=env, start_new_session=True)
        os.close(terminal)
        self.addCleanup(os.close, self.screen_fd)
        self.addCleanup(self.process.kill)
        self.screen = b""

    def wait_for(self, ending):
        """Reads the screen until it ends with `ending`, or it has stayed quiet too long after
        showing something, or the guard ends."""
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        quiet_since = None
        while not self.shown().endswith(ending) and time.monotonic() < deadline:
            if select.select([self.screen_fd], [], [], 0.5)[0]:
                try:
                    self.screen += os.read(self.screen_fd, 4096)
                except OSError:  # the program has ended and closed the terminal
                    break
                quiet_since = time.monotonic()
            elif quiet_since is not None and time.monotonic() - quiet_since > QUIET_SECONDS:
                break
        self.assertTrue(self.shown().endswith(ending), self.shown())

    def shown(self):
        """The text on the screen, without the escape sequences and carriage returns of
        Wine's console."""
        return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\r", b"", self.screen)

    def type(self, keys):
        """Types `keys` once the program waits for them, so that their echo comes after all it
        has written: a key that races a prompt may cost an empty line, which a test must not
        leave to chance."""
        self.wait_until_reading()
        os.write(self.screen_fd, keys)

    def wait_until_reading(self):
        if not WINDOWS:
            wait_until_reading(self.process)

    def finish(self):
        status = self.process.wait(HANG_GUARD_SECONDS)
        while select.select([self.screen_fd], [], [], 0.2)[0]:
            try:
                chunk = os.read(self.screen_fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.screen += chunk
        return status

    @posix_only
    def test_the_number_starts_its_own_line_when_the_input_ends(self):
        """Ctrl-D is not echoed: without a line end of its own, the number would follow the
        prompt on the same line."""
        # What is typed after the first prompt, each with what the screen shows before the next
        # keys; and what the screen ends in after the first prompt.
        entry = (b"5\n", NEXT)
        cases = [
            ("Ctrl-D at the first prompt", [(b"\x04", None)], b"\n3.\n"),
            ("Ctrl-D after an entry", [entry, (b"\x04", None)], b"5\n" + NEXT + b"\n3.5\n"),
            ("-1 typed", [entry, (b"-1\n", None)], b"5\n" + NEXT + b"-1\n3.5\n"),
            ("a half-typed 7, then Ctrl-D twice", [entry, (b"7\x04", b"7"), (b"\x04", None)],
             b"5\n" + NEXT + b"7" + NEXT + b"\n3.57\n"),
            ("-1 without Enter, then Ctrl-D twice",
             [entry, (b"-1\x04", b"-1"), (b"\x04", None)], b"5\n" + NEXT + b"-1\n3.5\n"),
        ]
        for name, steps, ending in cases:
            with self.subTest(name):
                self.start()
                self.wait_for(FIRST)
                for keys, shown in steps:
                    self.type(keys)
                    if shown:
                        self.wait_for(shown)
                self.assertEqual(self.finish(), 0)
                self.assertEqual(self.shown(), FIRST + ending)

    @posix_only
    def test_lines_pasted_at_once_stand_before_the_prompts_they_earn(self):
        """The terminal echoes lines pasted in one go at once, before the program writes the
        prompts that they earn: the number and the message still get lines of their own."""
        refused = not_an_integer(b'"abc"') + b"\n"
        # What is typed after the first prompt, in one write or a line at a time, each with
        # what the screen shows before the next; and the whole screen at the end.
        cases = [
            ("pasted, a value and -1", [(b"3\n-1\n", None)],
             FIRST + b"3\n-1\n" + NEXT + b"\n3.3\n", 0),
            ("pasted, a value, a word and -1", [(b"7\nabc\n-1\n", None)],
             FIRST + b"7\nabc\n-1\n" + NEXT + b"\n" + refused + NEXT + b"\n3.7\n", 1),
            ("on one line", [(b"3 -1\n", None)], FIRST + b"3 -1\n" + NEXT + b"\n3.3\n", 0),
            ("a line at a time", [(b"3\n", NEXT), (b"-1\n", None)],
             FIRST + b"3\n" + NEXT + b"-1\n3.3\n", 0),
            ("a line at a time, a word among them", [(b"7\n", NEXT), (b"abc\n", refused + NEXT),
                                                     (b"-1\n", None)],
             FIRST + b"7\n" + NEXT + b"abc\n" + refused + NEXT + b"-1\n3.7\n", 1),
        ]
        for name, steps, screen, status in cases:
            with self.subTest(name):
                self.start()
                self.wait_for(FIRST)
                for keys, shown in steps:
                    self.type(keys)
                    if shown:
                        self.wait_for(shown)
                self.assertEqual(self.finish(), status)
                self.assertEqual(self.shown(), screen)

    @posix_only
    def test_a_message_starts_a_line_of_its_own(self):
        """The message goes to standard error, the same terminal, right after two prompts."""
        self.start()
        self.wait_for(FIRST)
        self.type(b"1 4 abc\n")
        self.wait_for(b"(serve un numero intero)\n" + NEXT)
        self.type(b"-1\n")
        self.assertEqual(self.finish(), 1)
        self.assertEqual(self.shown(), FIRST + b"1 4 abc\n" + NEXT + NEXT + b"\n"
                         + not_an_integer(b'"abc"') + b"\n"
                         + NEXT + b"-1\n3.14\n")

    @posix_only
    def test_a_message_starts_a_line_of_its_own_with_the_output_elsewhere(self):
        """`cifre > file` at a terminal: the prompts are in the file, but the echo of typing that
        Ctrl-D ended without Enter leaves the line open, and the message starts a new one."""
        with tempfile.TemporaryFile() as output:
            self.start(stdout=output)
            self.type(b"1 abc\x04")
            self.wait_for(b"1 abc")
            self.type(b"\x04")
            self.assertEqual(self.finish(), 1)
            self.assertEqual(self.shown(), b"1 abc\n" + not_an_integer(b'"abc"') + b"\n")
            output.seek(0)
            self.assertEqual(output.read(), FIRST + NEXT * 2 + b"3.1\n")

    @posix_only
    def test_messages_on_a_terminal_of_their_own_start_no_empty_line(self):
        """Standard error on a second terminal: the line that the prompts leave open is on the
        first one, so a message has nothing to break."""
        messages_fd, messages_terminal = os.openpty()
        self.addCleanup(os.close, messages_fd)
        self.start(stderr=messages_terminal)
        os.close(messages_terminal)
        self.wait_for(FIRST)
        self.type(b"1 abc\n")
        self.wait_for(NEXT + NEXT)
        # The message is out before the program waits for the next entry.
        self.assertTrue(select.select([messages_fd], [], [], HANG_GUARD_SECONDS)[0])
        self.type(b"-1\n")
        self.assertEqual(self.finish(), 1)
        self.assertEqual(os.read(messages_fd, 4096),
                         not_an_integer(b'"abc"') + b"\r\n")
        self.assertEqual(self.shown(), FIRST + b"1 abc\n" + NEXT + NEXT + b"-1\n3.1\n")

    def test_with_the_input_redirected_a_message_starts_a_line_of_its_own(self):
        """`cifre < file` or `... | cifre` at a terminal: nothing is echoed, so the prompts and
        the number share a line, but a message does not join them."""
        entries = b"1 abc 4 -1" + LINE_END
        screen = (FIRST + NEXT + b"\n" + not_an_integer(b'"abc"') + b"\n" + NEXT * 2
                  + b"3.14\n")
        # Wine's console draws some blanks as moves of the cursor, which shown() drops.
        without_blanks = (lambda text: text.replace(b" ", b"")) if WINDOWS else (lambda text: text)
        for name in ("a file", "a pipe"):
            with self.subTest(name), tempfile.TemporaryFile() as source:
                if name == "a file":
                    source.write(entries)
                    source.seek(0)
                    self.start(stdin=source)
                else:
                    reader, writer = os.pipe()
                    self.start(stdin=reader)
                    os.close(reader)
                    os.write(writer, entries)
                    os.close(writer)
                self.assertEqual(self.finish(), 1)
                self.assertEqual(without_blanks(self.shown()), without_blanks(screen))

    @posix_only
    def test_half_a_terminal_keeps_the_exact_bytes(self):
        """Only a terminal on both standard input and output echoes the typing on the line that
        the program writes on."""
        with tempfile.TemporaryFile() as entries:  # cifre < file, at a terminal
            entries.write(b"5\n")
            entries.seek(0)
            self.start(stdin=entries)
            self.assertEqual(self.finish(), 0)
            self.assertEqual(self.shown(), FIRST + NEXT + b"3.5\n")
        with tempfile.TemporaryFile() as shown:  # cifre > file, at a terminal
            self.start(stdout=shown)
            self.type(b"5\n")
            self.wait_for(b"5\n")
            self.type(b"\x04")
            self.assertEqual(self.finish(), 0)
            shown.seek(0)
            self.assertEqual(shown.read(), FIRST + NEXT + b"3.5\n")

    def start_console(self, **options):
        """Starts the program in a console of its own, and returns once Wine's console reads the
        keys itself: keys typed before it has taken the terminal out of line mode would be the
        line discipline's."""
        self.start(**options)
        self.wait_for(FIRST.rstrip())
        self.wait_for_the_console_to_read_keys()

    def wait_for_the_console_to_read_keys(self):
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        while termios.tcgetattr(self.screen_fd)[3] & termios.ICANON and time.monotonic() < deadline:
            time.sleep(0.1)

    def assert_waits_for_enter(self, status=0):
        """Whatever came before, the console stays open until Enter: it still echoes what is
        typed after the close prompt, and the program ends once Enter follows, with `status`."""
        self.wait_for(CLOSE)
        self.type(b"x")
        self.wait_for(CLOSE + b"x")
        self.assertIsNone(self.process.poll(), "the console closed before Enter")
        self.type(b"\r")
        self.assertEqual(self.finish(), status)

    @windows_only
    def test_a_console_of_its_own_stays_open_until_enter(self):
        # The prompts' last spaces are lost with the escape sequences that draw the screen.
        first, after = FIRST.rstrip(), NEXT.rstrip()
        cases = [
            ("typed a line at a time", [b"5\r", b"-1\r"], first + b"5\n" + after + b"-1\n3.5\n"),
            ("pasted, with lines to spare that would have closed it", [b"5\r-1\r\r\r"],
             first + b"5\n" + after + b"-1\n3.5\n"),
            # Ctrl-Z ends the input: the number goes on a line of its own after the prompt that
            # the 7 earned, and the Ctrl-Z does not end the wait.
            ("Ctrl-Z typed mid-line", [b"5\r", b"7\x1a\r"],
             first + b"5\n" + after + b"7^Z\n" + after + b"\n3.57\n"),
        ]
        for name, typed, shown in cases:
            with self.subTest(name):
                self.start_console()
                for keys in typed:
                    self.type(keys)
                self.wait_for(CLOSE)
                self.assertEqual(self.shown(), shown + CLOSE)
                self.assert_waits_for_enter()

    @windows_only
    def test_a_typed_line_longer_than_one_console_read(self):
        entries = 6000  # 12 KB: more than the 8 KiB that one console read takes
        self.start_console()
        self.type(b"3 " * entries + b"-1\r")
        self.wait_for(CLOSE)
        # The console wraps lines at the terminal's width.
        unwrapped = self.shown().replace(b"\n", b"")
        self.assertTrue(unwrapped.endswith(b"3." + b"3" * entries + CLOSE), unwrapped[-200:])
        self.assert_waits_for_enter()

    @windows_only
    def test_a_long_line_that_ends_the_entries_leaves_nothing_to_end_the_wait(self):
        """The -1 comes in the first console read of a line longer than one: the rest of the
        line, and its Enter, are still in the console when the number has been written."""
        self.start_console()
        self.type(b"5 -1 " + b"9 " * 5000 + b"\r")
        self.wait_for(b"3.5\n" + CLOSE)
        self.assert_waits_for_enter()

    @windows_only
    def test_the_rest_of_a_long_line_stays_out_of_the_shell(self):
        """At a console shared with cmd, a line longer than one console read ends the entries
        in its first read; the rest is read and dropped, rather than left for cmd to run."""
        runner, program = PROGRAM[:-1], PROGRAM[-1]
        self.start(program=runner + ["cmd"])
        self.wait_for(b">")
        self.wait_for_the_console_to_read_keys()
        self.type(windows_path(program).encode() + b"\r")
        self.wait_for(FIRST.rstrip())
        self.type(b"1 -1" + b" " * 4100 + b"echo INJECTED\r")
        self.wait_for(b">")  # cmd's prompt, once the program has ended
        self.type(b"exit\r")
        self.assertEqual(self.finish(), 0)
        shown = self.shown()
        self.assertNotIn(b"INJECTED", shown[shown.rindex(b"3.1\n"):])

    @windows_only
    def test_an_accented_word_is_quoted_as_typed(self):
        """The console is read and written in UTF-16, whatever its code page; Wine draws it on a
        UTF-8 terminal."""
        self.start_console(env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.type("è € 4 -1\r".encode())
        self.wait_for(CLOSE)
        for word in ("è", "€"):
            self.assertIn(b"\n" + not_an_integer(f'"{word}"'.encode()) + b"\n",
                          self.shown())
        self.assert_waits_for_enter(status=1)

    @windows_only
    def test_console_reads_and_writes_stay_within_8_kib(self):
        """Windows 7's console fails larger transfers. Wine's relay trace lists every call that
        the program makes, with its size in UTF-16 units of two bytes."""
        entries = 6000  # a long line in, and about 150 KB of prompts and digits out
        with tempfile.NamedTemporaryFile() as trace:
            # The command that runs the program quiets Wine's debugging channels: open relay.
            traced = [re.sub(r"^WINEDEBUG=.*", "WINEDEBUG=+relay", part) for part in PROGRAM]
            self.start_console(stderr=trace, program=traced)
            self.type(b"4 " * entries + b"-1\r")
            self.wait_for(CLOSE)
            self.type(b"\r")
            self.assertEqual(self.finish(), 0)
            trace.seek(0)
            # The program's own calls return into its image, which starts at 0x140000000; the
            # others are those of Wine's helper processes.
            calls = re.findall(rb"Call KERNEL32\.(ReadConsoleW|WriteConsoleW)\([0-9a-f]+,"
                               rb"[0-9a-f]+,([0-9a-f]+),[^)]*\) ret=14[0-9a-f]{7}\b", trace.read())
        units = {"ReadConsoleW": [], "WriteConsoleW": []}
        for function, size in calls:
            units[function.decode()].append(int(size, 16))
        self.assertTrue(units["ReadConsoleW"] and units["WriteConsoleW"], units)
        self.assertLessEqual(max(units["ReadConsoleW"] + units["WriteConsoleW"]) * 2, 8 << 10,
                             units)
        self.assertGreater(sum(units["WriteConsoleW"]), 100_000)


@windows_only
class WindowsStreams(unittest.TestCase):
    """The kinds of stream that Windows programs may hand over, from a launcher of the tests'
    own that makes each, gives it to the program and feeds or drains it."""

    def launch(self, kind, stdin_bytes=b""):
        runner, program = PROGRAM[:-1], PROGRAM[-1]
        return subprocess.run(runner + [ARGUMENTS.launcher, kind, windows_path(program)],
                              input=stdin_bytes, capture_output=True, timeout=HANG_GUARD_SECONDS)

    def check(self, result, stdout, stderr=b"", status=0):
        self.assertEqual(result.stderr, stderr)
        self.assertEqual(result.stdout, stdout)
        self.assertEqual(result.returncode, status)

    def test_a_non_blocking_input_pipe_is_waited_for(self):
        """Fed in pieces, one of them an empty write, after the program has begun to read."""
        self.check(self.launch("non-blocking-input"), FIRST + NEXT * 2 + line(b"3.56"))

    def test_a_non_blocking_output_pipe_is_waited_for(self):
        """Its 4 KiB fill at once, and the launcher drains them only later."""
        entries = 20_000
        self.check(self.launch("non-blocking-output", b"1 " * entries + b"-1"),
                   FIRST + NEXT * entries + line(b"3." + b"1" * entries))

    def test_a_pipe_that_may_not_be_asked_its_size_is_waited_for(self):
        """A named pipe's outbound server end, whose GetNamedPipeInfo Wine refuses for lack of
        access (the launcher checks that it does), non-blocking and drained late."""
        entries = 20_000
        self.check(self.launch("outbound-server", b"1 " * entries + b"-1"),
                   FIRST + NEXT * entries + line(b"3." + b"1" * entries))

    def test_two_pipes_are_two_destinations(self):
        """Output and errors on two pipes: the messages are collected, and the output goes out
        in a few large writes, not one for every refused word (the launcher counts them)."""
        refused = 2_000
        result = self.launch("two-pipes", b"x " * refused + b"-1")
        self.assertEqual(result.stdout, FIRST * (refused + 1) + line(b"3."))
        messages, count = result.stderr.rsplit(b"cifre_launcher: ", 1)
        self.assertEqual(messages, line(not_an_integer(b'"x"')) * refused)
        writes = int(re.fullmatch(rb"(\d+) writes to standard output\r?\n", count).group(1))
        self.assertLess(writes, 10)
        self.assertEqual(result.returncode, 1)

    def test_a_message_pipe_with_a_large_and_an_empty_message(self):
        """One message larger than a read, then an empty one, which does not end the input."""
        large = 150_000
        self.check(self.launch("message-pipe"),
                   FIRST + NEXT * (large + 1) + line(b"3." + b"1" * large + b"7"))

    def test_a_named_pipe_whose_server_disconnects_has_ended(self):
        self.check(self.launch("disconnecting-server"), FIRST + NEXT * 2 + line(b"3.56"))

    def test_a_directory_as_input(self):
        self.check(self.launch("directory"), FIRST + line(b"3."),
                   failure(READ_FAILURE, errno.EISDIR), 1)

    def test_a_failure_outside_the_table_gives_windows_words_and_code(self):
        """A pipe's server end that no client opened: ERROR_PIPE_LISTENING, 536."""
        result = self.launch("listening-pipe")
        self.assertEqual(result.stdout, FIRST + line(b"3."))
        self.assertRegex(result.stderr,
                         rb"^" + re.escape(READ_FAILURE) + rb"\S.* \(codice 536\)\r\n$")
        self.assertEqual(result.returncode, 1)


@posix_only
class NonBlockingInput(PromptWhileWaiting):
    """Another program left the input pipe non-blocking: reads fail with EAGAIN until it is
    ready."""

    def start(self):
        reader, writer = os.pipe()
        os.set_blocking(reader, False)
        self.process = subprocess.Popen(
            PROGRAM, stdin=reader, stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        os.close(reader)
        self.process.stdin = os.fdopen(writer, "wb")
        self.addCleanup(self.process.kill)
        self.addCleanup(self.process.stdout.close)
        self.addCleanup(self.process.stderr.close)

    def finish(self):
        output = super().finish()
        self.assertEqual(self.process.stderr.read(), b"")
        return output


@posix_only
class Interrupted(unittest.TestCase):
    """A signal handler installed without SA_RESTART, as a host program's library might, makes
    every read, write and wait that blocks fail with EINTR, over and over."""

    def setUp(self):
        if not ARGUMENTS.interrupter:
            self.skipTest("needs the library that interrupts the program (--interrupter)")

    def check_typed_slowly(self, blocking):
        """Entries typed one by one into a pipe, the output read late: the program waits for
        each entry, and for room to write its prompts."""
        reader, writer = os.pipe()
        os.set_blocking(reader, blocking)
        output_reader, output_writer = os.pipe()
        entries, refused = 20, 10_000  # prompts enough to fill the output pipe several times
        with tempfile.TemporaryFile() as messages:
            process = subprocess.Popen(PROGRAM, stdin=reader, stdout=output_writer,
                                       stderr=messages,
                                       env=dict(os.environ, LD_PRELOAD=ARGUMENTS.interrupter))
            os.close(reader)
            os.close(output_writer)
            with os.fdopen(writer, "wb", buffering=0) as typed, \
                    os.fdopen(output_reader, "rb") as shown:
                for _ in range(entries):
                    time.sleep(0.02)
                    typed.write(b"7\n")
                typed.write(b"x " * refused + b"-1\n")
                time.sleep(0.2)
                output = shown.read()
            self.assertEqual(process.wait(HANG_GUARD_SECONDS), 1)
            messages.seek(0)
            self.assertEqual(messages.read(),
                             (not_an_integer(b'"x"') + b"\n") * refused)
        self.assertEqual(output,
                         FIRST + NEXT * (entries + refused) + b"3." + b"7" * entries + b"\n")

    def test_reads_and_writes_go_on(self):
        self.check_typed_slowly(blocking=True)

    def test_waits_for_a_non_blocking_stream_go_on(self):
        self.check_typed_slowly(blocking=False)


class SharedStreams(unittest.TestCase):
    """Other programs use the same streams before, after or alongside the program."""

    def run_on_file(self, contents, **options):
        """Runs the program on a file and returns the result and where the file's offset was
        left."""
        with tempfile.TemporaryFile() as source:
            source.write(contents)
            source.seek(0)
            result = run(stdin=source, **options)
            return result, os.lseek(source.fileno(), 0, os.SEEK_CUR)

    def test_a_file_is_left_just_past_the_last_byte_used(self):
        """However the entry ends, what reads the file next goes on just past the last byte that
        the program used, though it read far ahead. Where writing fails, the output goes to a
        file that may not grow past 100 bytes, so that the number no longer fits."""
        many = b"1\n" * 300_000  # more than one read's worth
        cases = [
            ("-1 read", many + b"-1\nrest\n", len(many) + 2, b"", None),
            ("CR LF line ends", b"2\r\n" * 200_000 + b"-1\r\nrest", 600_002, b"", None),
            ("a refused word before -1", many + b"x -1 rest\n", len(many) + 4,
             line(not_an_integer(b'"x"')), None),
            ("the input ends", many + b"5", len(many) + 1, b"", None),
            ("nothing but a byte-order mark", b"\xef\xbb\xbf", 3, b"", None),
        ]
        if WINDOWS:
            cases.append(("a Ctrl-Z", b"1\n" * 200_000 + b"2\x1a 3 -1\n", 400_001, b"", None))
        else:
            cases.append(("writing fails", b"1 2 3 4 -1\nrest\n", len(b"1 2 3 4 -1"),
                          failure(WRITE_FAILURE, errno.EFBIG), 100))
        for name, contents, used, stderr, file_size_limit in cases:
            with self.subTest(name), tempfile.TemporaryFile() as shown:
                options = {}
                if file_size_limit is not None:
                    options = {"stdout": shown, "preexec_fn": limit_file_size(file_size_limit)}
                result, offset = self.run_on_file(contents, **options)
                self.assertEqual(result.stderr, stderr)
                self.assertEqual(result.returncode, 1 if stderr else 0)
                self.assertEqual(offset, used)

    @unittest.skipUnless(os.geteuid() == 0, "mounting file systems needs root")
    def test_files_of_one_number_on_two_file_systems_are_two_destinations(self):
        """Standard output and error on the first file of two fresh tmpfs mounts, which have the
        same inode number: under Wine every volume's serial number is 0, as on some RAM disks
        and network shares, so the file IDs alone must not make the two files one."""
        script = """set -e
            mkdir one two; mount -t tmpfs cifre one; mount -t tmpfs cifre two
            : >one/out; : >two/err
            [ "$(stat -c %i one/out)" = "$(stat -c %i two/err)" ] || exit 77
            status=0; "$@" <input >one/out 2>two/err || status=$?
            cp one/out two/err .; exit "$status"
        """
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "input"), "wb") as given:
                given.write(b"abc 5 -1\n")
            result = subprocess.run(["unshare", "-m", "sh", "-c", script, "sh"] + PROGRAM,
                                    cwd=folder, timeout=HANG_GUARD_SECONDS)
            if result.returncode == 77:
                self.skipTest("the two files have different numbers")
            self.assertEqual(result.returncode, 1)
            with open(os.path.join(folder, "out"), "rb") as out, \
                    open(os.path.join(folder, "err"), "rb") as err:
                self.assertEqual(out.read(), FIRST * 2 + NEXT + line(b"3.5"))
                self.assertEqual(err.read(), line(not_an_integer(b'"abc"')))

    @posix_only
    def test_a_file_is_left_between_two_entries_when_writing_fails_between_reads(self):
        """The prompts for the first read's entries no longer fit before the second read, and
        that read would have ended the word that the first one cut short."""
        entry = b"123\n"
        contents = entry * 200_000  # many reads' worth, read in pieces that cut a word
        with tempfile.TemporaryFile() as shown:
            result, offset = self.run_on_file(contents + b"-1\n", stdout=shown,
                                              preexec_fn=limit_file_size(1000))
        self.assertEqual(result.stderr, failure(WRITE_FAILURE, errno.EFBIG))
        self.assertEqual(result.returncode, 1)
        self.assertTrue(0 < offset < len(contents), offset)
        self.assertEqual(offset % len(entry), 0, "a word was cut")

    def test_a_shell_script_runs_on_after_the_entries(self):
        """As in `bash < script`, where the entries follow the line that runs the program."""
        with tempfile.TemporaryFile() as script:
            script.write(f"echo before\n{shlex.join(PROGRAM)}\n7 -1\necho after\n".encode())
            script.seek(0)
            result = subprocess.run(
                ["bash"], stdin=script, capture_output=True, timeout=HANG_GUARD_SECONDS
            )
        self.assertEqual(result.stdout, b"before\n" + FIRST + NEXT + line(b"3.7") + b"after\n")
        self.assertEqual(result.returncode, 0)

    def test_the_next_reader_of_a_file_starts_where_the_entries_end(self):
        with tempfile.NamedTemporaryFile() as source:
            source.write(b"4\n" * 200_000 + b"-1 tail of the file\n")
            source.flush()
            result = subprocess.run(
                ["bash", "-c", f'{{ {shlex.join(PROGRAM)} >/dev/null; head -c 12; }} < "$1"',
                 "bash", source.name],
                capture_output=True, timeout=HANG_GUARD_SECONDS,
            )
        self.assertEqual(result.stdout, b" tail of the")
        self.assertEqual(result.returncode, 0)

    @posix_only
    def test_the_next_reader_of_a_file_starts_at_an_entry_however_the_output_ends(self):
        """The program reads far ahead; however its output ends, what reads the file next starts
        between two entries, past the last one taken, or, where memory ran out, at the value
        that found no room (where memory can be limited: see plain_memory). Each input has a
        word cut at the edge of a read, and the second refused words."""
        inputs = [("whole entries", b"1234\n" * 600_000),
                  ("refused words among them", b"1234\nabc\n" * 400_000)]
        past_an_entry = rb"\n?(1234|abc)\n"
        at_a_value = rb"1234\n"

        def sigpipe(disposition, blocked=False):
            def prepare():
                signal.signal(signal.SIGPIPE, disposition)
                if blocked:
                    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGPIPE})
            return prepare

        def no_memory(stderr):
            return re.search(MEMORY_OUT_PATTERN + rb"\n$", stderr)

        # How the output ends: what the program is given, then its status, how its standard
        # error ends, and what the next reader finds first (None: the file is left at its start,
        # since a full disk takes not even the first prompt).
        endings = [
            ("a reader that leaves, SIGPIPE at its default", "head", sigpipe(signal.SIG_DFL),
             -signal.SIGPIPE, lambda stderr: WRITE_FAILURE not in stderr, past_an_entry),
            ("a reader that leaves, SIGPIPE ignored", "head", sigpipe(signal.SIG_IGN), 1,
             lambda stderr: stderr.endswith(failure(WRITE_FAILURE, errno.EPIPE)), past_an_entry),
            # At its default but blocked, SIGPIPE cannot end the program: the write fails.
            ("a reader that leaves, SIGPIPE blocked", "head", sigpipe(signal.SIG_DFL, True), 1,
             lambda stderr: stderr.endswith(failure(WRITE_FAILURE, errno.EPIPE)), past_an_entry),
            ("a file-size limit", "file", limit_file_size(1000), 1,
             lambda stderr: stderr.endswith(failure(WRITE_FAILURE, errno.EFBIG)), past_an_entry),
            ("a full disk", "/dev/full", None, 1,
             lambda stderr: stderr.endswith(failure(WRITE_FAILURE, errno.ENOSPC)), None),
        ]
        if not NOT_PLAIN_MEMORY:
            memory = Failures().least_memory_to_start() + (768 << 10)
            endings.append(("memory running out", "file", limit_address_space(memory), 1,
                            no_memory, at_a_value))
        for (input_name, contents), (name, destination, setup, status, said, next_bytes) in \
                itertools.product(inputs, endings):
            with self.subTest(input=input_name, output=name), \
                    tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as shown:
                source.write(contents)
                source.seek(0)
                # `head -c 39` reads the first prompt and leaves.
                head = subprocess.Popen(["head", "-c", str(len(FIRST))], stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL)
                with open("/dev/full", "wb") as full:
                    stdout = {"head": head.stdin, "file": shown, "/dev/full": full}[destination]
                    result = run(stdin=source, stdout=stdout, preexec_fn=setup)
                head.stdin.close()
                head.wait()
                self.assertEqual(result.returncode, status)
                self.assertTrue(said(result.stderr), result.stderr[-200:])
                offset = source.tell()
                self.assertLess(offset, len(contents) - 10)
                if next_bytes is None:
                    self.assertEqual(offset, 0)
                else:
                    self.assertGreater(offset, 0)
                    self.assertRegex(source.read(12), b"^" + next_bytes)

    @posix_only
    def test_a_closed_pipe_on_standard_error_does_not_cost_the_entries(self):
        """As in `printf '5 abc 6 -1\\n' | cifre 2>&1 >out | true`, with SIGPIPE at its default."""
        reader, writer = os.pipe()
        os.close(reader)
        try:
            result = run(b"5 abc 6 -1\n", stderr=writer,
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL))
        finally:
            os.close(writer)
        self.assertEqual(result.stdout, FIRST + NEXT + NEXT + NEXT + b"3.56\n")
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_standard_error_at_a_file_size_limit_does_not_cost_the_entries(self):
        with tempfile.TemporaryFile() as messages:
            messages.write(b"x" * 100)
            messages.flush()
            result = run(b"5 abc 6 -1\n", stderr=messages, preexec_fn=limit_file_size(100))
            messages.seek(0)
            self.assertEqual(messages.read(), b"x" * 100)
        self.assertEqual(result.stdout, FIRST + NEXT * 3 + b"3.56\n")
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_non_blocking_output_is_waited_for(self):
        entries = 100_000  # prompts enough to fill the pipe many times over
        reader, writer = os.pipe()
        os.set_blocking(writer, False)
        with tempfile.TemporaryFile() as source, os.fdopen(reader, "rb") as shown:
            source.write(b"3\n" * entries + b"-1\n")
            source.seek(0)
            process = subprocess.Popen(PROGRAM, stdin=source, stdout=writer,
                                       stderr=subprocess.PIPE)
            os.close(writer)
            time.sleep(0.2)  # let the pipe fill, so that writes meet EAGAIN
            output = shown.read()
            self.assertEqual(process.wait(HANG_GUARD_SECONDS), 0)
            self.assertEqual(process.stderr.read(), b"")
            process.stderr.close()
        self.assertEqual(output, FIRST + NEXT * entries + b"3." + b"3" * entries + b"\n")


class Failures(unittest.TestCase):
    @posix_only  # under Wine, the loader itself would take the free descriptor
    def test_closed_output(self):
        result = run(b"1 -1", stdout=None, preexec_fn=lambda: os.close(1))
        self.assertEqual(result.stderr, failure(WRITE_FAILURE, errno.EBADF))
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
        self.assertEqual(result.stderr, failure(WRITE_FAILURE, errno.EPIPE))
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
        self.assertEqual(result.stderr, failure(WRITE_FAILURE, errno.ENOSPC))
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_input_that_cannot_be_read(self):
        directory = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY)
        try:
            result = run(stdin=directory)
        finally:
            os.close(directory)
        self.assertEqual(result.stdout, FIRST + b"3.\n")
        self.assertEqual(result.stderr, failure(READ_FAILURE, errno.EISDIR))
        self.assertEqual(result.returncode, 1)

    @posix_only
    def test_a_terminal_that_hangs_up_inside_a_number(self):
        """Standard input alone on a terminal that is not the program's own (`cifre >out 2>err`):
        typing ended by Ctrl-D without Enter, then the terminal closing, fails the next read in
        the middle of the last word, which is neither taken nor refused."""
        cases = [
            ("-1", b"5 -1", FIRST + NEXT + b"3.5\n"),
            ("a number", b"5 12", FIRST + NEXT + b"3.5\n"),
            ("a word", b"5 a\xc3\xa8", FIRST + NEXT + b"3.5\n"),
        ]
        for name, typed, shown in cases:
            with self.subTest(name), tempfile.TemporaryFile() as output, \
                    tempfile.TemporaryFile() as messages:
                screen, terminal = os.openpty()
                process = subprocess.Popen(PROGRAM, stdin=terminal, stdout=output,
                                           stderr=messages, start_new_session=True)
                self.addCleanup(process.kill)
                os.write(screen, typed + b"\x04")
                # Once the program has read what was typed, stored the 5 and shown the prompt
                # for the next entry, which it does before it reads again, and waits for more,
                # the terminal closes.
                deadline = time.monotonic() + HANG_GUARD_SECONDS
                while (os.fstat(output.fileno()).st_size < len(FIRST + NEXT)
                       and time.monotonic() < deadline):
                    time.sleep(0.005)
                wait_until_reading(process)
                os.close(terminal)
                os.close(screen)
                self.assertEqual(process.wait(HANG_GUARD_SECONDS), 1)
                output.seek(0)
                messages.seek(0)
                self.assertEqual(output.read(), shown)
                self.assertEqual(messages.read(), failure(READ_FAILURE, errno.EIO))

    @posix_only
    @unittest.skipIf(ARGUMENTS.emulated, "strace would trace qemu-user, not the program")
    @unittest.skipIf(ARGUMENTS.sanitized, "LeakSanitizer does not run under strace's ptrace")
    @unittest.skipUnless(shutil.which("strace"), "needs strace, which injects the failure")
    def test_a_read_that_fails_inside_a_word(self):
        """The first read of a pipe ends in the middle of a word, and the next fails (strace
        injects EIO): the word is neither taken nor refused, and the failure is reported."""
        cases = [
            ("a number", b"1 23", FIRST + NEXT + b"3.1\n"),
            ("-1", b"1 -1", FIRST + NEXT + b"3.1\n"),
            ("the start of a negative number", b"-", FIRST + b"3.\n"),
            ("a character", b"1 a\xc3", FIRST + NEXT + b"3.1\n"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            # The reads before standard input's first: the loader's and the C++ runtime's.
            log = os.path.join(folder, "reads")
            subprocess.run(["strace", "-o", log, "-e", "trace=read"] + PROGRAM, input=b"-1",
                           capture_output=True, timeout=HANG_GUARD_SECONDS, check=True)
            with open(log) as reads:
                before = next(index for index, call in enumerate(reads)
                              if call.startswith("read(0,"))
            for name, written, shown in cases:
                with self.subTest(name):
                    reader, writer = os.pipe()
                    os.write(writer, written)
                    failing = ["strace", "-o", os.devnull, "-e", "trace=read",
                               "-e", f"inject=read:error=EIO:when={before + 2}"]
                    result = subprocess.run(failing + PROGRAM, stdin=reader, capture_output=True,
                                            timeout=HANG_GUARD_SECONDS)
                    os.close(reader)
                    os.close(writer)
                    self.assertEqual(result.stdout, shown)
                    self.assertEqual(result.stderr, failure(READ_FAILURE, errno.EIO))
                    self.assertEqual(result.returncode, 1)

    def outcome_with_memory(self, limit):
        """Runs a short dialogue in `limit` bytes of address space, checks that whatever
        happened was said, and names it."""
        result = run(
            b"1 2 -1\n",
            preexec_fn=limit_address_space(limit),
        )
        with self.subTest(limit=limit):
            if result.returncode == 127:
                return "the loader could not start it"
            # However little memory was left for its buffers, the dialogue ran.
            if result.returncode == 1:
                self.assertEqual(
                    result.stderr,
                    memory_out(0) + b"\n",
                )
                self.assertEqual(result.stdout, FIRST + b"3.\n")
                return "no memory for the values"
            self.assertEqual(result.returncode, 0, result)
            self.assertEqual(result.stdout, FIRST + NEXT * 2 + b"3.12\n")
            return "complete"

    def least_memory_to_start(self):
        """The least address space, to the page, in which the program starts at all."""
        low, high = 1 << 20, 16 << 20
        self.assertEqual(self.outcome_with_memory(low), "the loader could not start it")
        self.assertNotEqual(self.outcome_with_memory(high), "the loader could not start it")
        while high - low > 4 << 10:
            middle = (low + high) // 2 // (4 << 10) * (4 << 10)
            if self.outcome_with_memory(middle) == "the loader could not start it":
                low = middle
            else:
                high = middle
        return high

    @posix_only
    @plain_memory
    def test_never_killed_however_little_memory_it_gets(self):
        """From too little to load the program to enough for the dialogue: a coarse sweep, then
        each change of outcome pinned down to the page by bisection and probed densely around,
        where faults hide."""
        page = 4 << 10
        outcomes = {}

        def probe(limit):
            outcomes[limit] = self.outcome_with_memory(limit)
            return outcomes[limit]

        coarse = range(1 << 20, 8 << 20, 256 << 10)
        for limit in coarse:
            probe(limit)
        for low, high in zip(coarse, coarse[1:]):
            if outcomes[low] == outcomes[high]:
                continue
            while high - low > page:
                middle = (low + high) // 2 // page * page
                if probe(middle) == outcomes[low]:
                    low = middle
                else:
                    high = middle
            for limit in range(high - (64 << 10), high + (64 << 10), 8 << 10):
                probe(limit)
        # Between the two, a run may find no page at all for the values.
        self.assertLessEqual(
            {"the loader could not start it", "complete"}, set(outcomes.values()))

    @posix_only
    @plain_memory
    def test_the_last_of_the_memory_is_used(self):
        """With a megabyte left once the program has started, far more than a megabyte's worth
        of single digits comes in: the values fill what memory there is."""
        limit = self.least_memory_to_start() + (1 << 20)
        entries = 3_000_000
        with tempfile.TemporaryFile() as source:
            source.write(b"1\n" * entries + b"-1\n")
            source.seek(0)
            result = run(stdin=source, preexec_fn=limit_address_space(limit))
        message = re.fullmatch(
            MEMORY_OUT_PATTERN + rb"\n",
            result.stderr,
        )
        self.assertIsNotNone(message, result.stderr)
        stored = int(message.group(1))
        # About half the megabyte goes to the buffers, and a value to a byte.
        self.assertGreater(stored, 250_000)
        self.assertTrue(result.stdout.endswith(NEXT + b"3." + b"1" * stored + b"\n"))
        self.assertEqual(result.returncode, 1)

    @posix_only
    @plain_memory
    def test_more_memory_never_keeps_fewer_values(self):
        """The buffers taken at the start grow with the memory there is, a page at a time, and
        the values' first block needs none: from the least memory the program runs in, page by
        page for 128 KiB, where what the C++ runtime takes before main comes and goes, then to a
        megabyte and a half more, each limit keeps at least as many values as a lower one."""
        least = self.least_memory_to_start()
        self.assertEqual(self.outcome_with_memory(least + (64 << 10)), "complete")
        entries = 3_000_000
        page = 4 << 10
        limits = itertools.chain(range(least, least + (128 << 10), page),
                                 range(least + (128 << 10), least + (1536 << 10), 16 << 10))
        with tempfile.TemporaryFile() as source:
            source.write(b"1\n" * entries + b"-1\n")
            kept = []
            for limit in limits:
                source.seek(0)
                result = run(stdin=source, stdout=subprocess.DEVNULL,
                             preexec_fn=limit_address_space(limit))
                message = re.fullmatch(MEMORY_OUT_PATTERN + rb"\n",
                                       result.stderr)
                kept.append((limit, int(message.group(1)) if message else entries))
        falls = [(lower, higher) for lower, higher in zip(kept, kept[1:]) if higher[1] < lower[1]]
        self.assertEqual(falls, [])
        self.assertGreater(kept[-1][1], kept[0][1] + 1_000_000)

    @posix_only
    @plain_memory
    def test_memory_running_out_keeps_what_was_stored(self):
        # Room for more than five million entries, at about a byte each, but not for ten.
        limit = 10 << 20
        entries = 10_000_000

        with tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as shown:
            source.write(b"1\n" * entries + b"-1\n")
            source.seek(0)
            result = run(stdin=source, stdout=shown, preexec_fn=limit_address_space(limit))
            message = re.fullmatch(
                MEMORY_OUT_PATTERN + rb"\n",
                result.stderr,
            )
            self.assertIsNotNone(message, result.stderr)
            self.assertEqual(result.returncode, 1)
            stored = int(message.group(1))
            self.assertTrue(5_000_000 < stored < entries, stored)
            expected_tail = b"3." + b"1" * stored + b"\n"
            shown.seek(-len(expected_tail) - len(NEXT), os.SEEK_END)
            self.assertEqual(shown.read(), NEXT + expected_tail)
            self.assertEqual(shown.tell(), len(FIRST) + len(NEXT) * stored + len(expected_tail))
            # At the value that found no room, which the next reader gets.
            self.assertEqual(source.tell(), len(b"1\n") * stored)


def runnable_cases():
    """Every case that this platform runs, skipped ones left out."""
    def flatten(suite):
        for item in suite:
            yield from flatten(item) if isinstance(item, unittest.TestSuite) else [item]

    for case in flatten(unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])):
        method = getattr(case, case._testMethodName)
        if not getattr(case, "__unittest_skip__", False) and \
                not getattr(method, "__unittest_skip__", False):
            yield case.id().removeprefix("__main__.")


if __name__ == "__main__":
    if ARGUMENTS.list:
        print("\n".join(runnable_cases()))
    else:
        unittest.main(argv=sys.argv[:1] + ([ARGUMENTS.case] if ARGUMENTS.case else []),
                      verbosity=2)
