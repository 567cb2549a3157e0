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

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times frames from the start of one frame's task phase to the start of the next one's.
class FrameTimeLog {
public:
    explicit FrameTimeLog(std::string path) : path_(std::move(path)) {
        engine::addFrameHook(engine::FramePhase::Tasks, [this](float) { onFrameStart(); });
    }
    ~FrameTimeLog() { writeOnce(); }

    void writeOnce() {
        if (written_) return;
        written_ = true;
        write();
    }

private:
    static bool battleShown() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && scene->getChildByName(kBattleLayer);
    }

    void onFrameStart() {
        const Clock::time_point now = Clock::now();
        const double cpu = threadCpuMs();
        const bool battle = battleShown();
        if (started_) {
            std::string marks;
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

    static double percentile(std::vector<double> values, double p) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        size_t index = size_t(p * double(values.size() - 1) + 0.5);
        return values[std::min(index, values.size() - 1)];
    }

    static void summarise(FILE* file, const char* clock, const std::vector<double>& ms) {
        const auto slow = std::count_if(ms.begin(), ms.end(), [](double v) { return v > kSlowMs; });
        std::fprintf(file,
                     "# battle frames %zu, %s: median %.3f ms, p99 %.3f ms, max %.3f ms, over "
                     "%.1f ms %ld\n",
                     ms.size(), clock, percentile(ms, 0.5), percentile(ms, 0.99),
                     ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), kSlowMs,
                     long(slow));
    }

    void write() const {
        FILE* file = std::fopen(path_.c_str(), "w");
        if (!file) {
            engine::platformLog(engine::LogLevel::Error, "main", "cannot write frame times to %s",
                                path_.c_str());
            return;
        }
        std::vector<double> wall, cpu;
        for (const FrameEntry& f : frames_) {
            if (!f.battle) continue;
            wall.push_back(f.ms);
            cpu.push_back(f.cpuMs);
        }
        summarise(file, "wall", wall);
        summarise(file, "cpu", cpu);
        std::fprintf(file, "# frame wall-ms cpu-ms battle marks\n");
        for (size_t i = 0; i < frames_.size(); ++i) {
            const FrameEntry& f = frames_[i];
            std::fprintf(file, "%zu %.3f %.3f %d%s%s\n", i, f.ms, f.cpuMs, f.battle ? 1 : 0,
                         f.marks.empty() ? "" : " ", f.marks.c_str());
        }
        std::fclose(file);
    }

    std::string path_;
    std::vector<FrameEntry> frames_;
    Clock::time_point last_;
    double lastCpu_ = 0;
    bool started_ = false;
    bool lastBattle_ = false;
    bool written_ = false;
};

FrameTimeLog*& activeLog() {
    static FrameTimeLog* log = nullptr;
    return log;
}

}  // namespace

void startFrameTimes(const std::string& path) {
    static FrameTimeLog log(path);
    activeLog() = &log;
}

void finishFrameTimes() {
    if (FrameTimeLog* log = activeLog()) log->writeOnce();
}
