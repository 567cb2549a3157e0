/*
 * Records the wall and processor time of each frame and writes them out as one text report. A hook
 * at the start of the task phase closes the frame begun by its previous call and files that
 * frame's marks with it. Entries stay in memory until the report is written, at the host's request
 * or when the log is destroyed, so writing the file does not disturb the frames being measured.
 */
#include "frame_times.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/frame_marks.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/scene.h"
#include "output_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// The battle screen's layer, as the game names it.
constexpr const char* kBattleLayer = "GameScene";
// A frame slower than this misses a 120 Hz display's refresh.
constexpr double kSlowMs = 8.3;

struct FrameEntry {
    double ms;
    double cpuMs;  // this thread's processor time: what the frame cost without waiting its turn
    bool battle;
    std::string marks;
};

// Only the difference between two calls on the same thread is meaningful, since each thread has
// its own clock. A reading of 2 s and 500000 ns becomes 2000.5 ms.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times frames from the start of one frame's task phase to the start of the next one's.
class FrameTimeLog {
public:
    // The hook captures `this`, so the log must stay at one address while frames run; the static
    // in startFrameTimes sees to that.
    explicit FrameTimeLog(std::string path) : path_(std::move(path)) {
        engine::addFrameHook(engine::FramePhase::Tasks, [this](float) { onFrameStart(); });
    }
    ~FrameTimeLog() { writeOnce(); }

    // The flag is set before writing, so a failed write is not tried again: later calls, the
    // destructor's included, just return the first result.
    bool writeOnce() {
        if (!written_) {
            written_ = true;
            ok_ = write();
        }
        return ok_;
    }

private:
    static bool battleShown() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildByName(kBattleLayer);
    }

    void onFrameStart() {
        // Clocks are read before any bookkeeping, so the log's own work is charged to the frame
        // now starting, not to the one being closed.
        const Clock::time_point now = Clock::now();
        const double cpu = threadCpuMs();
        const bool battle = battleShown();
        if (started_) {
            std::string marks;
            // The battle flag is sampled as a frame closes, so this mark lands on the first entry
            // that closes with the layer present.
            if (battle && !lastBattle_) marks = "battle start";
            for (const std::string& mark : engine::takeFrameMarks())
                marks += (marks.empty() ? "" : "; ") + mark;
            frames_.push_back({std::chrono::duration<double, std::milli>(now - last_).count(),
                               cpu - lastCpu_, battle, marks});
        } else {
            engine::takeFrameMarks();  // launch-time loading belongs to no frame
        }
        started_ = true;
        last_ = now;
        lastCpu_ = cpu;
        lastBattle_ = battle;
    }

    // Takes the value at the nearest rank, without interpolating. With 200 values and p = 0.99,
    // 0.99 * 199 + 0.5 = 197.51 picks index 197. The vector is passed by value because sorting
    // reorders it.
    static double percentile(std::vector<double> values, double p) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        size_t index = size_t(p * double(values.size() - 1) + 0.5);
        return values[std::min(index, values.size() - 1)];
    }

    template <typename... Values>
    static void append(std::string& out, const char* format, Values... values) {
        char line[512];
        // snprintf returns the length it wanted, not what fitted, so the count is capped at 511
        // and a longer line is cut. Marks are appended separately in write() and escape this
        // limit.
        const int n = std::snprintf(line, sizeof line, format, values...);
        if (n > 0) out.append(line, std::min(size_t(n), sizeof line - 1));
    }

    static void summarise(std::string& out, const char* clock, const std::vector<double>& ms) {
        const auto slow = std::count_if(ms.begin(), ms.end(), [](double v) { return v > kSlowMs; });
        append(out,
               "# battle frames %zu, %s: median %.3f ms, p99 %.3f ms, max %.3f ms, over "
               "%.1f ms %ld\n",
               ms.size(), clock, percentile(ms, 0.5), percentile(ms, 0.99),
               ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), kSlowMs, long(slow));
    }

    bool write() const {
        std::string text;
        std::vector<double> wall, cpu;
        // Only battle frames enter the two summaries; the table below lists every recorded frame.
        for (const FrameEntry& f : frames_) {
            if (!f.battle) continue;
            wall.push_back(f.ms);
            cpu.push_back(f.cpuMs);
        }
        summarise(text, "wall", wall);
        summarise(text, "cpu", cpu);
        text += "# frame wall-ms cpu-ms battle marks\n";
        for (size_t i = 0; i < frames_.size(); ++i) {
            const FrameEntry& f = frames_[i];
            append(text, "%zu %.3f %.3f %d", i, f.ms, f.cpuMs, f.battle ? 1 : 0);
            if (!f.marks.empty()) text += " " + f.marks;
            text += '\n';
        }
        std::string error;
        if (host::writeOutputFile(path_, text, error)) return true;
        engine::platformLog(engine::LogLevel::Error, "main", "cannot write frame times to %s (%s)",
                            path_.c_str(), error.c_str());
        return false;
    }

    std::string path_;
    std::vector<FrameEntry> frames_;
    Clock::time_point last_;
    double lastCpu_ = 0;
    bool started_ = false;
    bool lastBattle_ = false;
    bool written_ = false;
    bool ok_ = true;
};

// Lets finishFrameTimes see whether timing ever started without constructing a log itself.
FrameTimeLog*& activeLog() {
    static FrameTimeLog* log = nullptr;
    return log;
}

}  // namespace

void startFrameTimes(const std::string& path) {
    // A function-local static is built once, so a later call's path is ignored.
    static FrameTimeLog log(path);
    activeLog() = &log;
}

bool finishFrameTimes() {
    FrameTimeLog* log = activeLog();
    // Timing that never started counts as success.
    return !log || log->writeOnce();
}
