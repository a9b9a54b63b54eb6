// The player started on the demo as its own process does, stopped after a
// number of frames (default 1: its first frame). With "--frames N" it runs N
// frames unpaced and prints its resident memory in KiB. Leaves without the
// shut-down, as the time to measure ends with the last swap.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/core/Director.h"

namespace {

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) frames = std::atoi(argv[2]);
    std::vector<std::string> arguments = {argv[0], "-projectFile",
                                          std::string(ZERV_SOURCE_DIR) + "/games/demo/data/project.json"};
    AppDelegate app(arguments);
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) return 1;
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    if (argc == 3) std::printf("rss_kib=%ld\n", residentKiB());
    std::fflush(stdout);
    std::_Exit(0);
}
