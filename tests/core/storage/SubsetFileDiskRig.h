#pragma once
// The document the tests of a failing disk save in a subset file: two payload subsets and a
// description, saved as its window saves it and read back by a reader of its own.
#include "tests/core/ContainerCheck.h"
#include "tests/core/SubsetFileFixtures.h"

#include <cstddef>
#include <string>

namespace NSubsetFileDiskRig {

// Bytes of the given size that differ from one seed to another, each `stride` letters on from the
// one before it.
inline std::string Letters(std::size_t size, char seed, std::size_t stride) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * stride + static_cast<std::size_t>(seed)) % 26);
    return bytes;
}

// What the test's documents hold: subsets 5 and 6 and a description.
struct SDocument {
    std::string first;
    std::string second;
    std::string description;

    bool operator==(const SDocument&) const = default;
};

// One document, "doc.smp", in the test's home.
class CSubsetFileDiskRig : public NSubsetFileTest::CSubsetFileTestBase {
protected:
    // A document's save as its window makes it: every part written, one commit, undone when it fails.
    static bool Save(CSubsetFile& file, const SDocument& document) {
        NSubsetFileTest::CBlobItem first(5, document.first);
        NSubsetFileTest::CBlobItem second(6, document.second);
        CStr description;
        description = document.description.c_str();
        file.SetAttribute(FATTR_DESCRIPTION, description);
        if (!file.WriteSubset(first) || !file.WriteSubset(second)) {
            file.Rollback();
            return false;
        }
        return file.RollbackUnless(file.Commit());
    }

    // The document the file on the disk holds, read by a reader of its own; false when the file does
    // not open whole.
    bool ReadDocument(SDocument& document) {
        const std::string problem = NContainerCheck::CheckContainerFile(PathOf("doc.smp"));
        EXPECT_EQ(problem, "");
        if (!problem.empty())
            return false;
        CSubsetFile file(nullptr, Spec("doc.smp"), KeyOf("doc.smp"), 3);
        if (!file.IsValid() || file.IsDamaged())
            return false;
        NSubsetFileTest::CBlobItem first(5);
        NSubsetFileTest::CBlobItem second(6);
        if (file.ReadItem(first) == 0 || file.ReadItem(second) == 0)
            return false;
        document = {first.payload, second.payload, file.GetAttribute(FATTR_DESCRIPTION).GetNarrow()};
        return true;
    }
};

} // namespace NSubsetFileDiskRig
