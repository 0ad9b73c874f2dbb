// Writes the seed corpus of every fuzz target (or of the targets named) from the program's own
// writers: hgfuzz_corpus FOLDER [TARGET...] gives FOLDER/TARGET/seed-NN, replacing earlier seeds.
#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Returns 2 without a folder, 1 when no seed was written, as when the named targets match nothing,
// and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hgfuzz_corpus FOLDER [TARGET...]\n");
        return 2;
    }
    // Copied before StartFuzzHost receives the arguments by address.
    const std::filesystem::path folder = argv[1];
    NFuzz::StartFuzzHost(&argc, &argv);
    int written = 0;
    for (const NFuzz::STarget& target : NFuzz::Targets()) {
        // With just the folder given, argc is 2 and all targets are wanted.
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || target.name == std::string(argv[i]);
        if (!wanted)
            continue;
        const std::filesystem::path dir = folder / target.name;
        std::filesystem::create_directories(dir);
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            // A prefix test: other inputs in the folder stay, while old seeds go, so a shorter new
            // set leaves none behind.
            if (entry.path().filename().string().rfind("seed-", 0) == 0)
                std::filesystem::remove(entry.path());
        }
        const std::vector<std::string> seeds = target.seeds();
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            char name[32];
            // Pads to two digits, so index 0 gives seed-00 and index 100 gives seed-100.
            std::snprintf(name, sizeof name, "seed-%02zu", i);
            NFuzz::WriteFile((dir / name).string(), seeds[i]);
            ++written;
        }
    }
    std::printf("%d seeds written\n", written);
    return written > 0 ? 0 : 1;
}
