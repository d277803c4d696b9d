#!/usr/bin/env python3
"""Builds the package with CPack, unpacks it and runs the program found in it.

Usage: package_test.py --cpack CPACK --build-dir DIR -- [COMMAND...]

COMMAND runs the unpacked program (Wine, for the Windows zip). The program must be stripped, and
the README and the licence packed with it; on Linux, the man page too.
"""

import argparse
import glob
import os
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

FIRST = b"Prima cifra dopo la virgola (-1=fine): "
NEXT = b"Altra cifra (-1=fine): "


def section_names(image):
    """The section names of an ELF64 or PE image."""
    if image.startswith(b"\x7fELF"):
        table, entry_size, count, names_index = struct.unpack_from("<40xQ10xHHH", image)
        headers = [struct.unpack_from("<IIQQQQ", image, table + entry_size * index)
                   for index in range(count)]
        names = headers[names_index][4]
        return [image[names + name:image.index(b"\0", names + name)].decode()
                for name, *_ in headers]
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    count, _, symbols, _, optional_size = struct.unpack_from("<2xHIIIH", image, pe + 4)
    if symbols:
        return [".symtab"]  # a COFF symbol table: not stripped
    table = pe + 24 + optional_size
    return [image[table + 40 * index:table + 40 * index + 8].rstrip(b"\0").decode()
            for index in range(count)]


def check_stripped(program):
    with open(program, "rb") as executable:
        names = section_names(executable.read())
    left = [name for name in names if name in (".symtab", ".strtab") or name.startswith(".debug")]
    if left:
        sys.exit(f"the packed program is not stripped: {left}")
    print("stripped: ok")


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
        expected = {"program": programs}
        for name in ("README.md", "LICENSE"):
            expected[name] = glob.glob(os.path.join(unpacked, "**", name), recursive=True)
        if not windows:
            expected["man page"] = glob.glob(os.path.join(unpacked, "*", "share", "man", "man1",
                                                          "cifre.1"))
        for what, found in expected.items():
            if len(found) != 1:
                sys.exit(f"expected one {what} in the package, found {found}")
            print(f"{what}:", os.path.relpath(found[0], unpacked))
        check_stripped(programs[0])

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
