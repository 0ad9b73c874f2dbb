#pragma once
// What the benchmarks that list a folder of documents share: the file named by a path, a message
// service that goes on reading however many documents are new, a folder of copies of one small
// sample that lasts the whole run, and a folder of many samples that costs one sample's space.
#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFile.h"
#include "platform/runtime/TextCodec.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace NBench {

inline CFileSpec SpecOf(const std::filesystem::path& path) {
    return CFileSpec(CStr(NPlatform::Utf8ToUtf16(path.string())));
}

// Answers every question with its first answer ("go on"), and puts the program's service back.
class CAlwaysYes : public IUserMessageService {
public:
    CAlwaysYes() : m_previous(InstallUserMessageService(this)) {}
    ~CAlwaysYes() override { InstallUserMessageService(m_previous); }
    CAlwaysYes(const CAlwaysYes&) = delete;
    CAlwaysYes& operator=(const CAlwaysYes&) = delete;
    int Show(int, const CStr&, HWND, DWORD) override { return 0; }

private:
    IUserMessageService* m_previous;
};

// The catalogue takes the program's own samples (application T410), as the program's does.
inline void TakeOwnSamples(CFileManager& catalogue) {
    catalogue.AddKnownApplication(CStr(u"T410"));
    catalogue.SetIncludeList({{FATTR_APPNAME, CStr(u"T410"), 4}});
}

// One small sample of the program, a finished one, written at the path.
inline void WriteSample(const std::filesystem::path& path, const CStr& description) {
    CSubsetFile file(nullptr, SpecOf(path), CHubKey{0, SpecOf(path).GetPath()}, 2);
    file.CreateFile();
    file.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
    file.SetAttribute(FATTR_KIND, CStr(u"Sample"));
    file.SetAttribute(FATTR_STATUS, CStr(u"2"));
    file.SetAttribute(FATTR_DESCRIPTION, description);
    file.SetAttribute(FATTR_IDENTIFICATION, CStr(u"LOT-0001"));
    file.Commit();
}

// A folder "data" in a temporary folder of its own: one sample written, then copied under as many
// names as asked (S100000.SMP, S100001.SMP, ...); the whole folder goes with the object.
class CCopiedSampleFolder {
public:
    CCopiedSampleFolder(const std::string& prefix, int copies, const CStr& description) {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / (prefix + std::to_string(seed()));
        std::filesystem::create_directories(Folder());
        const std::filesystem::path model = m_path / "model.SMP";
        WriteSample(model, description);
        for (int i = 0; i < copies; ++i)
            std::filesystem::copy_file(model, Folder() / ("S" + std::to_string(100000 + i) + ".SMP"));
    }
    ~CCopiedSampleFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CCopiedSampleFolder(const CCopiedSampleFolder&) = delete;
    CCopiedSampleFolder& operator=(const CCopiedSampleFolder&) = delete;

    std::filesystem::path Folder() const { return m_path / "data"; }

private:
    std::filesystem::path m_path;
};

// A folder "data" in a temporary folder of its own holding one sample under many names
// (S100000.SMP, S100001.SMP, ...), hard links of one file (of one file per 50,000): the folder
// costs a sample's space. The whole folder goes with the object.
class CLinkedSampleFolder {
public:
    CLinkedSampleFolder(const std::string& prefix, int samples, const CStr& description)
        : m_samples(samples), m_description(description) {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / (prefix + std::to_string(seed()));
        std::filesystem::create_directories(Folder());
        std::filesystem::path model;
        for (int i = 0; i < m_samples; ++i) {
            // A file system limits the links of one file (65,000 on ext4).
            if (i % kLinksPerModel == 0)
                model = MakeModel(i / kLinksPerModel);
            std::filesystem::create_hard_link(model, Folder() / ("S" + std::to_string(100000 + i) + ".SMP"));
        }
    }
    ~CLinkedSampleFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CLinkedSampleFolder(const CLinkedSampleFolder&) = delete;
    CLinkedSampleFolder& operator=(const CLinkedSampleFolder&) = delete;

    std::filesystem::path Folder() const { return m_path / "data"; }
    std::filesystem::path Root() const { return m_path; }
    int Count() const { return m_samples; }

    // As before the first listing of the folder: no attribute database.
    void DropCatalogue() const {
        m_filled = false;
        std::error_code ignored;
        std::filesystem::remove(Folder() / "QVNDIR.DB3", ignored);
        std::filesystem::remove(Folder() / "QVNDIR.DB3-journal", ignored);
    }
    // As an earlier run of the program leaves it: every sample's attributes in the database. Filled
    // once for the rows that need it.
    bool FillCatalogue() const {
        if (m_filled)
            return true;
        CAlwaysYes yes;
        CFileManager catalogue(CStr(u"T410"));
        catalogue.SetIncludeList({{FATTR_APPNAME, CStr(u"T410"), 4}});
        std::vector<CatalogRecord> records;
        catalogue.CollectFileData(SpecOf(Folder() / "any.SMP"), records, {}, {});
        m_filled = records.size() == static_cast<std::size_t>(m_samples);
        return m_filled;
    }

private:
    static constexpr int kLinksPerModel = 50000;

    std::filesystem::path MakeModel(int number) const {
        const std::filesystem::path model = m_path / ("model" + std::to_string(number) + ".SMP");
        WriteSample(model, m_description);
        return model;
    }

    int m_samples;
    CStr m_description;
    std::filesystem::path m_path;
    mutable bool m_filled = false;
};

// The linked folder of so many samples under the prefix, made at its first use and kept for the
// rest of the run.
inline const CLinkedSampleFolder& LinkedSamples(const std::string& prefix, int samples,
                                                const CStr& description) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<CLinkedSampleFolder>> folders;
    std::unique_ptr<CLinkedSampleFolder>& folder = folders[{prefix, samples}];
    if (!folder)
        folder = std::make_unique<CLinkedSampleFolder>(prefix, samples, description);
    return *folder;
}

} // namespace NBench
