"""The release that CHANGELOG.md names at its top, which every package and document must agree
with."""

import pathlib
import re

CHANGELOG = pathlib.Path(__file__).resolve().parent.parent / "CHANGELOG.md"


def top_release():
    """The version and the date (YYYY-MM-DD) of CHANGELOG.md's top release."""
    found = re.search(r"^## (\d+\.\d+\.\d+) - (\d{4}-\d{2}-\d{2})$",
                      CHANGELOG.read_text(encoding="utf-8"), re.MULTILINE)
    if not found:
        raise SystemExit(f"{CHANGELOG} names no release")
    return found.group(1), found.group(2)
