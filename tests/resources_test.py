#!/usr/bin/env python3
"""Reads the version information, the application manifest and the icon back from a Windows
executable; the version must be CHANGELOG.md's top release, and the icon in the sizes that
Windows shows (16, 32 and 48 pixels, and 256 for large views).

Usage: resources_test.py --description TEXT --publisher TEXT --copyright TEXT EXECUTABLE
"""

import argparse
import struct
import sys
import xml.etree.ElementTree as ElementTree

from pe_image import PeImage
from release import top_release

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24
ICON_SIZES = [16, 32, 48, 256]

# Windows 7, 8, 8.1, and 10 with 11, which shares its entry.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}


def resources(image):
    """The first resource of each type in a PE32+ image, by type number."""
    try:
        pe = PeImage(image)
        resource_address = pe.directory_address(PeImage.RESOURCE_DIRECTORY)
        if resource_address == 0:
            sys.exit("no resources")
        root = pe.offset_of(resource_address)
    except ValueError as error:
        sys.exit(str(error))

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", image, root + directory)
        for index in range(named + numbered):
            yield struct.unpack_from("<II", image, root + directory + 16 + 8 * index)

    def first_leaf(value):
        while value & 0x80000000:
            value = next(entries(value & 0x7FFFFFFF))[1]
        data_address, size = struct.unpack_from("<II", image, root + value)
        return image[pe.offset_of(data_address):pe.offset_of(data_address) + size]

    return {type_id: first_leaf(value) for type_id, value in entries(0)}


def version_strings(block):
    """The StringFileInfo strings and the fixed file version of a VS_VERSIONINFO block."""
    strings = {}
    fixed = None

    def walk(start):
        length, value_length, kind = struct.unpack_from("<HHH", block, start)
        key_end = start + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[start + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        if kind == 1:  # text, counted in UTF-16 units
            text = block[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
            strings[key] = text
            value_bytes = 2 * value_length
        else:
            if key == "VS_VERSION_INFO":
                nonlocal fixed
                signature, _, file_ms, file_ls = struct.unpack_from("<IIII", block, value)
                if signature != 0xFEEF04BD:
                    sys.exit("bad fixed file information")
                fixed = (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF)
            value_bytes = value_length
        child = (value + value_bytes + 3) & ~3
        while child < start + length:
            child = (child + walk(child) + 3) & ~3
        return length

    walk(0)
    return strings, fixed


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--description", required=True)
    parser.add_argument("--publisher", required=True)
    parser.add_argument("--copyright", required=True)
    parser.add_argument("executable")
    arguments = parser.parse_args()
    with open(arguments.executable, "rb") as executable:
        found = resources(executable.read())
    missing = {RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST} - found.keys()
    if missing:
        sys.exit(f"resource types missing: {sorted(missing)}")

    version, _ = top_release()
    strings, fixed = version_strings(found[RT_VERSION])
    expected = {
        "ProductName": "cifre",
        "CompanyName": arguments.publisher,
        "FileDescription": arguments.description,
        "FileVersion": version,
        "ProductVersion": version,
        "LegalCopyright": arguments.copyright,
        "OriginalFilename": "cifre.exe",
    }
    for key, text in expected.items():
        print(f"{key}: {strings.get(key)!r}")
        if strings.get(key) != text:
            sys.exit(f"{key} should be {text!r}")
    major, minor, patch = (int(part) for part in version.split("."))
    if fixed != (major, minor, patch, 0):
        sys.exit(f"fixed file version {fixed}, expected {version}.0")

    manifest = ElementTree.fromstring(found[RT_MANIFEST])
    levels = [element.get("level") for element in manifest.iter()
              if element.tag.endswith("}requestedExecutionLevel")]
    systems = {element.get("Id") for element in manifest.iter()
               if element.tag.endswith("}supportedOS")}
    print("execution level:", levels, "\nsupported systems:", len(systems))
    if levels != ["asInvoker"]:
        sys.exit("the manifest does not ask to run as the invoker")
    if systems != SUPPORTED_OS:
        sys.exit(f"supported systems differ: {sorted(systems ^ SUPPORTED_OS)}")

    # GRPICONDIR: reserved, type 1 for icons, the count; then an entry an image, whose width
    # byte is 0 for 256 pixels.
    group = found[RT_GROUP_ICON]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    sizes = sorted(group[6 + 14 * index] or 256 for index in range(count))
    print("icon sizes:", sizes)
    if kind != 1 or sizes != ICON_SIZES:
        sys.exit(f"the icon should come in {ICON_SIZES} pixels")


if __name__ == "__main__":
    main()
