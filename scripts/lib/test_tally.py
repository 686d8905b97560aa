#!/usr/bin/env python3
"""The test tally of scripts/test-all.sh.

A tally is a text file, one result a line: preset, name, result (passed/failed/skipped) and a
reason, separated by tabs. What counts as one test:
  - each GoogleTest test, read from the XML report its executable writes (GTEST_OUTPUT);
  - each CTest entry that is not a GoogleTest executable (server fixtures, the executable check),
    and each GoogleTest executable that wrote no report (it died before the end): one test;
  - a GoogleTest executable whose tests all passed but that CTest still counts as failed (a
    sanitizer report at exit): one more failed test under the executable's name;
  - each fuzz target and each build or CTest run that failed: one test (written by test-all.sh).

  test_tally.py ctest PRESET CTEST_JUNIT GTEST_DIR   appends the preset's results to stdout
  test_tally.py summary TALLY                        lists failures and skips, prints the final
                                                     line, exits 1 when anything failed
A skip whose reason starts with SKIP_MISSING names something the machine set-up installs
(nginx, a display, Wine): in a full run that is a failure, not a skip.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

SKIP_MISSING = "not on this machine:"


def clean(text):
    return " ".join((text or "").split())


def reason_of(message):
    """A GoogleTest message without its leading "file:line" line."""
    first, _, rest = (message or "").partition("\n")
    if rest and re.fullmatch(r".+:\d+", first.strip()):
        return clean(rest)
    return clean(message)


def gtest_results(path):
    """(name, result, reason) of every test in one GoogleTest XML report."""
    out = []
    for case in ET.parse(path).getroot().iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        failure = case.find("failure")
        if failure is None:
            failure = case.find("error")
        skipped = case.find("skipped")
        if failure is not None:
            out.append((name, "failed", reason_of(failure.get("message"))))
        elif skipped is not None or case.get("result") == "skipped" or case.get("status") == "notrun":
            out.append((name, "skipped", reason_of(skipped.get("message") if skipped is not None else "")))
        else:
            out.append((name, "passed", ""))
    return out


def ctest_entries(path):
    """(name, result, reason) of every CTest entry in a CTest JUnit report."""
    out = []
    for case in ET.parse(path).getroot().iter("testcase"):
        status = case.get("status")
        skipped = case.find("skipped")
        if status == "run":
            out.append((case.get("name"), "passed", ""))
        elif status in ("disabled", "notrun") or skipped is not None:
            reason = skipped.get("message") if skipped is not None else status
            out.append((case.get("name"), "skipped", clean(reason)))
        else:
            failure = case.find("failure")
            out.append((case.get("name"), "failed", clean(failure.get("message") if failure is not None else status)))
    return out


def tally_ctest(preset, junit, gtest_dir):
    rows = []
    if not os.path.exists(junit):
        return [(preset, "ctest", "failed", "CTest wrote no report")]
    entries = ctest_entries(junit)
    if not entries:
        return [(preset, "ctest", "failed", "CTest ran nothing")]
    for entry, result, reason in entries:
        report = os.path.join(gtest_dir, entry + ".xml")
        tests = gtest_results(report) if os.path.exists(report) else []
        if not tests:
            rows.append((preset, entry, result, reason))
            continue
        rows += [(preset, name, r, why) for name, r, why in tests]
        if result == "failed" and all(r != "failed" for _, r, _ in tests):
            rows.append((preset, entry, "failed", "exited with an error after its tests: " + reason))
    return rows


def read_tally(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 3:
                rows.append((parts + [""])[:4])
    return rows


def summary(path):
    rows = read_tally(path)
    if not rows:
        print("all: nothing ran")
        return 1
    count = {"passed": 0, "failed": 0, "skipped": 0}
    refused = []
    for preset, name, result, reason in rows:
        if result == "skipped" and reason.startswith(SKIP_MISSING):
            result = "failed"
            refused.append((preset, name, reason))
        count[result] = count.get(result, 0) + 1
    failures = [r for r in rows if r[2] == "failed"]
    skips = [r for r in rows if r[2] == "skipped" and not r[3].startswith(SKIP_MISSING)]
    if failures:
        print("failed:")
        for preset, name, _, reason in failures:
            print(f"  [{preset}] {name}" + (f": {reason}" if reason else ""))
    if refused:
        print("skipped for want of something the set-up provides (counted as failed):")
        for preset, name, reason in refused:
            print(f"  [{preset}] {name}: {reason}")
    if skips:
        print("skipped:")
        for preset, name, _, reason in skips:
            print(f"  [{preset}] {name}: {reason}")
    print(f"all: {count['passed']} passed, {count['failed']} failed, {count['skipped']} skipped")
    return 1 if count["failed"] else 0


def main(argv):
    if len(argv) == 5 and argv[1] == "ctest":
        for row in tally_ctest(argv[2], argv[3], argv[4]):
            print("\t".join(clean(x) for x in row))
        return 0
    if len(argv) == 3 and argv[1] == "summary":
        return summary(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
