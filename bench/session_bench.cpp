// Whole headless sessions of the host program, each in a process of its own: the peak resident
// set of a 20,000-frame battle session and of a title session, and the time from launch to the
// title's first frame. References in the same run: a process that runs a single frame, and the
// size of the resource pack's pictures decoded.
//
//   build/bench/session_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// TORVANELLE_BENCH_HOST=path/to/torvanelle runs the same sessions with another build's host.
//
// The sessions are the fixed-seed replays "boss" (the recorded tutorial, then ten quick shots
// round the lanes every 80 frames: the first boss and past it) and "title" (taps on the title's
// buttons) that the project's replay set runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/picture_header.h"
#include "temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path buildDir() {
    char exe[PATH_MAX] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? fs::path(exe).parent_path().parent_path() : fs::path(".");
}

std::vector<std::string> tap(int frame, int x, int y, int hold = 2) {
    char down[64], up[64];
    std::snprintf(down, sizeof down, "%d down %d %d", frame, x, y);
    std::snprintf(up, sizeof up, "%d up %d %d", frame + hold, x, y);
    return {down, up};
}

std::vector<std::string> tutorialLines() {
    std::vector<std::string> lines;
    std::ifstream in(std::string(TORVANELLE_TEST_FIXTURES) + "/tutorial/first_run_input.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The recorded tutorial, then ten quick shots round the lanes and a pause to reload.
std::vector<std::string> battleInput(int frames) {
    constexpr int kLanes[5][2] = {{100, 180}, {170, 310}, {320, 370}, {460, 310}, {540, 180}};
    std::vector<std::string> lines = tutorialLines();
    for (int f = 2450; f < frames; f += 40)
        for (int i = 0; i < 10; ++i, f += 4)
            for (const std::string& l : tap(f, kLanes[i % 5][0], kLanes[i % 5][1], 1))
                lines.push_back(l);
    return lines;
}

// The hero card open and home, sound off and on, the daily gift, the leaderboard, the credits.
std::vector<std::string> titleInput(int) {
    constexpr int kTaps[][3] = {{600, 310, 580}, {800, 80, 884},   {1000, 80, 908},
                                {1100, 80, 908}, {1200, 560, 160}, {1500, 180, 908},
                                {1800, 80, 160}};
    std::vector<std::string> lines;
    for (const auto& t : kTaps)
        for (const std::string& l : tap(t[0], t[1], t[2])) lines.push_back(l);
    return lines;
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// The host, headless, for `frames` frames of `input` with a fresh data folder.
Run session(int frames, int seed, const std::vector<std::string>& input) {
    TempFolder folder;
    const std::string script = folder.file("input.txt");
    {
        std::ofstream out(script);
        for (const std::string& line : input) out << line << '\n';
    }
    // Another build's host can be timed by the same sessions (TORVANELLE_BENCH_HOST=path).
    const char* other = std::getenv("TORVANELLE_BENCH_HOST");
    const std::string host = other ? other : (buildDir() / "app" / "torvanelle").string();
    std::vector<std::string> args = {host,         "--headless",
                                     "--frames",   std::to_string(frames),
                                     "--seed",     std::to_string(seed),
                                     "--data-dir", folder.file("data"),
                                     "--input",    script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, host.c_str(), &quiet, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.peakMiB = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&quiet);
    return run;
}

void report(benchmark::State& state, const Run& run) {
    state.SetIterationTime(run.seconds);
    state.counters["peak_MiB"] = run.peakMiB;
    state.counters["exit_status"] = run.status;
}

void BM_BattleSession(benchmark::State& state) {
    const std::vector<std::string> input = battleInput(20000);
    for (auto _ : state) report(state, session(20000, 3, input));
}
BENCHMARK(BM_BattleSession)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TitleSession(benchmark::State& state) {
    const std::vector<std::string> input = titleInput(3000);
    for (auto _ : state) report(state, session(3000, 1, input));
}
BENCHMARK(BM_TitleSession)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The splash shows three seconds and fades for 0.3 s; the title enters at the fade's middle,
// in frame 189, and is drawn in it.
void BM_LaunchToTitle(benchmark::State& state) {
    for (auto _ : state) report(state, session(190, 1, {}));
}
BENCHMARK(BM_LaunchToTitle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: the same process running a single frame (start-up, the splash's first frame).
void BM_LaunchOneFrame(benchmark::State& state) {
    for (auto _ : state) report(state, session(1, 1, {}));
    // And the pack's pictures decoded, once each (their headers' sizes, 4 bytes a pixel).
    double bytes = 0;
    const fs::path pack = buildDir() / "artworks";
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> head(64 * 1024);
        in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
        head.resize(size_t(in.gcount()));
        if (auto header = engine::readPictureHeader(head.data(), head.size()))
            bytes += double(header->pixels()) * 4;
    }
    state.counters["pack_decoded_MiB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_LaunchOneFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
