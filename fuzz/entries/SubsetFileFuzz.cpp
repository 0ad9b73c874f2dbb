// The subset container file, which every document is: opened for writing, every subset read, a
// new subset written (perhaps rewritten longer, perhaps another removed) and committed; reopened,
// every subset that was readable and not touched must read back unchanged and the new one whole.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFile.h"
#include "tests/support/BodySubsetItem.h"

#include <iterator>
#include <map>
#include <sstream>

namespace NFuzz {
namespace {

using CRawSubset = NTestRecords::CBodySubsetItem;

constexpr WORD kAddedType = 0x7FFE;

CFileSpec SpecOf(const std::string& path) {
    CStr text;
    text = path;
    return CFileSpec(text);
}

std::unique_ptr<CSubsetFile> Open(const std::string& path, int mode) {
    const CFileSpec spec = SpecOf(path);
    return std::make_unique<CSubsetFile>(nullptr, spec, CHubKey{0, spec.GetPath()}, mode);
}

using TBodies = std::map<WORD, std::pair<BYTE, std::string>>;

TBodies ReadEvery(CSubsetFile& file) {
    TBodies bodies;
    for (WORD type : file.GetSubsetTypes()) {
        CRawSubset item(type);
        if (file.ReadItem(item))
            bodies[type] = {item.StoredVersion(), item.Body()};
    }
    return bodies;
}

} // namespace

int SubsetFile(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchPath("fuzz.smp");
    WriteFile(path, AsText(data, size));
    // A byte from the middle of the input chooses whether the save also removes a subset and
    // rewrites the new one longer, so that space is given up and merged as well as taken.
    const std::uint8_t choice = size > 0 ? data[size / 2] : 0;
    TBodies before;
    std::string added;
    {
        auto file = Open(path, 4);
        if (!file->IsValid())
            return 0;
        before = ReadEvery(*file);
        if (file->IsReadOnly() || file->GetSubsetTypes().count(kAddedType))
            return 0;
        if (choice % 2 == 1 && !before.empty()) {
            file->RemoveSubset(before.begin()->first);
            before.erase(before.begin());
        }
        added.assign(300 + size % 700, 'z');
        CRawSubset item(kAddedType, added);
        if (!file->WriteSubset(item))
            return 0;
        if (choice % 4 >= 2) {
            added.assign(added.size() * 3, 'y');
            CRawSubset longer(kAddedType, added);
            if (!file->WriteSubset(longer))
                return 0;
        }
        if (!file->Commit())
            return 0;
    }
    auto file = Open(path, 1);
    Check(file->IsValid(), "a container file does not open after a committed save");
    const TBodies after = ReadEvery(*file);
    for (const auto& [type, body] : before) {
        const auto found = after.find(type);
        Check(found != after.end() && found->second == body, "a save changed or lost another subset");
    }
    const auto found = after.find(kAddedType);
    Check(found != after.end() && found->second.second == added,
          "a subset written and committed does not read back");
    return 0;
}

std::vector<std::string> SubsetFileSeeds() {
    const std::string path = ScratchPath("fuzz-seed.smp");
    std::vector<std::string> seeds;
    for (int variant = 0; variant < 3; ++variant) {
        std::remove(path.c_str());
        {
            auto file = Open(path, 2);
            for (WORD type = 5; type < 5 + 2 * (variant + 1); ++type) {
                CRawSubset item(type, std::string(40 * type, static_cast<char>('a' + type)));
                file->WriteSubset(item);
            }
            file->Commit();
            if (variant == 2) {
                // A subset rewritten longer leaves freed space behind it.
                CRawSubset longer(5, std::string(900, 'L'));
                file->WriteSubset(longer);
                file->Commit();
            }
        }
        seeds.push_back(ReadFile(path));
    }
    std::remove(path.c_str());
    return seeds;
}

} // namespace NFuzz
