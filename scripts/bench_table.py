#!/usr/bin/env python3
"""The table of scripts/bench: reads what the runs of the benchmarks gave, one
event a line, tab-separated, and prints one row per ratio a benchmark stated or
printed, with the best and the median of its runs, its goal and whether the
median meets it, then how many goals were met.

The events (scripts/bench writes them while the benchmarks run):

    run     BENCH  RUN  STATUS                 how run RUN of BENCH ended: "0", or
                                               why it failed ("exit status 1", ...)
    goal    BENCH  CASE BACKEND GOAL           a row BENCH stated before measuring
    ratio   BENCH  CASE BACKEND RUN RATIO GOAL a ratio BENCH printed in run RUN
    missed  BENCH  CASE BACKEND RUN REASON     BENCH could not measure the row in
                                               run RUN ("*" as CASE: every row of
                                               BACKEND)

A goal counts as met only when every run of the benchmark ended well and
printed the row, and the median of those runs meets the goal. Otherwise the
row is missed, and says why: a run failed (and which), the row was not printed
in some runs (with the benchmark's reason when it gave one), or a benchmark
stated no rows at all and printed none. A goal a benchmark stated counts also
when no run printed its row.

Usage: bench_table.py EVENTS-FILE
Exit status 0 when nothing was missed, 1 otherwise.
"""

import sys


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def meets(value, goal):
    limit = float(goal[2:].strip())
    return value <= limit if goal.startswith("<=") else value >= limit


def has_goal(goal):
    return goal.startswith("<=") or goal.startswith(">=")


def runs_text(runs):
    return ("run " if len(runs) == 1 else "runs ") + ", ".join(str(r) for r in runs)


class Rows:
    def __init__(self):
        self.benches = []  # in the order they first appear
        self.status = {}  # bench -> {run: status}
        self.keys = []  # (bench, case, backend) in the order they first appear
        self.goal = {}  # key -> goal text ("-" for none)
        self.stated = set()
        self.values = {}  # key -> {run: ratio}
        self.reasons = {}  # (bench, case, backend, run) -> reason; case "*" for every row

    def bench(self, name):
        if name not in self.status:
            self.benches.append(name)
            self.status[name] = {}

    def key(self, bench, case, backend, goal):
        self.bench(bench)
        k = (bench, case, backend)
        if k not in self.goal:
            self.keys.append(k)
            self.goal[k] = goal
            self.values[k] = {}
        return k

    def read(self, lines):
        for number, line in enumerate(lines, 1):
            fields = line.rstrip("\n").split("\t")
            kind = fields[0]
            try:
                if kind == "run":
                    bench, run, status = fields[1:4]
                    self.bench(bench)
                    self.status[bench][int(run)] = status
                elif kind == "goal":
                    bench, case, backend, goal = fields[1:5]
                    k = self.key(bench, case, backend, goal)
                    self.stated.add(k)
                    self.goal[k] = goal
                elif kind == "ratio":
                    bench, case, backend, run, ratio, goal = fields[1:7]
                    k = self.key(bench, case, backend, goal)
                    self.values[k][int(run)] = float(ratio)
                elif kind == "missed":
                    bench, case, backend, run, reason = fields[1:6]
                    self.bench(bench)
                    self.reasons[(bench, case, backend, int(run))] = reason
                elif line.strip():
                    raise ValueError(kind)
            except ValueError:
                sys.exit(f"bench_table: line {number} is no event: {line.rstrip()}")

    def why_not_printed(self, key, runs):
        bench, case, backend = key
        reasons = []
        for run in runs:
            reason = self.reasons.get((bench, case, backend, run)) or self.reasons.get((bench, "*", backend, run))
            if reason and reason not in reasons:
                reasons.append(reason)
        return ": " + "; ".join(reasons) if reasons else ""

    def verdict(self, key):
        """The verdict of a row and whether it was missed."""
        bench = key[0]
        status = self.status[bench]
        runs = sorted(status)
        failed = [r for r in runs if status[r] != "0"]
        if failed:
            why = []
            for r in failed:
                if status[r] not in why:
                    why.append(status[r])
            return f"missed: {runs_text(failed)} of {len(runs)} failed ({'; '.join(why)})", True
        printed = self.values[key]
        absent = [r for r in runs if r not in printed]
        if absent:
            where = "" if len(absent) == len(runs) else f" in {runs_text(absent)} of {len(runs)}"
            return f"missed: not printed{where}{self.why_not_printed(key, absent)}", True
        goal = self.goal[key]
        if not has_goal(goal):
            return "-", False
        return ("met" if meets(median(printed.values()), goal) else "not met"), False

    def table(self):
        """The rows of the table, the goals met, the goals counted, the rows missed."""
        rows, met, goals, missed = [], 0, 0, 0
        for bench in self.benches:
            keys = [k for k in self.keys if k[0] == bench]
            if not keys:
                # Nothing stated, nothing printed: its goals are unknown, and
                # count as one goal missed.
                status = self.status[bench]
                failed = [r for r in sorted(status) if status[r] != "0"]
                why = (f"{runs_text(failed)} of {len(status)} failed ({status[failed[0]]})" if failed
                       else "ended well")
                rows.append([bench, "-", "-", "-", "-", "?", f"missed: stated and printed no ratio; {why}"])
                goals += 1
                missed += 1
                continue
            for key in keys:
                verdict, was_missed = self.verdict(key)
                goal = self.goal[key]
                values = list(self.values[key].values())
                if values:
                    best = max(values) if goal.startswith(">=") else min(values)
                    cells = [f"{best:.2f}", f"{median(values):.2f}"]
                else:
                    cells = ["-", "-"]
                rows.append([key[0], key[1], key[2], *cells, goal, verdict])
                if has_goal(goal):
                    goals += 1
                    met += verdict == "met"
                missed += was_missed
        return rows, met, goals, missed


def main(argv):
    if len(argv) != 2:
        sys.exit("Usage: bench_table.py EVENTS-FILE")
    rows = Rows()
    with open(argv[1], encoding="utf-8") as events:
        rows.read(events)
    table, met, goals, missed = rows.table()
    head = ["benchmark", "case", "backend", "best", "median", "goal", "met"]
    widths = [max(len(r[i]) for r in [head] + table) for i in range(len(head))]
    for row in [head] + table:
        cells = [cell.rjust(widths[i]) if i in (3, 4) else cell.ljust(widths[i]) for i, cell in enumerate(row)]
        print("  ".join(cells).rstrip())
    runs = max((len(s) for s in rows.status.values()), default=0)
    print()
    print(f"{met} of {goals} goals met on the median of {runs} runs.")
    if missed:
        rows_text = "1 row" if missed == 1 else f"{missed} rows"
        print(f"{rows_text} missed: a run failed, or a row was not printed in every run.")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
