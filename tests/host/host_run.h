#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the host program (headless by the caller's flags) and keeps its exit status and output.
struct HostRun {
    int status = -1;
    std::string output;
};

inline HostRun runHost(const std::string& args, const std::string& environment = "") {
    std::string command =
        environment + " '" + std::string(TORVANELLE_HOST_BINARY) + "' " + args + " 2>&1";
    HostRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    int status = ::pclose(pipe);
    // Real exit statuses run from 0 to 255, so -1 cannot be mistaken for one.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The host program running beside the test, its output read as it comes.
class HostProcess {
public:
    // Starts the host with `args`; with `fileSizeLimit` >= 0 no regular file it writes may grow
    // past that many bytes (a full disk).
    explicit HostProcess(const std::vector<std::string>& args, long fileSizeLimit = -1) {
        // Made before the fork: the child only calls what is safe between fork and exec.
        std::vector<char*> argv{const_cast<char*>(TORVANELLE_HOST_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(out[1], STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            if (fileSizeLimit >= 0) {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execv(TORVANELLE_HOST_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    ~HostProcess() {
        kill();
        if (output_ >= 0) ::close(output_);
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    int pid() const { return pid_; }
    const std::string& output() const { return text_; }

    // Reads the output until `fragment` shows; false when the program ends (or says nothing for
    // a minute) first.
    bool waitFor(const std::string& fragment) {
        while (text_.find(fragment) == std::string::npos) {
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0) return false;
            char buffer[4096];
            ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            text_.append(buffer, size_t(n));
        }
        return true;
    }

    // Ends it at once, as a crash or the system would; waits until it is gone.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int pid_ = -1;
    int output_ = -1;
    std::string text_;
};
