// Program entry. The windows of the player are not built yet: for now the
// program reports where it runs from and what it was asked to open.
#include <cstdio>
#include <filesystem>

#include "engine/engine.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path program = sv::executablePath();
    fs::path base = program.parent_path().parent_path();
    std::printf("Sonvel 0.1 (%s@%s)\n", sv::userName().c_str(), sv::hostName().c_str());
    std::printf("Base directory: %s\n", base.c_str());
    std::printf("The player's windows are not built yet; the engine, the tag library, the\n"
                "output library and the decoders are (see README.md, \"What works so far\").\n");
    for (int i = 1; i < argc; ++i) std::printf("Asked to open: %s\n", argv[i]);
    return 0;
}
