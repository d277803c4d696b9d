#!/usr/bin/env python3
"""The scripts in tools/ as a newcomer meets them: --help, wrong arguments, and what
install-packages.sh names where Debian's package tools are missing.

Usage: scripts_test.py TOOLS_DIR
"""

import fcntl
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

TOOLS = os.path.abspath(sys.argv.pop(1))
SCRIPTS = sorted(name for name in os.listdir(TOOLS)
                 if name.endswith((".sh", ".py")) and name != "options.sh")
# What would install or build anything: each stands in, and says that it was called.
WATCHED = ["apt-get", "sudo", "dpkg-query", "cmake", "lintian", "wineserver", "wineboot",
           "clang-format", "clang-tidy", "cppcheck"]


class Scripts(unittest.TestCase):
    def run_script(self, name, *arguments, path=None, environment=None):
        with tempfile.TemporaryDirectory() as stand_ins:
            calls = os.path.join(stand_ins, "calls")
            for command in WATCHED:
                stand_in = os.path.join(stand_ins, command)
                with open(stand_in, "w") as script:
                    script.write(f"#!/bin/sh\necho {command} >> {calls}\n")
                os.chmod(stand_in, 0o755)
            environment = dict(os.environ, **(environment or {}),
                               PATH=path or stand_ins + os.pathsep + os.environ["PATH"])
            interpreter = sys.executable if name.endswith(".py") else "bash"
            result = subprocess.run([interpreter, os.path.join(TOOLS, name), *arguments],
                                    capture_output=True, env=environment, timeout=60)
            called = open(calls).read() if os.path.exists(calls) else ""
        return result, called

    def test_help_says_what_it_does_and_does_nothing(self):
        for name in SCRIPTS:
            for option in ("-h", "--help"):
                with self.subTest(script=name, option=option):
                    result, called = self.run_script(name, option)
                    self.assertEqual(result.returncode, 0)
                    self.assertTrue(result.stdout.startswith(b"Usage: "), result.stdout)
                    self.assertNotIn(b"set -e", result.stdout)
                    self.assertEqual(called, "")

    def test_wrong_arguments_are_refused_with_the_usage(self):
        """An unknown option, a stray or a missing argument, wherever the options stand: the
        script says what is wrong and how it is used, on one line, and does nothing."""
        cases = [(name, ["--no-such-option"], "unknown option '--no-such-option'")
                 for name in SCRIPTS]
        cases += [
            ("install-build-tools.sh", ["foo", "--program-only"], "unexpected argument 'foo'"),
            ("install-build-tools.sh", ["--program-only", "foo"], "unexpected argument 'foo'"),
            ("install-cross-tools.sh", ["foo"], "unexpected argument 'foo'"),
            ("install-cross-tools.sh", ["--compiler-only", "foo"], "unexpected argument 'foo'"),
            ("install-cross-tools.sh", ["--packaging", "foo"], "unexpected argument 'foo'"),
            ("install-cross-tools.sh", ["--compiler-only", "--packaging"],
             "--compiler-only and --packaging exclude each other"),
            ("install-other-cpus.sh", ["foo"], "unexpected argument 'foo'"),
            ("compare-packages.sh", ["first"], "missing argument"),
            ("compare-packages.sh", ["first", "second", "third"], "unexpected argument 'third'"),
            ("install-packages.sh", [], "missing argument"),
            ("make-packages.sh", ["build"], "unexpected argument 'build'"),
            ("static-checks.sh", ["build-fuzz"], "unexpected argument 'build-fuzz'"),
            ("unicode-ranges.py", ["first", "second"], "unexpected argument 'second'"),
            ("unicode-ranges.py", [TOOLS], f"no UnicodeData.txt in '{TOOLS}'"),
            ("winget-manifest.sh", ["a.msi", "https://example.org"], "missing argument"),
            ("winget-manifest.sh", ["stray", "extra", "more"], "no installer 'stray'"),
            ("winget-manifest.sh", [os.path.join(TOOLS, "options.sh"), "not a url", "folder"],
             "the release address 'not a url' is not https://"),
            ("winget-manifest.sh", [os.path.join(TOOLS, "options.sh"), "http://example.org",
                                    "folder"],
             "the release address 'http://example.org' is not https://"),
            ("wine-server.sh", [], "missing argument"),
            ("wine-server.sh", ["prefix"], "missing argument"),
            ("wine-server.sh", ["prefix", "start", "now"], "unexpected argument 'now'"),
            ("wine-server.sh", ["prefix", "restart"], "unknown action 'restart'"),
        ]
        cases = [(name, arguments, complaint, None) for name, arguments, complaint in cases]
        cases.append(("static-checks.sh", [], "CMAKE_BUILD_PARALLEL_LEVEL 'all' is not a count of "
                      "jobs", {"CMAKE_BUILD_PARALLEL_LEVEL": "all"}))
        for name, arguments, complaint, environment in cases:
            with self.subTest(script=name, arguments=arguments):
                result, called = self.run_script(name, *arguments, environment=environment)
                self.assertEqual(result.returncode, 2)
                # The usage line of the script's opening comment or docstring.
                with open(os.path.join(TOOLS, name)) as script:
                    usage = next(re.sub(r'^(# |""")?Usage: ', "usage: ", line.rstrip("\n"))
                                 for line in script if re.match(r'(# |""")?Usage: ', line))
                self.assertEqual(result.stderr.decode(), f"{name}: {complaint}; {usage}\n")
                self.assertEqual(called, "")

    def test_off_debian_only_the_missing_are_named(self):
        """A PATH with what the script itself uses, one command a package would bring, and no
        dpkg-query."""
        with tempfile.TemporaryDirectory() as bare:
            for command in ("bash", "sed", "basename", "dirname", "true"):
                os.symlink(shutil.which(command), os.path.join(bare, command))
            os.symlink(shutil.which("true"), os.path.join(bare, "present"))
            result, _ = self.run_script("install-packages.sh", "pkg-here:present",
                                        "pkg-gone:absent", path=bare)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"commands are missing: absent\n", result.stderr)
        self.assertIn(b"by hand: pkg-gone\n", result.stderr)
        self.assertNotIn(b"pkg-here", result.stderr)


def zip_of(text):
    """A zip that holds one member, `text`."""
    packed = io.BytesIO()
    with zipfile.ZipFile(packed, "w") as archive:
        archive.writestr("member", text)
    return packed.getvalue()


class ComparePackages(unittest.TestCase):
    def compare(self, first, second):
        """Makes the two folders with `first` and `second`, names to contents (bytes or text),
        and compares; the script must leave nothing in its temporary folder."""
        with tempfile.TemporaryDirectory() as folders:
            for side, files in (("first", first), ("second", second)):
                os.mkdir(os.path.join(folders, side))
                for name, contents in files.items():
                    with open(os.path.join(folders, side, name), "wb") as file:
                        file.write(contents if isinstance(contents, bytes) else contents.encode())
            scratch = os.path.join(folders, "tmp")
            os.mkdir(scratch)
            result = subprocess.run(["bash", os.path.join(TOOLS, "compare-packages.sh"),
                                     os.path.join(folders, "first"),
                                     os.path.join(folders, "second")],
                                    capture_output=True, text=True, timeout=60,
                                    env=dict(os.environ, TMPDIR=scratch))
            self.assertEqual(os.listdir(scratch), [], "left behind")
            return result

    def test_tells_the_same_apart_from_what_differs_or_is_missing(self):
        cases = [
            ("the same", {"a.zip": "1", "SHA256SUMS": "s"}, {"a.zip": "1", "SHA256SUMS": "s"}, 0,
             ["the same: SHA256SUMS", "the same: a.zip"]),
            ("a package that differs", {"a.zip": zip_of("1")}, {"a.zip": zip_of("2")}, 1,
             ["differs: a.zip"]),
            ("packages that differ and cannot be unpacked",
             {"a.zip": "1", "b.deb": "x"}, {"a.zip": "2", "b.deb": "y"}, 1,
             ["differs, cannot unpack: a.zip", "differs, cannot unpack: b.deb"]),
            ("one in the first only", {"a.zip": "1", "b.deb": "1"}, {"a.zip": "1"}, 1,
             ["the same: a.zip", "missing: b.deb, in "]),
            ("one in the second only", {"a.zip": "1"}, {"a.zip": "1", "c.tar.gz": "1"}, 1,
             ["the same: a.zip", "missing: c.tar.gz, in "]),
            ("an installer in the second only", {"a.zip": "1"}, {"a.zip": "1", "d.msi": "1"}, 1,
             ["the same: a.zip", "missing: d.msi, in "]),
        ]
        for name, first, second, status, lines in cases:
            with self.subTest(name):
                result = self.compare(first, second)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                said = [line for line in result.stdout.splitlines()
                        if line.startswith(("the same:", "differs", "missing:"))]
                self.assertEqual([line[:len(start)] for line, start in zip(said, lines)], lines)
                self.assertEqual(len(said), len(lines))

    def test_refuses_folders_without_packages(self):
        result = self.compare({"SHA256SUMS": ""}, {"SHA256SUMS": ""})
        self.assertEqual(result.returncode, 2)
        self.assertIn("no packages in", result.stderr)


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("apt-get"), "needs root and apt-get")
class AptLocks(unittest.TestCase):
    def test_install_waits_for_the_lists_lock_and_stops_where_apt_cannot(self):
        """Another apt holds the package lists' lock, which apt's own timeout does not cover:
        the script waits for it. Then apt cannot find the package, and the script says so and
        fails, rather than announcing that it installs nothing. apt reads lists of its own, from
        no source, through APT_CONFIG, so that nothing is fetched or installed."""
        with tempfile.TemporaryDirectory() as apt:
            lists = os.path.join(apt, "lists")
            os.makedirs(os.path.join(lists, "partial"))
            os.makedirs(os.path.join(apt, "sources.list.d"))
            open(os.path.join(apt, "sources.list"), "w").close()
            config = os.path.join(apt, "apt.conf")
            with open(config, "w") as settings:
                settings.write(f'Dir::State::Lists "{lists}";\n'
                               f'Dir::Etc::SourceList "{apt}/sources.list";\n'
                               f'Dir::Etc::SourceParts "{apt}/sources.list.d";\n'
                               f'Dir::Cache "{apt}/cache";\n')
            with open(os.path.join(lists, "lock"), "w") as lock:
                fcntl.lockf(lock, fcntl.LOCK_EX)
                script = subprocess.Popen(
                    ["bash", os.path.join(TOOLS, "install-packages.sh"), "cifre-no-such-package"],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    env=dict(os.environ, APT_CONFIG=config))
                time.sleep(3)
                self.assertIsNone(script.poll(), "the script did not wait for the lock")
                fcntl.lockf(lock, fcntl.LOCK_UN)
            output, errors = script.communicate(timeout=60)
        self.assertEqual(script.returncode, 1)
        self.assertIn(b"Waiting for another apt", output)
        self.assertNotIn(b"Installing:", output)
        self.assertIn(b"apt cannot install cifre-no-such-package:", errors)


if __name__ == "__main__":
    unittest.main(verbosity=2)
