#pragma once
// Shared pieces of the subset-file tests: a byte-payload subset, doubles of the hub and the
// catalogue, a recorder of user messages, and byte-level helpers for building and damaging files.
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFile.h"
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace NSubsetFileTest {

// A subset whose body is a u32 length and that many bytes. It can be told to promise a size it
// does not write, or to fail part-way through writing.
class CBlobItem : public CSubsetItem {
public:
    CBlobItem(WORD type, std::string text = {}) : payload(std::move(text)), m_type(type) {}

    WORD GetSubsetType() const override { return m_type; }
    void Clear() override { payload.clear(); }
    std::size_t GetSize() const override { return 1 + 4 + payload.size() + sizeDelta; }

    std::string payload;
    // Added to the size GetSize promises.
    int sizeDelta = 0;
    // Writes only the version byte and this many body bytes, then fails the stream.
    int failAfter = -1;
    // Writes nothing at all and reports success.
    bool writeNothing = false;

protected:
    WORD ReadBody(std::istream& is) override {
        DWORD length = 0;
        if (!NStream::Read(is, length))
            return 0;
        return NStream::ReadBytes(is, length, payload) ? 1 : 0;
    }
    WORD WriteBody(std::ostream& os) override {
        std::ostringstream body(std::ios::binary);
        NStream::Write(body, static_cast<DWORD>(payload.size()));
        body << payload;
        const std::string bytes = body.str();
        if (failAfter >= 0) {
            os.write(bytes.data(), std::min<std::streamsize>(failAfter, bytes.size()));
            os.setstate(std::ios::badbit);
            return 0;
        }
        os << bytes;
        return os ? 1 : 0;
    }

public:
    WORD Write(std::ostream& os) override {
        if (writeNothing)
            return 1;
        return CSubsetItem::Write(os);
    }

private:
    WORD m_type;
};

class CMessageRecorder : public IUserMessageService {
public:
    CMessageRecorder() : m_previous(InstallUserMessageService(this)) {}
    ~CMessageRecorder() override { InstallUserMessageService(m_previous); }
    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.emplace_back(kind, text);
        return 0;
    }
    std::vector<std::pair<int, CStr>> shown;

private:
    IUserMessageService* m_previous;
};

// Users are only identities to the file and the hub; these addresses are never followed.
inline CBaseMMI* FakeUser(int n) {
    static char users[16];
    return reinterpret_cast<CBaseMMI*>(&users[n % 16]);
}

class CHubDouble : public ISubsetFileHub {
public:
    bool SetStatus(CBaseMMI* user, const CHubKey& key, int status) override {
        statuses.emplace_back(user, status);
        return key.kind == 0 && registered.count(user) > 0;
    }
    bool IsRegistered(CBaseMMI* user, const CHubKey& /*key*/) override { return registered.count(user) > 0; }
    int RequestSubsetData(const CSubsetItem& /*asker*/, WORD type, const CStr& /*path*/,
                          std::string& data) override {
        requestedTypes.push_back(type);
        data = answerData;
        return answer;
    }

    std::set<CBaseMMI*> registered;
    std::vector<std::pair<CBaseMMI*, int>> statuses;
    std::vector<WORD> requestedTypes;
    int answer = 2;
    std::string answerData;
};

class CCatalogueDouble : public ISubsetFileCatalogue {
public:
    void UpdateAttributeCache(const CFileSpec& spec, const CFAttrGroup& attributes,
                              std::int64_t lastWriteTime) override {
        updates.push_back({spec.GetPath(), attributes, lastWriteTime});
    }
    WORD ReadFromDefaultFile(CSubsetItem& item, WORD type) override {
        defaultReads.push_back(type);
        if (defaultPayload.empty())
            return 0;
        std::istringstream is(defaultPayload, std::ios::binary);
        return item.Read(is);
    }

    struct SUpdate {
        CStr path;
        CFAttrGroup attributes;
        std::int64_t time;
    };
    std::vector<SUpdate> updates;
    std::vector<WORD> defaultReads;
    // A whole stream image (version byte first) that the default file supplies.
    std::string defaultPayload;
};

constexpr const char* kOtherUserChildVariable = "HGPORO_OTHER_USER_CHILD";

// Runs a permission case in a new process of this test program and gives its verdict (0: passed).
// Tests run as root in CI, and permissions do not bind root: there the child test (a disabled test
// of the same fixture, which calls BecomeOtherUser before the case itself and EndSelfChild last)
// becomes another user first, so that the case means what it says. The child works on this test's
// program folder, which is opened to it.
inline int RunTestAsOtherUser(const std::string& folder, const std::string& childTest) {
    if (::geteuid() == 0)
        std::filesystem::permissions(folder, std::filesystem::perms(0777));
    return RunSelfOnTest(childTest, kOtherUserChildVariable, "other user", std::chrono::minutes(5), true);
}

// The child's side: false when this process is no such child; otherwise it is another user now
// (when it ran as root).
inline bool BecomeOtherUser() {
    constexpr uid_t kOtherUser = 65534;
    if (!SelfChildOrder(kOtherUserChildVariable))
        return false;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
        ADD_FAILURE() << "could not become user " << kOtherUser;
    return true;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os << bytes;
}

inline std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

inline std::uint16_t U16At(const std::string& bytes, std::size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
}

inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}
inline void PutU16(std::string& bytes, std::size_t at, std::uint16_t v) {
    std::memcpy(bytes.data() + at, &v, 2);
}

inline CFileSpec SpecOf(const std::string& path) {
    CStr text;
    text = path;
    return CFileSpec(text);
}

// Where the parts of a file whose directory lies at offset 32 with a 50-record free list are.
constexpr std::size_t kDirectoryBody = 32 + 18;
constexpr std::size_t kDirectoryLength = 14508;
constexpr std::size_t kEntriesAt = kDirectoryBody + 3;
constexpr std::size_t kFreeListAt = kDirectoryBody + 14103; // its version byte
constexpr std::size_t kFirstSubsetAt = kDirectoryBody + kDirectoryLength;

inline std::string SegmentHeaderBytes(const char* tag, WORD type, DWORD length) {
    std::ostringstream os(std::ios::binary);
    os.write(tag, 6);
    char digits[6] = {};
    const std::string text = std::to_string(type);
    std::memcpy(digits, text.data(), std::min<std::size_t>(text.size(), 5));
    os.write(digits, 6);
    NStream::Write(os, type);
    NStream::Write(os, length);
    return os.str();
}

// A subset file put together by hand: header with the given version, a directory of the given
// version byte (2: 1410 slots and a free list unless the header says "01"; 1: 60 slots) at 32,
// then each subset's segment with a body of `body` bytes.
struct SHandMadeSubset {
    WORD type;
    std::string body; // the whole stream image, version byte first
};

inline std::string HandMadeFile(const std::vector<SHandMadeSubset>& subsets, const char* version = "02",
                                BYTE directoryVersion = 2, bool legacyMagic = false) {
    const bool legacyHeader = std::string(version) == "01";
    const std::size_t slots = directoryVersion >= 2 ? 1410 : 60;
    const std::size_t directoryLength = 1 + 2 + slots * 10 + (legacyHeader ? 0 : 405);
    std::uint32_t offset = static_cast<std::uint32_t>(32 + 18 + directoryLength);
    std::ostringstream entries(std::ios::binary);
    std::string segments;
    for (const SHandMadeSubset& subset : subsets) {
        NStream::Write(entries, subset.type);
        NStream::Write(entries, offset);
        NStream::Write(entries, static_cast<DWORD>(subset.body.size()));
        segments +=
            SegmentHeaderBytes("SUBSET", subset.type, static_cast<DWORD>(subset.body.size())) + subset.body;
        offset += static_cast<std::uint32_t>(18 + subset.body.size());
    }
    std::string directory;
    directory += static_cast<char>(directoryVersion);
    directory += std::string(2, '\0');
    PutU16(directory, 1, static_cast<WORD>(subsets.size()));
    std::string slotBytes = entries.str();
    slotBytes.resize(slots * 10, '\0');
    directory += slotBytes;
    if (!legacyHeader) {
        std::ostringstream freeList(std::ios::binary);
        NStream::Write(freeList, BYTE{1});
        NStream::Write(freeList, WORD{50});
        NStream::Write(freeList, WORD{2});
        NStream::Write(freeList, DWORD{0xFFFFFFFF});
        NStream::Write(freeList, DWORD{0});
        NStream::Write(freeList, DWORD{0x7FFFFFFF});
        NStream::Write(freeList, DWORD{0});
        directory += freeList.str() + std::string(8 * 48, '\0');
    }
    std::string file = legacyMagic ? std::string("C++ IS GOOD", 12) : std::string("^vQVN##&&FS", 12);
    file += version;
    file += "00";
    file += std::string(8, '\0');
    file += std::string(8, '\0');
    PutU32(file, 24, 32);
    PutU32(file, 28, static_cast<std::uint32_t>(directory.size()));
    file += SegmentHeaderBytes("SUBSET", 101, static_cast<DWORD>(directory.size())) + directory + segments;
    return file;
}

// The stream image of a blob item.
inline std::string BlobImage(WORD type, const std::string& payload) {
    CBlobItem item(type, payload);
    std::ostringstream os(std::ios::binary);
    item.Write(os);
    return os.str();
}

class CSubsetFileTestBase : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return m_home.Path() + "/" + name; }
    CFileSpec Spec(const std::string& name) const { return SpecOf(PathOf(name)); }
    CHubKey KeyOf(const std::string& name) const {
        CHubKey key;
        key.name = Spec(name).GetPath();
        return key;
    }
    std::unique_ptr<CSubsetFile> Open(const std::string& name, int mode, ISubsetFileHub* hub = nullptr,
                                      ISubsetFileCatalogue* catalogue = nullptr) {
        return std::make_unique<CSubsetFile>(hub, Spec(name), KeyOf(name), mode, catalogue);
    }
    std::string ReadBack(CSubsetFile& file, WORD type) {
        CBlobItem item(type);
        return file.ReadItem(item) ? item.payload : std::string("<unreadable>");
    }

    CTempHome m_home;
    CMessageRecorder m_messages;
};

} // namespace NSubsetFileTest
