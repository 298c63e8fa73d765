#!/usr/bin/env python3
"""Counts test cases over CTest JUnit files and prints "N passed, N failed".

usage: count-tests.py JUNIT.xml...

A CTest test that runs a gtest program counts the program's own cases, read
from its output ("[  PASSED  ] 12 tests.", "[  FAILED  ] 1 test, ..."); any
other test counts as one case. A test that ended before gtest's summary (a
crash, a time-out) counts the cases that reported OK as passed and at least
one case as failed. A missing file (a pass that did not run) counts one
failure. Skipped cases count neither way; a line before the total names them.
"""
import re
import sys
import xml.etree.ElementTree as ET

PASSED = re.compile(r"^\[  PASSED  \] (\d+) tests?\.", re.M)
FAILED = re.compile(r"^\[  FAILED  \] (\d+) tests?, listed below", re.M)
SKIPPED = re.compile(r"^\[  SKIPPED \] (\d+) tests?, listed below", re.M)
RUN = re.compile(r"^\[ RUN      \]", re.M)
OK = re.compile(r"^\[       OK \]", re.M)


def count_case(status, output):
    """(passed, failed, skipped) of one CTest test."""
    failed_run = status not in ("run", "")
    passed = PASSED.search(output)
    if passed:
        failed = FAILED.search(output)
        skipped = SKIPPED.search(output)
        failed_count = int(failed.group(1)) if failed else 0
        # gtest passed every case, yet the process failed (a crash at exit).
        if failed_run and failed_count == 0:
            failed_count = 1
        return int(passed.group(1)), failed_count, int(skipped.group(1)) if skipped else 0
    if RUN.search(output):
        ok = len(OK.findall(output))
        missing = len(RUN.findall(output)) - ok
        return ok, max(missing, 1 if failed_run else 0), 0
    return (0, 1, 0) if failed_run else (1, 0, 0)


def main(paths):
    passed = failed = skipped = 0
    for path in paths:
        try:
            root = ET.parse(path).getroot()
        except (OSError, ET.ParseError):
            print(f"{path}: no results (the pass did not run)")
            failed += 1
            continue
        for case in root.iter("testcase"):
            out = case.find("system-out")
            p, f, s = count_case(case.get("status", ""), out.text if out is not None and out.text else "")
            passed += p
            failed += f
            skipped += s
    if skipped:
        print(f"{skipped} skipped")
    print(f"{passed} passed, {failed} failed")


if __name__ == "__main__":
    main(sys.argv[1:])
