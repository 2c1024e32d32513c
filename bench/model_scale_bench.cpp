// How the reminder rules scale with the number of rows: load, save, the choice of the next
// alarm, and adding one reminder to a sorted table. Prints Google Benchmark's table, then a
// summary against the program's targets; exits non-zero when a target is missed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "agenda.h"
#include "reminder_table.h"
#include "settings_format.h"
#include "timer_ini_with_rows.h"

namespace {

const std::vector<int> kRowCounts{100, 1'000, 10'000, 100'000};

struct Loaded {
    Settings state;
    LoadResult result;
};

Loaded LoadedWithRows(int rows)
{
    Loaded loaded;
    loaded.result = readSettings(TimerIniWithRows(rows), loaded.state, TimeLocale{});
    return loaded;
}

void Load(benchmark::State &run)
{
    const std::string bytes = TimerIniWithRows(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        Settings state;
        LoadResult result = readSettings(bytes, state, TimeLocale{});
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(state);
    }
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * static_cast<int64_t>(bytes.size()));
}

void Save(benchmark::State &run)
{
    const Loaded loaded = LoadedWithRows(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        std::string bytes = writeSettings(loaded.state);
        benchmark::DoNotOptimize(bytes);
    }
}

// The zone of the scheduling benchmark: UTC, so that the figure is the agenda's alone.
class UtcZone : public LocalTimeZone {
public:
    LocalMoment localAt(std::int64_t instantMs) const override { return LocalMoment::at(CalendarDate(), instantMs); }
    std::int64_t instantOf(const LocalMoment &moment) const override { return moment.key(); }
};

void Schedule(benchmark::State &run)
{
    const Loaded loaded = LoadedWithRows(static_cast<int>(run.range(0)));
    Agenda agenda;
    agenda.setReminders(loaded.state.table, loaded.result.loadedTimes, 15, OffsetDirection::Before);
    // 13:00:01.234 on 2027-01-04.
    agenda.startAt(CalendarDate::fromYmd(2027, 1, 4).daysSinceEpoch() * kMillisecondsPerDay + 13 * 3'600'000LL + 1234);
    const UtcZone zone;
    for (auto _ : run) {
        std::optional<AgendaRing> next = agenda.nextRing(zone);
        benchmark::DoNotOptimize(next);
    }
}

// What the add dialog's OK does to the table: a new row at the end, then the sort.
void AddThenSort(benchmark::State &run)
{
    const Loaded loaded = LoadedWithRows(static_cast<int>(run.range(0)));
    const TimeLocale locale;
    for (auto _ : run) {
        run.PauseTiming();
        ReminderTable table = loaded.state.table;
        run.ResumeTiming();
        const int row = table.placeNewReminder();
        table.setCell(row, ReminderTable::TimeCell, "12:34:56");
        table.setCell(row, ReminderTable::CommentCell, "\x93\x64\x8E\xD4\x82\xCC\x8E\x9E\x8A\xD4");
        table.setCell(row, ReminderTable::DurationCell, "30" + sjis::kSecondsMark);
        table.sortByTime(locale);
        benchmark::DoNotOptimize(table);
        run.PauseTiming();
        {
            ReminderTable discarded = std::move(table);
        }
        run.ResumeTiming();
    }
}

void RowCounts(benchmark::internal::Benchmark *bench)
{
    for (int rows : kRowCounts) bench->Arg(rows);
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Load)->Apply(RowCounts);
BENCHMARK(Save)->Apply(RowCounts);
BENCHMARK(Schedule)->Apply(RowCounts);
BENCHMARK(AddThenSort)->Apply(RowCounts);

// Keeps each result's time per iteration while the console table is printed as usual.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            // With repetitions, the median of them stands for the figure.
            const bool repeated = run.repetitions > 1;
            if (repeated != (run.run_type == Run::RT_Aggregate)) continue;
            if (repeated && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const std::size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            // CPU time of the measuring thread: on a machine shared with other work it is the
            // cost of the operation itself, where wall time also counts the waits for a core.
            const double ms = run.cpu_accumulated_time * 1e3 / static_cast<double>(run.iterations);
            msPerIteration[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, std::map<int, double>> msPerIteration;
};

bool Check(bool met, const std::string &what)
{
    std::printf("  %-6s %s\n", met ? "PASS" : "MISS", what.c_str());
    return met;
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto &ms = reporter.msPerIteration;
    std::printf("\nSummary (CPU ms per operation)\n  %-12s", "rows");
    for (int rows : kRowCounts) std::printf("%12d", rows);
    std::printf("%16s\n", "100k / 100");
    bool allMet = true;
    std::string lines;
    for (const char *op : {"Load", "Save", "Schedule", "AddThenSort"}) {
        if (ms[op].size() != kRowCounts.size()) continue;
        std::printf("  %-12s", op);
        for (int rows : kRowCounts) std::printf("%12.4f", ms[op][rows]);
        const double growth = ms[op][100'000] / ms[op][100];
        std::printf("%15.0fx\n", growth);
    }
    std::printf("\nTargets\n");
    for (const char *op : {"Load", "Save", "Schedule", "AddThenSort"}) {
        if (ms[op].size() != kRowCounts.size()) continue;
        const double growth = ms[op][100'000] / ms[op][100];
        char what[160];
        std::snprintf(what, sizeof what, "%s grows at most 1200x from 100 to 100,000 rows (%.0fx)", op, growth);
        allMet &= Check(growth <= 1200, what);
    }
    if (ms["Load"].count(10'000)) {
        char what[160];
        std::snprintf(what, sizeof what, "Load of 10,000 rows under 20 ms (%.3f ms)", ms["Load"][10'000]);
        allMet &= Check(ms["Load"][10'000] < 20, what);
    }
    if (ms["AddThenSort"].count(10'000)) {
        char what[160];
        std::snprintf(what, sizeof what, "Add-then-sort at 10,000 rows under 10 ms (%.3f ms)",
                      ms["AddThenSort"][10'000]);
        allMet &= Check(ms["AddThenSort"][10'000] < 10, what);
    }
    return allMet ? 0 : 2;
}
