// Writes the manual page of torvanelle to the file named by its argument, made from the host's
// own flag table, so the page never drifts from --help.

#include <cstdio>
#include <string>

#include "launch_options.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: torvanelle_man_page FILE\n", stderr);
        return 2;
    }
    const std::string page = host::launchManPage(TORVANELLE_VERSION);
    std::FILE* file = std::fopen(argv[1], "w");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
