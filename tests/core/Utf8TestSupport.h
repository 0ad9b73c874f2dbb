#pragma once
// Texts, file names and user messages of the catalogue tests in UTF-8, as the tests write them,
// with a recorder of the messages the program shows (answered with `answer`).
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/runtime/TextCodec.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace NUtf8Test {

inline CStr Text(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}
inline std::string Utf8(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}
inline CFileSpec SpecOf(const std::filesystem::path& path) {
    return CFileSpec(Text(path.string()));
}

class CMessages : public IUserMessageService {
public:
    CMessages() : m_previous(InstallUserMessageService(this)) {}
    ~CMessages() override { InstallUserMessageService(m_previous); }
    CMessages(const CMessages&) = delete;
    CMessages& operator=(const CMessages&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.emplace_back(kind, Utf8(text));
        return answer;
    }
    int CountKind(int kind) const {
        int n = 0;
        for (const auto& message : shown)
            n += message.first == kind;
        return n;
    }
    std::vector<std::pair<int, std::string>> shown;
    int answer = 0;

private:
    IUserMessageService* m_previous;
};

} // namespace NUtf8Test
