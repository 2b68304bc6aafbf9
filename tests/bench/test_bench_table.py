#!/usr/bin/env python3
"""The table step of scripts/bench (bench_table.py, given as the argument) on
made-up events of benchmark runs, a case a row of CASES: the rows it prints,
their verdicts, the count of goals met and its exit status."""

import subprocess
import sys
import tempfile


def run(bench, number, status="0"):
    return f"run\t{bench}\t{number}\t{status}"


def goal(bench, case, backend, text):
    return f"goal\t{bench}\t{case}\t{backend}\t{text}"


def ratio(bench, case, backend, number, value, text):
    return f"ratio\t{bench}\t{case}\t{backend}\t{number}\t{value}\t{text}"


def missed(bench, case, backend, number, reason):
    return f"missed\t{bench}\t{case}\t{backend}\t{number}\t{reason}"


def runs_of(bench, case, backend, text, values, stated=True):
    """A benchmark that stated one row and printed it in every run."""
    events = [goal(bench, case, backend, text)] if stated else []
    for number, value in enumerate(values, 1):
        events += [ratio(bench, case, backend, number, value, text), run(bench, number)]
    return events


# name, events, {(bench, case, backend): (best, median, verdict)}, summary, exit status
CASES = [
    ("the median decides, the best is the lowest under <=",
     runs_of("draw", "knock-out", "SQLite", "<= 2", [1.5, 2.6, 1.9]),
     {("draw", "knock-out", "SQLite"): ("1.50", "1.90", "met")},
     "1 of 1 goals met on the median of 3 runs.", 0),
    ("a median above the goal is not met, however good the best run",
     runs_of("draw", "knock-out", "SQLite", "<= 2", [1.2, 2.6, 2.2]),
     {("draw", "knock-out", "SQLite"): ("1.20", "2.20", "not met")},
     "0 of 1 goals met on the median of 3 runs.", 0),
    ("the best is the highest under >=, an even number of runs takes the mean of the middle two",
     runs_of("gif", "speed", "-", ">= 1", [0.8, 1.4, 1.0, 2.0]),
     {("gif", "speed", "-"): ("2.00", "1.20", "met")},
     "1 of 1 goals met on the median of 4 runs.", 0),
    ("a row without a goal is shown but not counted",
     runs_of("board", "a drop", "SQLite", "-", [1.1, 1.3, 1.2]) + runs_of("board", "show", "SQLite", "<= 3", [1, 1, 1]),
     {("board", "a drop", "SQLite"): ("1.10", "1.20", "-"), ("board", "show", "SQLite"): ("1.00", "1.00", "met")},
     "1 of 1 goals met on the median of 3 runs.", 0),
    ("a row printed in only some runs is missed, though those runs meet its goal",
     [goal("checkin", "3,600", "SQLite", "<= 3"), ratio("checkin", "3,600", "SQLite", 1, 1.0, "<= 3"),
      run("checkin", 1), run("checkin", 2), ratio("checkin", "3,600", "SQLite", 3, 1.0, "<= 3"), run("checkin", 3)],
     {("checkin", "3,600", "SQLite"): ("1.00", "1.00", "missed: not printed in run 2 of 3")},
     "0 of 1 goals met on the median of 3 runs.", 1),
    ("a row printed in only some runs is missed also when it was never stated",
     runs_of("draw", "b", "SQLite", "<= 2", [1.0, 1.0], stated=False) + [run("draw", 3)],
     {("draw", "b", "SQLite"): ("1.00", "1.00", "missed: not printed in run 3 of 3")},
     "0 of 1 goals met on the median of 3 runs.", 1),
    ("a run that failed makes every row of its benchmark missed, printed or not",
     [goal("results", "k.o. 16", "SQLite", "<= 3"), goal("results", "k.o. 16", "PostgreSQL", "<= 3"),
      ratio("results", "k.o. 16", "SQLite", 1, 1.0, "<= 3"), ratio("results", "k.o. 16", "PostgreSQL", 1, 1.0, "<= 3"),
      run("results", 1), ratio("results", "k.o. 16", "SQLite", 2, 1.0, "<= 3"),
      run("results", 2, "killed by signal SIGSEGV")],
     {("results", "k.o. 16", "SQLite"): ("1.00", "1.00", "missed: run 2 of 2 failed (killed by signal SIGSEGV)"),
      ("results", "k.o. 16", "PostgreSQL"): ("1.00", "1.00", "missed: run 2 of 2 failed (killed by signal SIGSEGV)")},
     "0 of 2 goals met on the median of 2 runs.", 1),
    ("a benchmark that fails before printing keeps the goals it stated",
     [goal("board", "show", "SQLite", "<= 3"), goal("board", "show", "PostgreSQL", "<= 3"),
      run("board", 1, "exit status 1")],
     {("board", "show", "SQLite"): ("-", "-", "missed: run 1 of 1 failed (exit status 1)"),
      ("board", "show", "PostgreSQL"): ("-", "-", "missed: run 1 of 1 failed (exit status 1)")},
     "0 of 2 goals met on the median of 1 runs.", 1),
    ("a benchmark that fails before stating anything counts as one goal missed",
     [run("startup", 1, "exit status 127"), run("startup", 2, "exit status 127")],
     {("startup", "-", "-"): ("-", "-", "missed: stated and printed no ratio; runs 1, 2 of 2 failed (exit status 127)")},
     "0 of 1 goals met on the median of 2 runs.", 1),
    ("a benchmark that ends well without stating or printing a ratio counts as one goal missed",
     [run("startup", 1)],
     {("startup", "-", "-"): ("-", "-", "missed: stated and printed no ratio; ended well")},
     "0 of 1 goals met on the median of 1 runs.", 1),
    ("a backend not ready misses its stated rows with the benchmark's reason",
     [goal("import", "players", "SQLite", "<= 3"), goal("import", "players", "PostgreSQL", "<= 3")]
     + [e for n in (1, 2) for e in (ratio("import", "players", "SQLite", n, 2.0, "<= 3"),
                                    missed("import", "*", "PostgreSQL", n, "no test database on the server"),
                                    run("import", n))],
     {("import", "players", "SQLite"): ("2.00", "2.00", "met"),
      ("import", "players", "PostgreSQL"): ("-", "-", "missed: not printed: no test database on the server")},
     "1 of 2 goals met on the median of 2 runs.", 1),
    ("a reason for one row names only that row",
     [goal("lists", "a", "SQLite", "<= 2"), goal("lists", "b", "SQLite", "<= 2"),
      missed("lists", "a", "SQLite", 1, "the list came out empty"), ratio("lists", "b", "SQLite", 1, 1.0, "<= 2"),
      run("lists", 1)],
     {("lists", "a", "SQLite"): ("-", "-", "missed: not printed: the list came out empty"),
      ("lists", "b", "SQLite"): ("1.00", "1.00", "met")},
     "1 of 2 goals met on the median of 1 runs.", 1),
]


def table_rows(output):
    """The table's rows by (benchmark, case, backend): (best, median, verdict)."""
    lines = output.splitlines()
    head = lines[0]
    starts = [head.index(name) for name in ("benchmark", "case", "backend", "best", "median", "goal", "met")]
    rows = {}
    for line in lines[1:]:
        if not line.strip():
            break
        cells = [line[a:b].strip() for a, b in zip(starts, starts[1:] + [len(line)])]
        # best and median are right-aligned under their heads: take them by the spaces around them.
        best, median = line[starts[2]:starts[5]].split()[-2:]
        rows[(cells[0], cells[1], cells[2])] = (best, median, cells[6])
    return rows


def main(script):
    failures = 0
    for name, events, expected, summary, status in CASES:
        with tempfile.NamedTemporaryFile("w", suffix=".tsv", encoding="utf-8") as f:
            f.write("\n".join(events) + "\n")
            f.flush()
            done = subprocess.run([sys.executable, script, f.name], capture_output=True, text=True)
        problems = []
        if done.returncode != status:
            problems.append(f"exit status {done.returncode}, not {status}: {done.stderr}")
        if summary not in done.stdout.splitlines():
            problems.append(f"no line {summary!r}")
        if not done.stdout.strip() or table_rows(done.stdout) != expected:
            problems.append(f"rows {table_rows(done.stdout) if done.stdout.strip() else {}}, not {expected}")
        if problems:
            failures += 1
            print(f"FAIL {name}:\n  " + "\n  ".join(problems) + "\n" + done.stdout)
        else:
            print(f"PASS {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
