#!/usr/bin/env python3
"""Builds the package with CPack, unpacks it and runs the program found in it.

Usage: package_test.py --cpack CPACK --build-dir DIR -- [COMMAND...]

COMMAND runs the unpacked program (Wine, for the Windows zip); the README must be packed too.
"""

import argparse
import glob
import os
import subprocess
import sys
import tarfile
import tempfile
import zipfile

FIRST = b"Prima cifra dopo la virgola (-1=fine): "
NEXT = b"Altra cifra (-1=fine): "


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("runner", nargs="*")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        packages = os.path.join(work, "packages")
        subprocess.run(
            [arguments.cpack, "-B", packages],
            cwd=arguments.build_dir, check=True, stdout=subprocess.DEVNULL,
        )
        archives = glob.glob(os.path.join(packages, "*.zip")) + glob.glob(
            os.path.join(packages, "*.tar.gz")
        )
        if len(archives) != 1:
            sys.exit(f"expected one package, found {archives}")
        archive = archives[0]
        print("package:", os.path.basename(archive))

        unpacked = os.path.join(work, "unpacked")
        if archive.endswith(".zip"):
            with zipfile.ZipFile(archive) as package:
                package.extractall(unpacked)
            windows = True
        else:
            with tarfile.open(archive) as package:
                package.extractall(unpacked)
            windows = False
        programs = glob.glob(os.path.join(unpacked, "*", "bin", "cifre.exe" if windows else "cifre"))
        readmes = glob.glob(os.path.join(unpacked, "**", "README.md"), recursive=True)
        if len(programs) != 1 or len(readmes) != 1:
            sys.exit(f"expected the program and the README, found {programs} and {readmes}")
        print("program:", os.path.relpath(programs[0], unpacked))
        print("README:", os.path.relpath(readmes[0], unpacked))

        result = subprocess.run(
            arguments.runner + [programs[0]], input=b"1 2 5 -1\n", capture_output=True, timeout=60
        )
        line_end = b"\r\n" if windows else b"\n"
        expected = FIRST + NEXT * 3 + b"3.125" + line_end
        if (result.stdout, result.stderr, result.returncode) != (expected, b"", 0):
            sys.exit(f"unexpected run: {result}")
        print("runs the dialogue: ok")


if __name__ == "__main__":
    main()
