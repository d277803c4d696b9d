#!/usr/bin/env python3
"""Checks that a Windows executable imports only the system's own DLLs.

Usage: imports_test.py OBJDUMP EXECUTABLE
"""

import re
import subprocess
import sys

# KERNEL32 and the C runtime that comes with Windows: nothing a user has to install.
SYSTEM_DLLS = re.compile(r"(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll", re.I)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    objdump, executable = sys.argv[1:]
    headers = subprocess.run([objdump, "-p", executable], capture_output=True, text=True,
                             check=True)
    imported = re.findall(r"DLL Name: (\S+)", headers.stdout)
    print("imports:", ", ".join(imported))
    if not imported:
        sys.exit("no import table found")
    foreign = [dll for dll in imported if not SYSTEM_DLLS.fullmatch(dll)]
    if foreign:
        sys.exit(f"imports DLLs that Windows does not ship: {', '.join(foreign)}")


if __name__ == "__main__":
    main()
