#pragma once
// What the benchmarks that list a folder of documents share: the file named by a path, a message
// service that goes on reading however many documents are new, and a folder of copies of one
// small sample that lasts the whole run.
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFile.h"
#include "platform/runtime/TextCodec.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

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

// A folder "data" in a temporary folder of its own: one sample written, then copied under as many
// names as asked (S100000.SMP, S100001.SMP, ...); the whole folder goes with the object.
class CCopiedSampleFolder {
public:
    CCopiedSampleFolder(const std::string& prefix, int copies, const CStr& description) {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / (prefix + std::to_string(seed()));
        std::filesystem::create_directories(Folder());
        const std::filesystem::path model = m_path / "model.SMP";
        {
            CSubsetFile file(nullptr, SpecOf(model), CHubKey{0, SpecOf(model).GetPath()}, 2);
            file.CreateFile();
            file.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
            file.SetAttribute(FATTR_KIND, CStr(u"Sample"));
            file.SetAttribute(FATTR_STATUS, CStr(u"2"));
            file.SetAttribute(FATTR_DESCRIPTION, description);
            file.SetAttribute(FATTR_IDENTIFICATION, CStr(u"LOT-0001"));
            file.Commit();
        }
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

} // namespace NBench
