// What every benchmark shares, plain C++ so that the codec benchmarks can use it
// too: the set-up of a run started by hand, and the lines that scripts/bench
// gathers into its table: the ratios a benchmark states before measuring, one
// line per measured ratio, and why a ratio was not measured.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace bw::timing {

// A benchmark started by hand gets what ctest gives every test: the build's
// source and program folders, where the plan files and pictures lie, and the
// offscreen platform unless another one is asked for. Call first in main().
inline void setUpLikeTests()
{
    ::setenv("BRACKWELL_SOURCE_DIR", BRACKWELL_SOURCE_DIR, 1);
    ::setenv("BRACKWELL_PROGRAM_DIR", BRACKWELL_PROGRAM_DIR, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

// A ratio's goal: at most `limit` (our time against a floor), at least `limit`
// (our speed against a peer's), or none (the ratio is only reported).
struct Goal {
    enum class Kind { None, AtMost, AtLeast };
    Kind kind = Kind::None;
    double limit = 0;

    bool met(double ratio) const
    {
        return kind == Kind::AtMost ? ratio <= limit : kind == Kind::AtLeast ? ratio >= limit : true;
    }
};

inline Goal atMost(double limit) { return {Goal::Kind::AtMost, limit}; }
inline Goal atLeast(double limit) { return {Goal::Kind::AtLeast, limit}; }

// Backend of the benchmarks that use no database.
inline constexpr const char* kNoBackend = "-";

// A goal as the lines below give it: "<= 2", ">= 1", or "-" for none.
inline const char* goalText(Goal goal, char (&text)[32])
{
    if (goal.kind == Goal::Kind::None)
        return "-";
    std::snprintf(text, sizeof text, "%s %g", goal.kind == Goal::Kind::AtMost ? "<=" : ">=", goal.limit);
    return text;
}

// States a ratio the benchmark is going to report, before it measures
// anything: one line "goal<TAB>what<TAB>backend<TAB>goal". scripts/bench
// counts a stated ratio that a run does not report as missed, so a benchmark
// that fails half-way cannot drop its goals from the table.
inline void state(const char* what, const char* backend, Goal goal = {})
{
    char limit[32];
    std::printf("goal\t%s\t%s\t%s\n", what, backend, goalText(goal, limit));
    std::fflush(stdout);
}

// One line "ratio<TAB>what<TAB>backend<TAB>ratio<TAB>goal<TAB>verdict", e.g.
// "ratio	Matrix	SQLite	1.19	<= 2	met"; scripts/bench reads these lines.
inline void report(const char* what, const char* backend, double ratio, Goal goal = {})
{
    char limit[32];
    const char* verdict = goal.kind == Goal::Kind::None ? "-" : goal.met(ratio) ? "met" : "not met";
    std::printf("ratio\t%s\t%s\t%.2f\t%s\t%s\n", what, backend, ratio, goalText(goal, limit), verdict);
    std::fflush(stdout);
}

// Tells why a stated ratio is not measured in this run: one line
// "missed<TAB>what<TAB>backend<TAB>reason"; what "*" for every ratio of the
// backend.
inline void missed(const char* what, const char* backend, const char* reason)
{
    std::printf("missed\t%s\t%s\t%s\n", what, backend, reason);
    std::fflush(stdout);
}

} // namespace bw::timing
