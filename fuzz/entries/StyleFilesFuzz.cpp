// The user's report defaults: the ten font styles ("font.dta") and the curve defaults
// ("curve.dta"). The first byte picks the file; what loads must save and load again.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "reportsys/style/CurveDefaults.h"
#include "reportsys/style/FontStyleTable.h"
#include "reportsys/style/UserDataFile.h"

namespace NFuzz {
namespace {

struct SStyleFile {
    const char* name;
    bool (*load)();
    bool (*save)();
    void (*reset)();
};

const SStyleFile kFiles[] = {
    {"font.dta", LoadFontStyleTable, SaveFontStyleTable, ResetFontStyleTable},
    {"curve.dta", LoadCurveDefaults, SaveCurveDefaults, ResetCurveDefaults},
};

} // namespace

int StyleFiles(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const SStyleFile& file = kFiles[data[0] % std::size(kFiles)];
    file.reset();
    WriteFile(ScratchPath(file.name), AsText(data + 1, size - 1));
    if (file.load() && file.save())
        Check(file.load(), "a style file the program saved does not load again");
    file.reset();
    return 0;
}

std::vector<std::string> StyleFilesSeeds() {
    std::vector<std::string> seeds;
    for (std::size_t kind = 0; kind < std::size(kFiles); ++kind) {
        const SStyleFile& file = kFiles[kind];
        file.reset();
        if (file.save())
            seeds.push_back(std::string(1, static_cast<char>(kind)) + ReadFile(ScratchPath(file.name)));
    }
    return seeds;
}

} // namespace NFuzz
