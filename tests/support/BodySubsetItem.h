#pragma once
// A subset of any type whose body is kept as bytes: written as given under the version given, read
// as whatever body the file holds with the version it was stored under. Tests and fuzzers use it to
// put damaged, foreign or future records into files and to see a record's bytes as stored.
#include "core/storage/SubsetFileLinks.h"

#include <iterator>
#include <string>
#include <utility>

namespace NTestRecords {

class CBodySubsetItem : public CSubsetItem {
public:
    CBodySubsetItem(WORD type, std::string body = {}, BYTE version = 1)
        : m_type(type), m_body(std::move(body)), m_version(version) {}

    WORD GetSubsetType() const override { return m_type; }
    BYTE GetVersion() const override { return m_version; }
    bool AcceptVersion(BYTE /*version*/) const override { return true; }
    void Clear() override { m_body.clear(); }
    std::size_t GetSize() const override { return 1 + m_body.size(); }

    const std::string& Body() const { return m_body; }
    BYTE StoredVersion() const { return m_version; }

protected:
    WORD ReadBody(std::istream& is) override {
        m_version = GetVersionByte();
        m_body.assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
        return 1;
    }
    WORD WriteBody(std::ostream& os) override {
        os.write(m_body.data(), static_cast<std::streamsize>(m_body.size()));
        return 1;
    }

private:
    WORD m_type;
    std::string m_body;
    BYTE m_version;
};

} // namespace NTestRecords
