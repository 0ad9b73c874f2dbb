#pragma once
// The attribute subset of a subset container file (type 100): the file's attribute group, read and
// written like any subset, so that a file can be described without reading its data.
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFileLinks.h"

#include <cstddef>
#include <iosfwd>

class CSubsetFile;

// The body of the attribute subset: the group's stream form, or in versions 1 and lower the older
// fixed wide record.
class CFAttrSubsetData {
public:
    void Clear() { group.Clear(); }
    std::size_t GetBodySize() const { return group.GetSize(); }
    bool ReadBody(std::istream& is, BYTE version);
    bool WriteBody(std::ostream& os) { return group.Write(os) != 0; }

    CFAttrGroup group;
};

class CFAttrSubset : public CSubsetItem {
public:
    // An empty group; with a file it reads itself from that file at once.
    explicit CFAttrSubset(CSubsetFile* file = nullptr);

    WORD GetSubsetType() const override;
    void Clear() override;
    std::size_t GetSize() const override { return 1 + m_data.GetBodySize(); }
    BYTE GetVersion() const override { return 2; }

    const CStr& GetAttributeText(WORD id) const { return m_data.group.GetAttributeText(id); }
    bool SetAttribute(WORD id, const CStr& text);
    bool HasValue(const CAppNameEntry& record) const { return m_data.group.HasValue(record); }
    bool Matches(const CAppNameEntry& record) const { return m_data.group.Matches(record, false); }
    CFAttrGroup& GetGroup() { return m_data.group; }
    const CFAttrGroup& GetGroup() const { return m_data.group; }

    WORD WriteTo(CSubsetFile& file);
    WORD GetResult() const { return m_result; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CFAttrSubsetData m_data;
    WORD m_result = 0;
};
