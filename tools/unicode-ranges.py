#!/usr/bin/env python3
"""Usage: tools/unicode-ranges.py [FOLDER]   (FOLDER: /usr/share/unicode unless given)
Writes src/unicode_ranges.inc, the code point ranges that a quoted word treats apart, from the
Unicode Character Database's files in FOLDER (Debian's unicode-data).

The escaped set: the general categories Cc, Cf, Cs, Co and Cn (unassigned, the noncharacters
among them), Zs but U+0020, Zl and Zp, and every Default_Ignorable_Code_Point. Grapheme_Extend:
the characters that join the one before them. Run it again for a new version of Unicode, rather
than edit the file, and name that version in src/escaped_characters.hpp.
"""

import os
import sys



def refuse(complaint):
    """As the shell scripts in tools/ refuse: what is wrong, the usage line, status 2."""
    usage = __doc__.splitlines()[0].removeprefix("Usage: ")
    print(f"unicode-ranges.py: {complaint}; usage: {usage}", file=sys.stderr)
    sys.exit(2)


def folder_given(arguments):
    if any(argument in ("-h", "--help") for argument in arguments):
        print(__doc__, end="")
        sys.exit(0)
    for argument in arguments:
        if argument.startswith("-"):
            refuse(f"unknown option '{argument}'")
    if len(arguments) > 1:
        refuse(f"unexpected argument '{arguments[1]}'")
    folder = arguments[0] if arguments else "/usr/share/unicode"
    if not os.path.isfile(os.path.join(folder, "UnicodeData.txt")):
        refuse(f"no UnicodeData.txt in '{folder}'")
    return folder


FOLDER = folder_given(sys.argv[1:])
CODE_POINTS = 0x110000
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src",
                      "unicode_ranges.inc")


def data_lines(name):
    with open(os.path.join(FOLDER, name), encoding="utf-8") as lines:
        for line in lines:
            fields = [field.strip() for field in line.split("#")[0].split(";")]
            if len(fields) >= 2:
                yield fields


def first_and_last(field):
    ends = field.split("..")
    return int(ends[0], 16), int(ends[-1], 16)


def general_categories():
    categories = ["Cn"] * CODE_POINTS
    range_start = None
    for fields in data_lines("UnicodeData.txt"):
        code_point = int(fields[0], 16)
        if fields[1].endswith(", First>"):
            range_start = code_point
            continue
        first = range_start if fields[1].endswith(", Last>") else code_point
        categories[first:code_point + 1] = [fields[2]] * (code_point + 1 - first)
    return categories


def having(property_name):
    members = set()
    for fields in data_lines("DerivedCoreProperties.txt"):
        if fields[1] == property_name:
            first, last = first_and_last(fields[0])
            members.update(range(first, last + 1))
    return members


def version():
    with open(os.path.join(FOLDER, "DerivedCoreProperties.txt"), encoding="utf-8") as lines:
        return lines.readline().strip("# \n").removeprefix("DerivedCoreProperties-")[:-4]


def ranges(members):
    found = []
    for code_point in range(CODE_POINTS):
        if not members(code_point):
            continue
        if found and found[-1][1] == code_point - 1:
            found[-1][1] = code_point
        else:
            found.append([code_point, code_point])
    return found


def array(name, found):
    cells = [f"{{0x{first:04x}, 0x{last:04x}}}," for first, last in found]
    rows, row = [], "   "
    for cell in cells:
        if len(row) + 1 + len(cell) > 100:
            rows.append(row)
            row = "   "
        row += " " + cell
    rows.append(row)
    return (f"constexpr std::array<CodePointRange, {len(found)}> {name} = {{{{\n"
            + "\n".join(rows) + "\n}};\n")


def main():
    categories = general_categories()
    ignorable = having("Default_Ignorable_Code_Point")
    extending = having("Grapheme_Extend")
    escaped_categories = {"Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp"}

    def escaped(code_point):
        category = categories[code_point]
        return (category in escaped_categories or (category == "Zs" and code_point != 0x20)
                or code_point in ignorable)

    with open(OUTPUT, "w", encoding="utf-8") as output:
        output.write(f"// Made by tools/unicode-ranges.py from Unicode {version()}'s files: "
                     "run it again rather than\n// edit here. Sorted, for a binary search.\n\n")
        output.write("// The escaped set, neighbouring ranges merged.\n")
        output.write(array("escaped_ranges", ranges(escaped)))
        output.write("\n// Grapheme_Extend.\n")
        output.write(array("grapheme_extend_ranges", ranges(lambda c: c in extending)))


main()
