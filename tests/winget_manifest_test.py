#!/usr/bin/env python3
"""Checks a winget manifest that tools/winget-manifest.sh wrote against the installer it is for.

Usage: winget_manifest_test.py FOLDER INSTALLER RELEASE_URL

The four files (version, installer, Italian default locale, English locale) are read as YAML.
They name one package and CHANGELOG.md's top release; the installer file gives the installer's
address in RELEASE_URL, its SHA256 (taken here) and its product code (read from it with
msiinfo), an msi installed for the user alone on x64; the locales give its publisher.
"""

import hashlib
import os
import subprocess
import sys

import yaml

from release import top_release

IDENTIFIER = "cifre.cifre"
FILES = {
    f"{IDENTIFIER}.yaml": "version",
    f"{IDENTIFIER}.installer.yaml": "installer",
    f"{IDENTIFIER}.locale.it-IT.yaml": "defaultLocale",
    f"{IDENTIFIER}.locale.en-US.yaml": "locale",
}


def installer_properties(installer):
    lines = subprocess.run(["msiinfo", "export", installer, "Property"], capture_output=True,
                           text=True, check=True).stdout.splitlines()
    return dict(line.split("\t", 1) for line in lines[3:] if line)


def check_manifest(folder, installer, release_url):
    """Exits with the first field that disagrees with the installer."""
    def expect(found, expected, what):
        if found != expected:
            sys.exit(f"FAILED: the manifest's {what} is {found!r}, not {expected!r}")

    expect(sorted(os.listdir(folder)), sorted(FILES), "files")
    manifests = {}
    for name, kind in FILES.items():
        with open(os.path.join(folder, name), encoding="utf-8") as text:
            manifests[kind] = yaml.safe_load(text)
    properties = installer_properties(installer)
    version = top_release()[0]
    expect(properties["ProductVersion"], version, "installer's version")
    for kind, manifest in manifests.items():
        expect(manifest["ManifestType"], kind, "type")
        expect(manifest["ManifestVersion"], manifests["version"]["ManifestVersion"],
               f"{kind} schema")
        expect(manifest["PackageIdentifier"], IDENTIFIER, f"{kind} package")
        expect(str(manifest["PackageVersion"]), version, f"{kind} version")
    expect(manifests["version"]["DefaultLocale"], "it-IT", "default locale")
    for kind, language in (("defaultLocale", "it-IT"), ("locale", "en-US")):
        expect(manifests[kind]["PackageLocale"], language, f"{kind} language")
        expect(manifests[kind]["Publisher"], properties["Manufacturer"], f"{kind} publisher")
        if not manifests[kind]["Description"]:
            sys.exit(f"FAILED: the {language} manifest has no description")
    # Schema 1.12.0 defines Moniker for the default locale alone.
    expect(manifests["defaultLocale"].get("Moniker"), "cifre", "default locale's moniker")
    expect("Moniker" in manifests["locale"], False, "a moniker in the en-US locale")
    installer_manifest = manifests["installer"]
    expect(installer_manifest["InstallerType"], "msi", "installer type")
    expect(installer_manifest["Scope"], "user", "scope")
    entries = installer_manifest["Installers"]
    expect(len(entries), 1, "number of installers")
    with open(installer, "rb") as package:
        sha256 = hashlib.sha256(package.read()).hexdigest().upper()
    expect(entries[0]["Architecture"], "x64", "architecture")
    expect(entries[0]["InstallerSha256"], sha256, "SHA256")
    expect(entries[0]["ProductCode"], properties["ProductCode"], "product code")
    expect(entries[0]["InstallerUrl"],
           f"{release_url.rstrip('/')}/{os.path.basename(installer)}", "address")
    print(f"the winget manifest agrees with {os.path.basename(installer)}: version {version}, "
          f"SHA256 {sha256[:12]}..., product code {properties['ProductCode']}, msi, user: ok")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    check_manifest(*sys.argv[1:])
