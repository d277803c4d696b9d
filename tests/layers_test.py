#!/usr/bin/env python3
"""The portable library as its link shows it: it refers to nothing of the C library but the
string and memory routines (bcmp among them, which clang calls where memcmp only tells equal
from unequal), and to the C++ runtime's support for exceptions and virtual calls;
nothing that reads, writes, allocates or ends the process (an assert's failure aside, which
ends it where a precondition is broken). And it keeps no mutable data of its own: only vtables
and type information are writable data.

Usage: layers_test.py NM LIBRARY
"""

import re
import subprocess
import sys

ALLOWED_UNDEFINED = re.compile(
    r"mem(chr|cmp|cpy|move|set)|bcmp|strlen|__assert_fail|__stack_chk_fail|_GLOBAL_OFFSET_TABLE_"
    r"|_Unwind_Resume|__gxx_personality_v0|__cxa_pure_virtual"
    r"|operator delete\(void\*(, unsigned (long|int))?\)"
    r"|vtable for __cxxabiv1::\w+|typeinfo for \w+")
WRITABLE_DATA_ALLOWED = re.compile(r"(vtable|typeinfo|typeinfo name) for ")


def symbols(nm, library, *options):
    listed = subprocess.run([nm, "-C", *options, library], capture_output=True, text=True,
                            check=True).stdout
    for line in listed.splitlines():
        match = re.fullmatch(r"\s*([0-9a-f]*)\s+(\w)\s+(.+)", line)
        if match:
            yield match.group(2), match.group(3)


def main():
    nm, library = sys.argv[1:3]
    defined = {name for kind, name in symbols(nm, library, "--defined-only")}
    faults = []
    for _, name in symbols(nm, library, "--undefined-only"):
        if name not in defined and not ALLOWED_UNDEFINED.fullmatch(name):
            faults.append(f"refers to {name}")
    for kind, name in symbols(nm, library, "--defined-only"):
        if kind in "BbDd" and not WRITABLE_DATA_ALLOWED.match(name):
            faults.append(f"keeps writable data: {name}")
    for fault in sorted(set(faults)):
        print(f"{library}: {fault}")
    print("layers: " + ("the portable library is what it claims" if not faults else "FAILED"))
    sys.exit(1 if faults else 0)


main()
