// The record's cost where a technician would feel it: writing one search round of 65,536
// devices (goal: 200 ms or less), and `zendrika-cli log` over 100,000 acts (goal: 1 s or less),
// each beside a reference from the same run: the same round into a record in memory (no disk),
// and the same command over an empty record (the program's own start). Prints figures; asserts
// nothing. Run: bench_record [path to zendrika-cli]; the files go to a temporary folder.

#include <sqlite3.h>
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

// 100,000 acts in one transaction, as months of commissioning would leave them.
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

double RunLog(const std::string &cli, const std::string &path)
{
    const std::string command = "'" + cli + "' log --format csv --record '" + path + "' >/dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench_record: %s failed\n", command.c_str());
    }
    return MillisecondsSince(start);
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

    const std::string acts = (dir / "acts.sqlite").string();
    FillActs(acts, 100000);
    record::RecordOptions options;
    options.path = acts;
    auto record = record::Record::Open(options);
    auto start = Clock::now();
    const std::size_t read = record->Acts({}).size();
    const double inProcess = MillisecondsSince(start);
    start = Clock::now();
    const std::size_t bytes = WriteList(ActsList(record->Acts({})), ListFormat::Csv).size();
    const double withCsv = MillisecondsSince(start);
    std::printf("read %zu acts                             %8.1f ms\n", read, inProcess);
    std::printf("read and write them as CSV (%zu bytes)     %8.1f ms\n", bytes, withCsv);
    if (argc > 1) {
        const std::string empty = (dir / "empty.sqlite").string();
        record::RecordOptions none;
        none.path = empty;
        record::Record::Open(none);
        std::printf("zendrika-cli log over 100,000 acts            %8.1f ms  (goal <= 1000)\n",
                    RunLog(argv[1], acts));
        std::printf("  reference: zendrika-cli log, empty record  %8.1f ms\n",
                    RunLog(argv[1], empty));
    }
    fs::remove_all(dir);
    return 0;
}
