#include "app/commandline.h"

#include <cstdio>

namespace tess::app {

bool WantsCommandLine(const QStringList& arguments) {
    return arguments.size() > 1;
}

int RunCommandLine(const QStringList&) {
    std::fprintf(stderr, "tessaline: the command line is not available yet\n");
    return 2;
}

} // namespace tess::app
