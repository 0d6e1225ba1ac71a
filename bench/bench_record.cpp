// The record's cost where a technician would feel it: writing one search round of 65,536
// devices (goal: 200 ms or less), and the readers over a long record: `zendrika-cli log` over
// 1,000,000 acts in each format (goal: the first byte within 100 ms, all of it within 1.5 s, a
// peak of 64 MiB or less) and `devices` over the round's 65,536, each beside a reference from the
// same run: the same round into a record in memory (no disk), and the same command over an empty
// record (the program's own start). Prints figures; asserts nothing. Run: bench_record [path to
// zendrika-cli]; the files go to a temporary folder.

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/recordcommands.h"
#include "record/record.h"
#include "record/recordtime.h"

using namespace zendrika;
using Clock = std::chrono::steady_clock;

namespace {

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<record::Sighting> Fleet(std::size_t count, std::uint8_t subnet)
{
    std::vector<record::Sighting> fleet;
    fleet.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto high = static_cast<std::uint8_t>(i >> 8);
        const auto low = static_cast<std::uint8_t>(i);
        fleet.push_back({{0x02, 0x5A, 0x4B, 0x00, high, low},
                         {10, subnet, high, low},
                         {255, 255, 0, 0},
                         "node" + std::to_string(i),
                         "lab0"});
    }
    return fleet;
}

double WriteRound(const std::string &path, const std::vector<record::Sighting> &fleet)
{
    record::RecordOptions options;
    options.path = path;
    auto record = record::Record::Open(options);
    const auto start = Clock::now();
    const bool written = record->WriteRound(fleet, record::IsoNow());
    const double ms = MillisecondsSince(start);
    if (!written) {
        std::fprintf(stderr, "bench_record: the round was not written to %s\n", path.c_str());
    }
    return ms;
}

// Acts in one transaction, as months of commissioning would leave them.
void FillActs(const std::string &path, int count)
{
    record::RecordOptions options;
    options.path = path;
    record::Record::Open(options); // the schema
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO acts(time, pc, user, face, adapter, mac, ip_before,"
                       " mask_before, name_before, ip, mask, name, check_before, verdict,"
                       " verdict_time) VALUES(?1, 'bench-pc', 'tech', 'batch', 'lab0',"
                       " printf('02:5A:4B:00:%02X:%02X', ?2 / 256 % 256, ?2 % 256), '0.0.0.0',"
                       " '0.0.0.0', 'node', printf('10.9.%d.%d', ?2 / 256 % 256, ?2 % 256),"
                       " '255.255.0.0', 'press', 'free', 'configured', ?1)",
                       -1, &insert, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string time =
            record::IsoTime(std::chrono::system_clock::now() - std::chrono::seconds(count - i));
        sqlite3_bind_text(insert, 1, time.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Reading
{
    double firstMs = -1; // the first byte on standard output
    double totalMs = 0;
    long peakKib = 0; // the command's peak resident set
    std::size_t bytes = 0;
    bool ok = false;
};

// zendrika-cli with `arguments`, its standard output read through a pipe as a program reading
// it would; the peak from the kernel's account of the child (getrusage of the waited child).
Reading RunCli(const std::string &cli, const std::vector<std::string> &arguments)
{
    Reading reading;
    int out[2];
    if (pipe(out) != 0) {
        return reading;
    }
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char *> argv{const_cast<char *>(cli.c_str())};
        for (const std::string &argument : arguments) {
            argv.push_back(const_cast<char *>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(cli.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::vector<char> buffer(1 << 16);
    ssize_t got = 0;
    while ((got = read(out[0], buffer.data(), buffer.size())) > 0) {
        if (reading.bytes == 0) {
            reading.firstMs = MillisecondsSince(start);
        }
        reading.bytes += static_cast<std::size_t>(got);
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    reading.totalMs = MillisecondsSince(start);
    reading.peakKib = usage.ru_maxrss;
    reading.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!reading.ok) {
        std::fprintf(stderr, "bench_record: %s %s failed\n", cli.c_str(), arguments.at(0).c_str());
    }
    return reading;
}

void PrintReading(const char *what, const Reading &reading, const Reading &reference)
{
    std::printf("%-34s first byte %7.1f ms  total %8.1f ms  peak %7.1f MiB  (%zu bytes)\n", what,
                reading.firstMs, reading.totalMs, static_cast<double>(reading.peakKib) / 1024.0,
                reading.bytes);
    std::printf("  %-32s first byte %7.1f ms  total %8.1f ms  peak %7.1f MiB\n",
                "reference: empty record", reference.firstMs, reference.totalMs,
                static_cast<double>(reference.peakKib) / 1024.0);
}

void ReadersOverManyActs(const std::string &cli, const std::filesystem::path &dir,
                         const std::string &devices)
{
    constexpr int ActCount = 1000000;
    const std::string acts = (dir / "acts.sqlite").string();
    const auto filling = Clock::now();
    FillActs(acts, ActCount);
    std::printf("(%d acts written in %.0f ms)\n", ActCount, MillisecondsSince(filling));
    const std::string empty = (dir / "empty.sqlite").string();
    record::RecordOptions none;
    none.path = empty;
    record::Record::Open(none);
    std::printf(
        "goal for 1,000,000 acts: first byte <= 100 ms, total <= 1500 ms, peak <= 64 MiB\n");
    for (const char *format : {"table", "csv", "json"}) {
        const Reading reading = RunCli(cli, {"log", "--format", format, "--record", acts});
        const Reading reference = RunCli(cli, {"log", "--format", format, "--record", empty});
        const std::string what = std::string("log --format ") + format + ", 1,000,000 acts";
        PrintReading(what.c_str(), reading, reference);
    }
    PrintReading("devices --format json, 65,536",
                 RunCli(cli, {"devices", "--format", "json", "--record", devices}),
                 RunCli(cli, {"devices", "--format", "json", "--record", empty}));
}

} // namespace

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench_record." + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "record.sqlite").string();

    const auto fleet = Fleet(65536, 9);
    const double fresh = WriteRound(file, fleet);
    const double again = WriteRound(file, Fleet(65536, 10)); // every device re-addressed
    const double memory = WriteRound(":memory:", fleet);
    std::printf("round of 65,536 devices, new to the record   %8.1f ms  (goal <= 200)\n", fresh);
    std::printf("round of 65,536 devices, all known           %8.1f ms  (goal <= 200)\n", again);
    std::printf("  reference: the same round, record in memory %7.1f ms\n", memory);
    if (argc > 1) {
        ReadersOverManyActs(argv[1], dir, file);
    }
    fs::remove_all(dir);
    return 0;
}
