/*
 * Runs the host binary through the shell, gathering standard output and standard error in one
 * string, and reads and writes whole files for the tests. Arguments are pasted into the command
 * unchanged, so callers quote their own paths.
 */
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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
