"""Prints the slowest tests of one CTest run and its counts, from the JUnit file the run wrote.

python3 slowest_tests.py RUN.xml [COUNT]
"""
import sys
import xml.etree.ElementTree as ET


def main():
    suite = ET.parse(sys.argv[1]).getroot()
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    cases = [(float(case.get("time", 0)), case.get("name"), case.get("status"))
             for case in suite.iter("testcase")]
    cases.sort(key=lambda case: -case[0])
    print(f"test: the {min(count, len(cases))} slowest tests (seconds):")
    for seconds, name, status in cases[:count]:
        mark = "" if status == "run" else f"  ({status})"
        print(f"  {seconds:8.1f}  {name}{mark}")
    failed = sum(1 for case in cases if case[2] == "fail")
    skipped = sum(1 for case in cases if case[2] not in ("run", "fail"))
    passed = len(cases) - failed - skipped
    print(f"tests: {passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))


if __name__ == "__main__":
    main()
