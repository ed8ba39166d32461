// The planner's first-stage search against the literal search, on the same fills and seeds, with
// Google Benchmark; then a table of the speed ratio, the swaps and the time per swap beside the time
// of one rand() call measured in the same run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../engine/engine.h"
#include "../engine/shuffle.h"
#include "../tests/literal.h"

namespace {

struct Workload {
    const char *name;
    int height, width, patterns, pieces, last;  // patterns - 1 of pieces each, then one of last
};

const Workload workloads[] = {
    {"10 x 12 / 20 of 6", 10, 12, 20, 6, 6},       {"40 x 40 / 100 of 16", 40, 40, 100, 16, 16},
    {"100 x 100 / 400 of 25", 100, 100, 400, 25, 25}, {"200 x 200 / 1600 of 25", 200, 200, 1600, 25, 25},
    {"4 x 4 / 4 of 4", 4, 4, 4, 4, 4},             {"1 x 3 / 2 and 1", 1, 3, 2, 2, 1},
};
const unsigned seed = 20100620;
const long bound = 1L << 30;

std::vector<int> fill(const Workload &w)
{
    std::vector<int> grid;
    for (int p = 0; p < w.patterns; p++)
        grid.insert(grid.end(), p + 1 < w.patterns ? w.pieces : w.last, p);
    return grid;
}

template <long (*search)(int *, int, int, long)>
void run(benchmark::State &state, const Workload *w)
{
    // called through a pointer that the compiler cannot see through, as the program calls it: no
    // inlining that would let either search fold in the grid's width
    long (*volatile call)(int *, int, int, long) = search;
    std::vector<int> start = fill(*w), grid;
    long swaps = 0;
    for (auto _ : state) {
        grid = start;
        srand(seed);
        swaps = call(grid.data(), (int)grid.size(), w->width, bound);
        benchmark::DoNotOptimize(grid.data());
    }
    state.counters["swaps"] = (double)swaps;
}

void one_rand(benchmark::State &state)
{
    srand(seed);
    for (auto _ : state)
        benchmark::DoNotOptimize(rand());
}

// Keeps each run's time per iteration, in nanoseconds, as well as printing it.
class Keeper : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    std::map<std::string, double> swaps;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            // the fastest of the repetitions: the machine's noise only ever adds time
            double t = r.GetAdjustedRealTime();
            std::string name = r.run_name.function_name;
            if (!ns.count(name) || t < ns[name])
                ns[name] = t;
            if (r.counters.count("swaps"))
                swaps[name] = r.counters.at("swaps");
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    for (const Workload &w : workloads) {
        benchmark::RegisterBenchmark((std::string("literal/") + w.name).c_str(), run<literal_arrange>, &w)
            ->Unit(benchmark::kNanosecond)->Repetitions(5);
        benchmark::RegisterBenchmark((std::string("planner/") + w.name).c_str(), run<shuffle>, &w)
            ->Unit(benchmark::kNanosecond)->Repetitions(5);
    }
    benchmark::RegisterBenchmark("rand()", one_rand)->Unit(benchmark::kNanosecond)->Repetitions(5);
    benchmark::Initialize(&argc, argv);
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    double r = keeper.ns["rand()"];
    printf("\n%-24s %10s %9s %14s %14s %12s\n", "workload", "speed-up", "swaps", "literal ns/swap",
           "planner ns/swap", "per rand()");
    for (const Workload &w : workloads) {
        double slow = keeper.ns[std::string("literal/") + w.name];
        double fast = keeper.ns[std::string("planner/") + w.name];
        double swaps = keeper.swaps[std::string("planner/") + w.name];
        double per = swaps > 0 ? fast / swaps : 0;
        printf("%-24s %9.1fx %9.0f %14.1f %14.1f %11.1fx\n", w.name, slow / fast, swaps,
               swaps > 0 ? slow / swaps : 0, per, per / r);
    }
    printf("one rand() call: %.1f ns\n", r);
    benchmark::Shutdown();
    return 0;
}
