"""The tally of scripts/test-all.sh on reports shaped like the ones GoogleTest and CTest write."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "lib"))
import test_tally  # noqa: E402

UNIT_TESTS = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="4" failures="1" disabled="0" errors="0" name="AllTests">
  <testsuite name="A" tests="4" failures="1" disabled="0" skipped="2" errors="0">
    <testcase name="Pass" status="run" result="completed" classname="A" />
    <testcase name="Fail" status="run" result="completed" classname="A">
      <failure message="a.cpp:3&#x0A;Expected equality" type="" />
    </testcase>
    <testcase name="Skip" status="run" result="skipped" classname="A">
      <skipped message="a.cpp:5&#x0A;the Linux build is headless" />
    </testcase>
    <testcase name="Nginx" status="run" result="skipped" classname="A">
      <skipped message="a.cpp:7&#x0A;not on this machine: nginx" />
    </testcase>
  </testsuite>
</testsuites>
"""

LEAKY = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites><testsuite name="B">
  <testcase name="Pass" status="run" result="completed" classname="B" />
</testsuite></testsuites>
"""

CTEST = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="5">
  <testcase name="unit_tests" classname="unit_tests" status="fail"><failure message="Failed"/></testcase>
  <testcase name="leaky_tests" classname="leaky_tests" status="fail"><failure message="Failed"/></testcase>
  <testcase name="crashed_tests" classname="crashed_tests" status="fail"><failure message="SEGFAULT"/></testcase>
  <testcase name="server_start" classname="server_start" status="run"></testcase>
  <testcase name="not_built" classname="not_built" status="notrun"><skipped message="Disabled"/></testcase>
</testsuite>
"""


class TallyTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.gtest = os.path.join(self.dir.name, "gtest")
        os.mkdir(self.gtest)
        self.write("gtest/unit_tests.xml", UNIT_TESTS)
        self.write("gtest/leaky_tests.xml", LEAKY)
        self.junit = self.write("ctest.xml", CTEST)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def summary(self, rows):
        path = self.write("tally.tsv", "".join("\t".join(r) + "\n" for r in rows))
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = test_tally.summary(path)
        return rc, out.getvalue()

    def test_each_test_counts_once_with_its_reason(self):
        rows = test_tally.tally_ctest("linux", self.junit, self.gtest)
        expected = [
            ("A.Pass", "passed", ""),
            ("A.Fail", "failed", "Expected equality"),
            ("A.Skip", "skipped", "the Linux build is headless"),
            ("A.Nginx", "skipped", "not on this machine: nginx"),
            ("B.Pass", "passed", ""),
            ("leaky_tests", "failed", "exited with an error after its tests: Failed"),
            ("crashed_tests", "failed", "SEGFAULT"),
            ("server_start", "passed", ""),
            ("not_built", "skipped", "Disabled"),
        ]
        self.assertEqual([("linux",) + e for e in expected], rows)

    def test_a_skip_for_want_of_a_provided_tool_fails_the_run(self):
        cases = [
            ([("linux", "A.Pass", "passed", ""), ("linux", "A.Skip", "skipped", "headless")],
             0, "all: 1 passed, 0 failed, 1 skipped"),
            ([("linux", "A.Pass", "passed", ""), ("linux", "A.Nginx", "skipped", "not on this machine: nginx")],
             1, "all: 1 passed, 1 failed, 0 skipped"),
            ([("linux", "A.Fail", "failed", "boom")], 1, "all: 0 passed, 1 failed, 0 skipped"),
            ([], 1, "all: nothing ran"),
        ]
        for rows, rc, last in cases:
            with self.subTest(rows=rows):
                got_rc, out = self.summary(rows)
                self.assertEqual(rc, got_rc)
                self.assertEqual(last, out.splitlines()[-1])
        _, out = self.summary(cases[0][0])
        self.assertIn("  [linux] A.Skip: headless", out)


if __name__ == "__main__":
    unittest.main()
