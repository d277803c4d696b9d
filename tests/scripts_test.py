#!/usr/bin/env python3
"""The scripts in tools/ as a newcomer meets them: --help, wrong arguments, and what
install-packages.sh names where Debian's package tools are missing.

Usage: scripts_test.py TOOLS_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.abspath(sys.argv.pop(1))
SCRIPTS = sorted(name for name in os.listdir(TOOLS)
                 if name.endswith(".sh") and name != "options.sh")
# What would install or build anything: each stands in, and says that it was called.
WATCHED = ["apt-get", "sudo", "dpkg-query", "cmake", "lintian", "wineserver", "wineboot",
           "clang-format", "clang-tidy", "cppcheck"]


class Scripts(unittest.TestCase):
    def run_script(self, name, *arguments, path=None):
        with tempfile.TemporaryDirectory() as stand_ins:
            calls = os.path.join(stand_ins, "calls")
            for command in WATCHED:
                stand_in = os.path.join(stand_ins, command)
                with open(stand_in, "w") as script:
                    script.write(f"#!/bin/sh\necho {command} >> {calls}\n")
                os.chmod(stand_in, 0o755)
            environment = dict(os.environ, PATH=path or stand_ins + os.pathsep + os.environ["PATH"])
            result = subprocess.run(["bash", os.path.join(TOOLS, name), *arguments],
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
            ("install-other-cpus.sh", ["foo"], "unexpected argument 'foo'"),
            ("compare-packages.sh", ["first"], "missing argument"),
            ("compare-packages.sh", ["first", "second", "third"], "unexpected argument 'third'"),
            ("install-packages.sh", [], "missing argument"),
            ("make-packages.sh", ["build"], "unexpected argument 'build'"),
            ("static-checks.sh", ["build-fuzz"], "unexpected argument 'build-fuzz'"),
            ("wine-server.sh", [], "missing argument"),
            ("wine-server.sh", ["prefix"], "missing argument"),
            ("wine-server.sh", ["prefix", "start", "now"], "unexpected argument 'now'"),
            ("wine-server.sh", ["prefix", "restart"], "unknown action 'restart'"),
        ]
        for name, arguments, complaint in cases:
            with self.subTest(script=name, arguments=arguments):
                result, called = self.run_script(name, *arguments)
                self.assertEqual(result.returncode, 2)
                usage = subprocess.run(["sed", "-n", "s/^# Usage: /usage: /p",
                                        os.path.join(TOOLS, name)], capture_output=True,
                                       text=True, check=True).stdout.splitlines()[0]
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
