#pragma once

// Runs documented commands as a reader would, from the root of a checkout, without touching the
// real one: a fresh folder whose entries link to the source tree's, whose build folders hold links
// to what the build under test made (so what a command writes under build/ lands in the fresh
// folder), with an empty docs/ and a home folder of its own.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace docs {

namespace fs = std::filesystem;

// The names documented commands use for build folders; each is the build under test here.
inline const std::vector<std::string>& buildFolderNames() {
    static const std::vector<std::string> names = {"build", "build-asan", "build-bench"};
    return names;
}

// What the build itself made at the top of its folder: its files, its targets' folders and the
// resource pack. What readers' runs left there (a data folder, a screenshot, an installed package,
// ctest's logs) is not taken, so every block starts as on a fresh build.
inline bool madeByTheBuild(const fs::directory_entry& entry, const std::string& packDir) {
    const fs::path name = entry.path().filename();
    if (entry.is_directory())
        return name == "CMakeFiles" || entry.path() == fs::path(packDir) ||
               fs::exists(entry.path() / "CMakeFiles");
    return name == "CMakeCache.txt" || name == "Makefile" || name.extension() == ".cmake" ||
           name.extension() == ".ninja";
}

class CheckoutCopy {
public:
    CheckoutCopy(const std::string& sourceDir, const std::string& buildDir,
                 const std::string& packDir) {
        const fs::path root = temp_.path();
        for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir)) {
            const std::string name = entry.path().filename().string();
            if (name == ".git" || name == "docs" || name.rfind("build", 0) == 0 ||
                name.rfind("out", 0) == 0)
                continue;
            fs::create_symlink(entry.path(), root / name);
        }
        fs::create_directory(root / "docs");
        fs::create_directory(root / "home");
        for (const std::string& name : buildFolderNames()) {
            fs::create_directory(root / name);
            for (const fs::directory_entry& entry : fs::directory_iterator(buildDir))
                if (madeByTheBuild(entry, packDir))
                    fs::create_symlink(entry.path(), root / name / entry.path().filename());
        }
    }
    const std::string& root() const { return temp_.path(); }
    std::string path(const std::string& relative) const {
        if (relative.rfind("~/", 0) == 0) return home() + relative.substr(1);
        return relative.empty() || relative[0] == '/' ? relative : root() + "/" + relative;
    }
    std::string home() const { return root() + "/home"; }

private:
    TempFolder temp_;
};

struct ScriptRun {
    int status = -1;  // exit status; -1 when killed or not started
    bool timedOut = false;
    std::string output;  // stdout and stderr as they came
};

// The environment of a reader's shell: the test's own, without the variables that would point
// the program elsewhere, with software video and audio and the copy's home folder.
inline std::vector<std::string> readerEnvironment(const std::string& home) {
    std::vector<std::string> env = {"HOME=" + home, "SDL_VIDEODRIVER=dummy",
                                    "SDL_AUDIODRIVER=dummy",
                                    // Python keeps no compiled files beside the sources.
                                    "PYTHONDONTWRITEBYTECODE=1"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("TORVANELLE_", 0) == 0 || name.rfind("XDG_", 0) == 0 || name == "HOME" ||
            name == "SDL_VIDEODRIVER" || name == "SDL_AUDIODRIVER" ||
            name == "PYTHONDONTWRITEBYTECODE")
            continue;
        env.push_back(entry);
    }
    return env;
}

// Runs `script` with bash in `folder`; a run past `timeoutSeconds` is ended with its whole
// process group.
inline ScriptRun runScript(const std::string& script, const std::string& folder,
                           const std::vector<std::string>& environment, int timeoutSeconds) {
    std::vector<std::string> argvText = {"/bin/bash", "-c", script};
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = environment;
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    ScriptRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::close(STDIN_FILENO);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            ::kill(-child, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        run.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace docs
