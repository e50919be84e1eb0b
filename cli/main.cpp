// Entry point of the `mulsheet` command-line tool.

#include <csignal>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A closed pipe is reported as a failed write, so that the commands still
    // clean up (temporary image folders) and exit with a status of their own.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    // Likewise a file grown past the size limit: the write fails, and the
    // file being written is removed while the old one stays.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
