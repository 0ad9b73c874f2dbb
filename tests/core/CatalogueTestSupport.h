#pragma once
// Shared pieces of the hub, data-object, factory and catalogue tests: a document with a text payload,
// a scripted hub client, a recorder of user messages, and a fixture with a catalogue over a fresh
// program folder.
#include "core/catalogue/BaseMMI.h"
#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetFile.h"
#include "support/BodySubsetItem.h"
#include "support/TempHome.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace NCatalogueTest {

// The document types the tests use, with the codes of the real document kinds.
constexpr WORD kSample = 625;
constexpr WORD kConditions = 627;
constexpr WORD kPenetrometer = 628;
constexpr WORD kReportOptions = 629;
constexpr WORD kMethod = 635;

inline CFileSpec SpecOf(const std::string& path) {
    CStr text;
    text = path;
    return CFileSpec(text);
}

inline CStr Text(const std::string& text) {
    CStr result;
    result = text;
    return result;
}

// The body of a subset: a u32 length and that many bytes.
inline WORD WritePayload(std::ostream& os, const std::string& payload) {
    NStream::Write(os, static_cast<DWORD>(payload.size()));
    os.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    return os ? 1 : 0;
}

inline WORD ReadPayload(std::istream& is, std::string& payload) {
    DWORD length = 0;
    if (!NStream::Read(is, length))
        return 0;
    return NStream::ReadBytes(is, length, payload) ? 1 : 0;
}

// A subset of the given type whose body is one text; Base is the kind of subset it is.
template <class Base> class CTextSubset : public Base {
public:
    template <class... Args>
    explicit CTextSubset(WORD type, Args&&... args) : Base(std::forward<Args>(args)...), m_type(type) {}
    WORD GetSubsetType() const override { return m_type; }
    void Clear() override { payload.clear(); }
    std::size_t GetSize() const override { return 1 + 4 + payload.size(); }

    std::string payload;

protected:
    WORD ReadBody(std::istream& is) override { return ReadPayload(is, payload); }
    WORD WriteBody(std::ostream& os) override { return WritePayload(os, payload); }

private:
    WORD m_type;
};

// A subset written straight into a file, for building test files without any data object.
class CPayloadItem : public CTextSubset<CSubsetItem> {
public:
    CPayloadItem(WORD type, std::string text) : CTextSubset(type) { payload = std::move(text); }
};

// A subset written as the given bytes to the letter, for records as an older program stored them.
class CRawSubsetItem : public CSubsetItem {
public:
    CRawSubsetItem(WORD type, std::string bytes) : m_type(type), m_bytes(std::move(bytes)) {}
    WORD GetSubsetType() const override { return m_type; }
    void Clear() override {}
    std::size_t GetSize() const override { return m_bytes.size(); }
    WORD Write(std::ostream& os) override {
        os.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        return os ? 1 : 0;
    }

protected:
    WORD ReadBody(std::istream&) override { return 0; }
    WORD WriteBody(std::ostream&) override { return 0; }

private:
    WORD m_type;
    std::string m_bytes;
};

// A subset whose body is the given bytes, for bodies the reader must cope with.
using NTestRecords::CBodySubsetItem;

// A document whose data is one text.
class CTestDoc : public CTextSubset<CCoordSubset> {
public:
    CTestDoc(Hub* hub, const CFileSpec& spec, int mode, WORD type, int flag = 1)
        : CTextSubset(type, hub, spec, mode, flag) {
        Bind();
    }
    CTestDoc(CCoordSubset* parent, WORD type) : CTextSubset(type, parent) { Bind(); }
    // Unbound, without a file.
    CTestDoc(Hub* hub, WORD type) : CTextSubset(type, hub) {}

    void SetScratchFile(const CFileSpec& spec) { m_scratchSpec = spec; }
    void AddRelatedFileType(int type) { m_relatedFileTypes.insert(type); }
};

// A hub client that answers as it is told and records what reached it.
class CScriptedClient : public CBaseMMI {
public:
    explicit CScriptedClient(Hub* hub, int answer = HUB_NO_OBJECTION) : CBaseMMI(hub), answer(answer) {}

    void OnNotify(const CHubKey& key, CBaseRequest& /*event*/) override { notified.push_back(key); }
    int OnQuery(const CHubKey& key, CBaseRequest& request) override {
        queried.emplace_back(key, request.GetMode());
        if (onQuery)
            onQuery();
        return answer;
    }

    int answer;
    std::vector<CHubKey> notified;
    std::vector<std::pair<CHubKey, DWORD>> queried;
    std::function<void()> onQuery;
};

class CMessageRecorder : public IUserMessageService {
public:
    CMessageRecorder() : m_previous(InstallUserMessageService(this)) {}
    ~CMessageRecorder() override { InstallUserMessageService(m_previous); }
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.emplace_back(kind, text);
        return Answer(kind);
    }
    // Whether a message of the kind whose text contains the part was shown.
    bool Saw(int kind, const CStr& part) const {
        for (const auto& [shownKind, text] : shown) {
            if (shownKind == kind && text.Find(part) >= 0)
                return true;
        }
        return false;
    }
    // Whether a message with exactly the text was shown.
    bool Saw(const CStr& text) const {
        for (const auto& entry : shown) {
            if (entry.second == text)
                return true;
        }
        return false;
    }
    int Count(int kind) const {
        int n = 0;
        for (const auto& entry : shown)
            n += entry.first == kind ? 1 : 0;
        return n;
    }

    std::vector<std::pair<int, CStr>> shown;

protected:
    // The answer to a message of the kind: 0 (yes, OK) unless a recorder of its own says otherwise.
    virtual int Answer(int /*kind*/) { return 0; }

private:
    IUserMessageService* m_previous;
};

// A catalogue over a fresh program folder, with the data folder "data" in it.
class CCatalogueTest : public ::testing::Test {
protected:
    CCatalogueTest() : catalogue(Text("T410")) { std::filesystem::create_directories(Folder()); }

    std::string Folder() const { return home.Path() + "/data"; }
    std::string PathOf(const std::string& name) const { return Folder() + "/" + name; }
    CFileSpec Spec(const std::string& name) const { return SpecOf(PathOf(name)); }

    // A committed file holding one subset per entry, with the given attributes.
    void MakeFile(const std::string& name, const std::map<WORD, std::string>& subsets,
                  const std::map<WORD, std::string>& attributes = {}) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        for (const auto& [type, payload] : subsets) {
            CPayloadItem item(type, payload);
            ASSERT_TRUE(file.WriteSubset(item));
        }
        for (const auto& [id, text] : attributes)
            file.SetAttribute(id, Text(text));
        ASSERT_TRUE(file.Commit());
    }

    // What the file holds for the type, read without the catalogue.
    std::string ReadFromDisk(const std::string& name, WORD type) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        CPayloadItem item(type, {});
        if (file.ReadItem(item) == 0)
            return "<unreadable>";
        return item.payload;
    }

    bool IsOpen(const std::string& name) const {
        return catalogue.GetOpenFiles().FindBySpec(Spec(name)) != nullptr;
    }

    void MakeReadOnly(const std::string& name) {
        std::filesystem::permissions(PathOf(name), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }

    CTempHome home;
    CMessageRecorder messages;
    CFileManager catalogue;
};

} // namespace NCatalogueTest
