#!/usr/bin/env python3
"""Builds the packages with CPack, unpacks them and runs the program found in each.

Usage: package_test.py --cpack CPACK --build-dir DIR -- [COMMAND...]

COMMAND runs the unpacked program (Wine, for the Windows zip). In each package the program must
be stripped. The Linux tarball and Debian package hold the compressed manual pages, English and
Italian, with the prompts whole at 80 and 100 columns; the users' read-me, which names the glibc
that the program needs; the changelog; and the licence as Debian's copyright file; the Debian
package alone, the Debian changelog and lintian's overrides. The Debian package has the fields
that Debian asks for. The packages' names, the manual pages, the Debian package's version and its
changelog are for CHANGELOG.md's top release. `cmake --install` installs what the tarball
holds, without Debian's changelog. The Windows zip holds cifre.exe at its top, beside the
Italian LEGGIMI.txt, LICENSE.txt and CHANGELOG.txt, all in UTF-8 with a byte-order mark and CR
LF line ends, and nothing that points to a manual page.
"""

import argparse
import datetime
import glob
import gzip
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

from pe_image import PeImage
from release import top_release
from user_texts import FIRST, NEXT


def section_names(image):
    """The section names of an ELF64 or PE image."""
    if image.startswith(b"\x7fELF"):
        table, entry_size, count, names_index = struct.unpack_from("<40xQ10xHHH", image)
        headers = [struct.unpack_from("<IIQQQQ", image, table + entry_size * index)
                   for index in range(count)]
        names = headers[names_index][4]
        return [image[names + name:image.index(b"\0", names + name)].decode()
                for name, *_ in headers]
    pe = PeImage(image)
    return [".symtab"] * pe.has_symbols + [name for name, *_ in pe.sections]


def check_stripped(program):
    with open(program, "rb") as executable:
        names = section_names(executable.read())
    left = [name for name in names if name in (".symtab", ".strtab") or name.startswith(".debug")]
    if left:
        sys.exit(f"the packed program is not stripped: {left}")
    print("stripped: ok")


def find_one(unpacked, pattern):
    found = glob.glob(os.path.join(unpacked, pattern), recursive=True)
    if len(found) != 1:
        sys.exit(f"expected one {pattern} in the package, found {found}")
    print(f"{pattern}: {os.path.relpath(found[0], unpacked)}")
    return found[0]


def check_program(runner, program, line_end):
    """The packed program is stripped and runs the dialogue."""
    check_stripped(program)
    result = subprocess.run(runner + [program], input=b"1 2 5 -1\n", capture_output=True,
                            timeout=60)
    expected = FIRST + NEXT * 3 + b"3.125" + line_end
    if (result.stdout, result.stderr, result.returncode) != (expected, b"", 0):
        sys.exit(f"unexpected run: {result}")
    print("runs the dialogue: ok")


def check_prompts_on_the_page(page):
    """The prompts as `man` shows them, 80 and 100 columns wide: each whole on a line of its
    own, its spaces not stretched, its minus a plain one; and wherever a prompt starts, in the
    example too, the whole prompt on that line."""
    for width in ("80", "100"):
        shown = subprocess.run(["man", "-l", page], capture_output=True, check=True,
                               env=dict(os.environ, MANWIDTH=width, LC_ALL="C.UTF-8")).stdout
        lines = [line.strip() for line in shown.splitlines()]
        for prompt in (FIRST, NEXT):
            if prompt.strip() not in lines:
                sys.exit(f"{page} at {width} columns does not show {prompt!r} whole")
            start = b" ".join(prompt.split()[:2])
            for line in lines:
                for found in re.finditer(re.escape(start), line):
                    if not line[found.start():].startswith(prompt.strip()):
                        sys.exit(f"{page} at {width} columns breaks {prompt!r}: {line!r}")
    print(f"{page}: the prompts whole at 80 and 100 columns: ok")


def check_linux_files(unpacked, prefix, debian):
    """The program and documents, below `prefix` in `unpacked`, and Debian's changelog where
    the package is `debian`'s and nowhere else; returns the program."""
    program = find_one(unpacked, f"{prefix}/bin/cifre")
    version, date = top_release()
    for language in ("", "it/"):
        page = find_one(unpacked, f"{prefix}/share/man/{language}man1/cifre.1.gz")
        with gzip.open(page) as text:
            heading = text.readline()
        if not heading.startswith(f'.TH CIFRE 1 {date} "cifre {version}" '.encode()):
            sys.exit(f"{page} is not for the release {version} of {date}: {heading!r}")
        check_prompts_on_the_page(page)
    documents = {name: find_one(unpacked, f"{prefix}/share/doc/cifre/{name}")
                 for name in ("README", "changelog.gz", "copyright")}
    debian_only = glob.glob(os.path.join(unpacked, f"{prefix}/share/doc/cifre/changelog.Debian.gz"))
    debian_only += glob.glob(os.path.join(unpacked, f"{prefix}/share/lintian/overrides/cifre"))
    if not debian:
        if debian_only:
            sys.exit(f"the Debian package's own files are outside it: {debian_only}")
        print(f"the manual pages are for {version} of {date}, and no Debian changelog: ok")
    else:
        with gzip.open(find_one(unpacked, f"{prefix}/share/doc/cifre/changelog.Debian.gz"), "rt",
                       encoding="utf-8") as text:
            entry = text.read()
        day = datetime.date.fromisoformat(date).strftime("%a, %d %b %Y")
        if not entry.startswith(f"cifre ({version}-1) ") or f">  {day} " not in entry:
            sys.exit(f"the Debian changelog is not for the release {version} of {date}:\n{entry}")
        print(f"the manual pages and the Debian changelog are for {version} of {date}: ok")
        find_one(unpacked, f"{prefix}/share/lintian/overrides/cifre")
    with open(documents["copyright"], encoding="utf-8") as text:
        if "License: MIT" not in text.read():
            sys.exit("the copyright file does not give the licence")
    check_glibc_named(program, documents["README"])
    return program


def check_glibc_named(program, readme):
    """The read-me names a glibc at least as new as the newest symbol version that the program
    takes from it."""
    with open(readme, encoding="utf-8") as text:
        named = re.search(r"glibc\) (\d+)\.(\d+) or later", text.read())
    if not named:
        sys.exit(f"{readme} does not say which glibc the program needs")
    symbols = subprocess.run(["objdump", "-T", program], capture_output=True, text=True,
                             check=True).stdout
    needed = max(tuple(int(part) for part in version.split("."))
                 for version in re.findall(r"GLIBC_(\d+\.\d+)", symbols))
    if needed > (int(named.group(1)), int(named.group(2))):
        sys.exit(f"the program needs glibc {needed}, newer than {readme} says")
    print(f"needs glibc {needed[0]}.{needed[1]}, as the read-me allows: ok")


def check_tarball(archive, work, runner):
    unpacked = os.path.join(work, "tarball")
    with tarfile.open(archive) as package:
        package.extractall(unpacked)
    check_program(runner, check_linux_files(unpacked, "*", debian=False), b"\n")


def check_debian_package(archive, work, runner):
    fields = {}
    for field in ("Package", "Version", "Architecture", "Section", "Priority", "Maintainer",
                  "Depends", "Description"):
        fields[field] = subprocess.run(["dpkg-deb", "--field", archive, field], check=True,
                                       capture_output=True, text=True).stdout.strip()
        print(f"{field}: {fields[field].splitlines()[0] if fields[field] else '(missing)'}")
    if not all(fields.values()):
        sys.exit(f"fields missing from the Debian package: {fields}")
    if fields["Version"] != top_release()[0] + "-1":
        sys.exit(f"the Debian package's version is {fields['Version']}, not CHANGELOG.md's")
    if fields["Package"] != "cifre" or fields["Section"] != "utils" or \
            fields["Priority"] != "optional" or "libc6" not in fields["Depends"] or \
            len(fields["Description"].splitlines()) < 2:
        sys.exit(f"unexpected fields in the Debian package: {fields}")
    unpacked = os.path.join(work, "debian")
    subprocess.run(["dpkg-deb", "--extract", archive, unpacked], check=True)
    check_program(runner, check_linux_files(unpacked, "usr", debian=True), b"\n")


def check_zip(archive, work, runner):
    unpacked = os.path.join(work, "zip")
    with zipfile.ZipFile(archive) as package:
        package.extractall(unpacked)
    program = find_one(unpacked, "*/cifre.exe")
    folder = os.path.basename(os.path.dirname(program))
    if folder + ".zip" != os.path.basename(archive):
        sys.exit(f"the zip's folder, {folder}, is not named as the zip is")
    # Notepad takes the mark for UTF-8 on every Windows since 7; the accents are letters.
    for name in ("LEGGIMI.txt", "LICENSE.txt", "CHANGELOG.txt"):
        with open(find_one(unpacked, f"*/{name}"), "rb") as text:
            contents = text.read()
        if not contents.startswith(b"\xef\xbb\xbf"):
            sys.exit(f"{name} has no byte-order mark")
        contents.decode("utf-8")
        lines = contents.split(b"\n")
        if lines[-1] != b"" or not all(line.endswith(b"\r") for line in lines[:-1]):
            sys.exit(f"{name} does not end every line with CR LF")
        if name == "LEGGIMI.txt" and "è".encode() not in contents:
            sys.exit("LEGGIMI.txt lost its accented letters")
    for path in glob.glob(os.path.join(unpacked, "**", "*"), recursive=True):
        if os.path.isfile(path) and path != program:
            with open(path, "rb") as text:
                if re.search(rb"\bman\b|cifre\.1", text.read()):
                    sys.exit(f"{path} points to a manual page, which the zip does not hold")
    check_program(runner, program, b"\r\n")


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("runner", nargs="*")
    arguments = parser.parse_args()

    checks = {".zip": check_zip, ".tar.gz": check_tarball, ".deb": check_debian_package}
    with tempfile.TemporaryDirectory() as work:
        packages = os.path.join(work, "packages")
        subprocess.run([arguments.cpack, "-B", packages], cwd=arguments.build_dir, check=True,
                       stdout=subprocess.DEVNULL)
        made = sorted(name for name in os.listdir(packages)
                      if any(name.endswith(ending) for ending in checks))
        expected = 1 if made and made[0].endswith(".zip") else 2
        if len(made) != expected:
            sys.exit(f"expected a zip, or a tarball and a Debian package, found {made}")
        if any(name.endswith(".deb") for name in made):
            installed = os.path.join(work, "installed")
            cmake = os.path.join(os.path.dirname(arguments.cpack), "cmake")
            subprocess.run([cmake, "--install", arguments.build_dir, "--prefix", installed],
                           check=True, stdout=subprocess.DEVNULL)
            print("cmake --install:", end=" ")
            check_linux_files(installed, ".", debian=False)
        version = top_release()[0]
        for name in made:
            print("package:", name)
            # The archives by system and processor, the Debian package as Debian names it.
            if not re.fullmatch(rf"cifre-{re.escape(version)}-(linux|windows)-[a-z0-9_]+"
                                rf"\.(tar\.gz|zip)|cifre_{re.escape(version)}-1_[a-z0-9]+\.deb",
                                name):
                sys.exit(f"{name} is not named for the release {version} as the others are")
            ending = next(ending for ending in checks if name.endswith(ending))
            checks[ending](os.path.join(packages, name), work, arguments.runner)


if __name__ == "__main__":
    main()
