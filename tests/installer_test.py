#!/usr/bin/env python3
"""Makes the Windows installer with CPack, reads its tables, and installs, upgrades and removes
it with Wine's msiexec in a Wine prefix of its own.

Usage: installer_test.py --cmake CMAKE --cpack CPACK --build-dir DIR --publisher TEXT --icon ICO
                         --wine-server SCRIPT --winget-manifest SCRIPT -- WINE

The installer is for x64, in Italian, for the user alone (no elevation, no ALLUSERS), with no
custom action, and refuses an earlier version with an Italian message. Installed, it holds the
zip's files, byte for byte, in %LOCALAPPDATA%\\Programs\\cifre, where the program runs as the
zip's copy does; the Start menu's `cifre` points at it, and Windows' uninstall entry gives the
name, version and publisher, the install location and the icon. Installing the same package
again, then one of the same version rebuilt with one file changed, then a later version, leaves
one copy each time, the last one installed; an earlier version is refused; removing it leaves
no file, folder or shortcut that names cifre, and nothing in the registry that holds its name
or codes. The winget manifest written for it agrees with it.
"""

import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

from release import top_release
from winget_manifest_test import check_manifest

# Windows Installer's own status, which Wine hands Linux modulo 256.
ERROR_INSTALL_FAILURE = 1603
UNINSTALL_KEYS = (r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                  r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall")


def fail(message):
    sys.exit(f"FAILED: {message}")


def check(condition, message):
    if not condition:
        fail(message)
    print(f"{message}: ok")


def table(installer, name):
    """The rows of one of the installer's tables, as dictionaries by column."""
    lines = subprocess.run(["msiinfo", "export", installer, name], capture_output=True,
                           text=True, check=True).stdout.splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, row.split("\t"))) for row in lines[3:] if row]


def summary(installer):
    text = subprocess.run(["msiinfo", "suminfo", installer], capture_output=True, text=True,
                          check=True).stdout
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def check_tables(installer, later, version, publisher):
    information = summary(installer)
    properties = {row["Property"]: row["Value"] for row in table(installer, "Property")}
    check(information["Template"] == "x64;1040" and properties["ProductLanguage"] == "1040",
          f"x64, in Italian (template {information['Template']})")
    word_count = int(information["Source"].split()[0])
    check(word_count & 8 and "ALLUSERS" not in properties,
          "for the user alone: no elevation asked, no ALLUSERS")
    check([(row["Type"], row["Source"], row["Target"]) for row in table(installer, "CustomAction")]
          == [("51", "ARPINSTALLLOCATION", "[INSTALLDIR]")],
          "no custom action but one that sets the install location (type 51)")
    icons = [row["Name"] for row in table(installer, "Icon")]
    check(icons == ["cifre.ico"] and properties["ARPPRODUCTICON"] == "cifre.ico" and
          [row["Icon_"] for row in table(installer, "Shortcut")] == ["cifre.ico"],
          "the icon, for the uninstall entry and the shortcut")
    check(properties["ProductName"] == "cifre" and properties["ProductVersion"] == version and
          properties["Manufacturer"] == publisher, f"cifre {version}, by {publisher}")
    later_properties = {row["Property"]: row["Value"] for row in table(later, "Property")}
    check(later_properties["UpgradeCode"] == properties["UpgradeCode"] and
          later_properties["ProductCode"] != properties["ProductCode"],
          "a later version: the same upgrade code, another product code")
    conditions = table(installer, "LaunchCondition")
    check(any("più recente" in row["Description"] for row in conditions),
          "an earlier version is refused in Italian")
    # msiinfo gives the string pool's code page as the table's one row.
    code_page = subprocess.run(["msiinfo", "export", installer, "_ForceCodepage"],
                               capture_output=True, text=True, check=True).stdout.split()
    with open(installer, "rb") as package:
        stored = package.read()
    check(code_page[0] == "1252" and "più recente".encode("cp1252") in stored,
          "its texts stored in Windows-1252, which it records")
    return properties["ProductCode"], later_properties["ProductCode"], properties["UpgradeCode"]


def packed(code):
    """A code as Windows Installer's registry keys name it: each group's hex digits reversed,
    the last two groups byte by byte."""
    digits = code.strip("{}").replace("-", "")
    groups = [digits[0:8], digits[8:12], digits[12:16]] + [digits[start:start + 2]
                                                           for start in range(16, 32, 2)]
    return "".join(group[::-1] for group in groups)


def registry_marks(product_codes, upgrade_code):
    """What names cifre in the registry: its name, its product codes whole (the uninstall entry)
    and packed, and its upgrade code packed."""
    marks = ["cifre", packed(upgrade_code)]
    for code in product_codes:
        marks += [code.strip("{}"), packed(code)]
    return [mark.lower() for mark in marks]


def shortcut_target(path, ansi_code_page):
    """The target and the working folder of a Windows shortcut (.lnk), whose target path is
    written in the system's ANSI code page."""
    with open(path, "rb") as shortcut:
        data = shortcut.read()
    flags, = struct.unpack_from("<I", data, 0x14)
    position = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        position += 2 + struct.unpack_from("<H", data, position)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, _, _, _, base_path = struct.unpack_from("<5I", data, position)
        target = data[position + base_path:data.index(b"\0", position + base_path)].decode(
            ansi_code_page)
        position += size
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative path"), (0x10, "working folder")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, position)
            unit = 2 if flags & 0x80 else 1  # IsUnicode
            text = data[position + 2:position + 2 + count * unit]
            strings[name] = text.decode("utf-16-le" if unit == 2 else "latin-1").rstrip("\0")
            position += 2 + count * unit
    return target, strings.get("working folder")


class Prefix:
    """A Wine prefix of the test's own, whose menus stay out of the machine's."""

    def __init__(self, folder, wine, wine_server):
        self.folder = folder
        self.wine = wine
        self.wine_server = wine_server
        self.environment = dict(os.environ, WINEPREFIX=folder, WINEDEBUG="-all",
                                WINEDLLOVERRIDES="winemenubuilder.exe=d")

    def start(self):
        subprocess.run([self.wine_server, self.folder, "start"], env=self.environment,
                       check=True)

    def stop(self):
        """Stops the server, which writes the registry to its files."""
        subprocess.run([self.wine_server, self.folder, "stop"], env=self.environment,
                       check=True)

    def run(self, *arguments, **options):
        return subprocess.run([self.wine, *arguments], env=self.environment,
                              capture_output=True, timeout=300, **options)

    def msiexec(self, *arguments):
        return self.run("msiexec", *arguments, "/qn").returncode

    def user_folder(self):
        users = [name for name in os.listdir(os.path.join(self.folder, "drive_c", "users"))
                 if name != "Public"]
        return os.path.join(self.folder, "drive_c", "users", users[0])

    def to_windows(self, path):
        return "C:\\" + os.path.relpath(path, self.drive()).replace("/", "\\")

    def drive(self):
        return os.path.join(self.folder, "drive_c")

    def read(self, windows_path):
        """The contents of a file on the prefix's drive C:, by its Windows path."""
        if not windows_path.lower().startswith("c:\\"):
            return None
        with open(os.path.join(self.drive(), *windows_path[3:].split("\\")), "rb") as file:
            return file.read()

    def named_cifre(self):
        """Every file and folder on the prefix's drive whose path there holds cifre."""
        return [path for path in glob.glob(os.path.join(self.drive(), "**"), recursive=True)
                if "cifre" in os.path.relpath(path, self.drive()).lower()]

    def registry_marks_found(self, marks):
        """The marks that the registry holds, each with the first line that holds it."""
        self.stop()
        found = {}
        for hive in ("system.reg", "user.reg", "userdef.reg"):
            with open(os.path.join(self.folder, hive), encoding="utf-8",
                      errors="replace") as text:
                for line in text:
                    for mark in marks:
                        if mark in line.lower():
                            found.setdefault(mark, line.strip())
        return found

    def ansi_code_page(self):
        """The code page of the system's ANSI text, as Python names it (cp1252)."""
        listing = self.run("reg", "query", r"HKLM\System\CurrentControlSet\Control\Nls\CodePage",
                           "/v", "ACP").stdout.decode(errors="replace")
        return "cp" + re.search(r"ACP +REG_\w+ +(\d+)", listing).group(1)

    def product_icon(self, product_code):
        """Where Windows Installer keeps a product's icon, which Settings, Apps shows."""
        key = rf"HKCU\Software\Microsoft\Installer\Products\{packed(product_code)}"
        listing = self.run("reg", "query", key, "/v", "ProductIcon").stdout.decode(errors="replace")
        found = re.search(r"ProductIcon +REG_\w+ +(.*?)\r?$", listing, re.MULTILINE)
        return found.group(1) if found else None

    def uninstall_entries(self):
        """Windows' uninstall entries named cifre, by product code: their values."""
        entries = {}
        for key in UNINSTALL_KEYS:
            listing = self.run("reg", "query", key, "/s").stdout.decode(errors="replace")
            for block in re.split(r"\r?\n(?=HKEY_)", listing):
                code = re.search(r"\\(\{[0-9A-F-]+\})\r?\n", block)
                values = dict(re.findall(r"^ +(\w+) +REG_\w+ +(.*?)\r?$", block, re.MULTILINE))
                if code and values.get("DisplayName") == "cifre":
                    entries[code.group(1)] = values
        return entries


def check_installed(prefix, unpacked_zip, version, product_code, publisher, icon):
    """One copy of the version installed, with the zip's files, its shortcut and its entry;
    returns the installed program."""
    folder = os.path.join(prefix.user_folder(), "AppData", "Local", "Programs", "cifre")
    members = sorted(os.listdir(unpacked_zip))
    check(sorted(os.listdir(folder)) == members,
          f"installed in {prefix.to_windows(folder)}: the package's {', '.join(members)}")
    for member in members:
        with open(os.path.join(folder, member), "rb") as installed, \
                open(os.path.join(unpacked_zip, member), "rb") as zipped:
            if installed.read() != zipped.read():
                fail(f"the installed {member} is not the zip's")
    programs = [path for path in prefix.named_cifre() if path.lower().endswith("cifre.exe")]
    check(len(programs) == 1, "one copy of the program in the prefix")
    shortcuts = glob.glob(os.path.join(prefix.user_folder(), "AppData", "Roaming", "Microsoft",
                                       "Windows", "Start Menu", "Programs", "cifre.lnk"))
    check(len(shortcuts) == 1, "the Start menu holds cifre")
    target, working_folder = shortcut_target(shortcuts[0], prefix.ansi_code_page())
    program = os.path.join(folder, "cifre.exe")
    check(target.lower() == prefix.to_windows(program).lower() and
          working_folder.rstrip("\\").lower() == prefix.to_windows(folder).lower(),
          f"the shortcut starts {target} in {working_folder}")
    entries = prefix.uninstall_entries()
    check(list(entries) == [product_code] and entries[product_code]["DisplayVersion"] == version
          and entries[product_code]["Publisher"] == publisher,
          f"one uninstall entry, {product_code}, for {version} by {publisher}")
    entry = entries[product_code]
    check(entry.get("InstallLocation", "").rstrip("\\").lower() ==
          prefix.to_windows(folder).lower(),
          f"its install location: {entry.get('InstallLocation')}")
    # Windows also copies the path into the entry's DisplayIcon, which Wine 8 leaves out.
    shown_icon = prefix.product_icon(product_code)
    with open(icon, "rb") as built:
        check(shown_icon and prefix.read(shown_icon) == built.read(), f"its icon: {shown_icon}")
    return program


def rebuilt_with_a_file_changed(cmake, build_dir, unpacked_zip, work):
    """The installer of the same version, made by the same script from the zip's files with a line
    added to LEGGIMI.txt; and those files."""
    staged = os.path.join(work, "rebuilt-files")
    shutil.copytree(unpacked_zip, staged)
    with open(os.path.join(staged, "LEGGIMI.txt"), "ab") as readme:
        readme.write("Una riga in più.\r\n".encode())
    made = os.path.join(work, "rebuilt")
    os.mkdir(made)
    script = os.path.join(work, "rebuild.cmake")
    with open(script, "w", encoding="utf-8") as text:
        text.write(f'include("{build_dir}/CPackConfig.cmake")\n'
                   f'set(CPACK_TEMPORARY_DIRECTORY "{staged}")\n'
                   f'set(CPACK_TOPLEVEL_DIRECTORY "{made}")\n'
                   'include("${CPACK_EXTERNAL_PACKAGE_SCRIPT}")\n')
    subprocess.run([cmake, "-P", script], check=True, stdout=subprocess.DEVNULL)
    return glob.glob(os.path.join(made, "*.msi"))[0], staged


def check_runs_as_the_zip_does(prefix, installed, zipped):
    inputs = {
        "a UTF-8 file": "\ufeff1 4 1 5 -1\r\n".encode(),
        "a UTF-16 file": b"\xff\xfe" + "1 4 è 1 5 -1\r\n".encode("utf-16-le"),
        "a refused word": b"3 abc 1 -1\n",
    }
    with tempfile.TemporaryDirectory() as work:
        for name, text in inputs.items():
            path = os.path.join(work, "input.txt")
            with open(path, "wb") as file:
                file.write(text)
            results = []
            for program in (installed, zipped):
                with open(path, "rb") as file:
                    result = prefix.run(program, stdin=file)
                results.append((result.stdout, result.stderr, result.returncode))
            check(results[0] == results[1] and results[0][0].endswith(b"\r\n"),
                  f"with {name}, the installed program does as the zip's: "
                  f"{results[0][0].split()[-1].decode()}, status {results[0][2]}")


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--publisher", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--wine-server", required=True)
    parser.add_argument("--winget-manifest", required=True)
    parser.add_argument("wine")
    arguments = parser.parse_args()

    version = top_release()[0]
    major, minor, patch = (int(part) for part in version.split("."))
    later_version = f"{major}.{minor}.{patch + 1}"
    with tempfile.TemporaryDirectory() as work:
        packages = os.path.join(work, "packages")
        for generators, release in (("ZIP;External", version), ("External", later_version)):
            subprocess.run([arguments.cpack, "-G", generators, "-R", release, "-B", packages],
                           cwd=arguments.build_dir, check=True, stdout=subprocess.DEVNULL)
        installer, later = (os.path.join(packages, f"cifre-{release}-windows-x86_64.msi")
                            for release in (version, later_version))
        product_code, later_code, upgrade_code = check_tables(installer, later, version,
                                                              arguments.publisher)
        release_url = f"https://example.org/cifre/{version}"
        manifest = os.path.join(work, "winget")
        subprocess.run([arguments.winget_manifest, installer, release_url, manifest], check=True)
        check_manifest(manifest, installer, release_url)
        unpacked_zip = os.path.join(work, "zip")
        with zipfile.ZipFile(glob.glob(os.path.join(packages, "*.zip"))[0]) as package:
            package.extractall(unpacked_zip)
        unpacked_zip = glob.glob(os.path.join(unpacked_zip, "*"))[0]
        rebuilt, rebuilt_files = rebuilt_with_a_file_changed(arguments.cmake, arguments.build_dir,
                                                             unpacked_zip, work)
        rebuilt_code = {row["Property"]: row["Value"]
                        for row in table(rebuilt, "Property")}["ProductCode"]
        check(rebuilt_code not in (product_code, later_code),
              "a package of the same version with a file changed: another product code")

        prefix = Prefix(os.path.join(work, "wine-prefix"), arguments.wine,
                        arguments.wine_server)
        prefix.start()
        user_programs = os.path.join(prefix.user_folder(), "AppData", "Local", "Programs")
        made_user_programs = not os.path.exists(user_programs)
        try:
            check(prefix.msiexec("/i", installer) == 0, f"msiexec /i installs {version}")
            program = check_installed(prefix, unpacked_zip, version, product_code,
                                      arguments.publisher, arguments.icon)
            check_runs_as_the_zip_does(prefix, program, os.path.join(unpacked_zip, "cifre.exe"))
            marks = registry_marks([product_code], upgrade_code)
            check(len(prefix.registry_marks_found(marks)) == len(marks),
                  "while it is installed, the registry holds its name and codes, whole and packed")

            check(prefix.msiexec("/i", installer) == 0, f"msiexec /i installs {version} again")
            check_installed(prefix, unpacked_zip, version, product_code, arguments.publisher,
                            arguments.icon)
            check(prefix.msiexec("/i", rebuilt) == 0,
                  f"msiexec /i installs {version} rebuilt with a file changed over it")
            check_installed(prefix, rebuilt_files, version, rebuilt_code, arguments.publisher,
                            arguments.icon)
            check(prefix.msiexec("/i", later) == 0, f"msiexec /i upgrades to {later_version}")
            check_installed(prefix, unpacked_zip, later_version, later_code,
                            arguments.publisher, arguments.icon)
            check(prefix.msiexec("/i", installer) == ERROR_INSTALL_FAILURE % 256,
                  f"msiexec /i refuses {version} over {later_version}")
            check_installed(prefix, unpacked_zip, later_version, later_code,
                            arguments.publisher, arguments.icon)

            check(prefix.msiexec("/x", later) == 0, f"msiexec /x removes {later_version}")
            left = prefix.named_cifre()
            check(not left, f"no file or folder named cifre is left{left or ''}")
            if made_user_programs:
                check(not os.path.exists(user_programs),
                      "the Programs folder that the install made is gone")
            left = prefix.registry_marks_found(
                registry_marks([product_code, rebuilt_code, later_code], upgrade_code))
            check(not left, f"no registry key or value holds its name or codes{left or ''}")
        finally:
            prefix.stop()


if __name__ == "__main__":
    main()
