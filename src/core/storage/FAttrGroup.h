#pragma once
// A file's attribute table with its stream marker, the readers of the two older record layouts, and
// the look-up, update and matching that the cache and the catalogue use.
#include "core/catalogue/AppNameEntry.h"
#include "core/data/DataContainer.h"
#include "core/storage/FAttrTable.h"
#include "core/text/Str.h"

#include <cstddef>
#include <iosfwd>
#include <vector>

// The attribute ids the catalogue and the cache rely on.
enum EFileAttributeId : WORD {
    FATTR_APPNAME = 0,
    FATTR_VERSION = 1,
    FATTR_KIND = 2,
    FATTR_STATUS = 3,
    FATTR_DESCRIPTION = 4,
    FATTR_MIGRATION = 5,
    FATTR_CLEANLINESS = 7,
    FATTR_TYPE_APPNAME = 8,
    FATTR_IDENTIFICATION = 9,
};

class CFAttrGroup : public CBaseDataContainer {
public:
    static constexpr WORD kNotFound = 0xFFFF;
    // The first u16 of the current stream form; anything else starts an old narrow record.
    static constexpr WORD kCurrentMarker = 0xFFFF;
    // Sizes of the two older fixed records.
    static constexpr std::size_t kLegacyNarrowSize = 204;
    static constexpr std::size_t kLegacyWideSize = 136;

    CFAttrGroup() = default;
    CFAttrGroup(const CFAttrGroup& other);
    CFAttrGroup& operator=(const CFAttrGroup& other);
    ~CFAttrGroup() override = default;

    // Removes every attribute.
    void Clear() override;
    std::size_t GetSize() const override { return m_table.GetSize() + 2; }

    // The first attribute with that id wins everywhere.
    WORD FindIndex(WORD id) const;
    // A shared empty text when the id is absent.
    const CStr& GetAttributeText(WORD id) const;
    WORD GetCount() const { return m_table.GetCount(); }
    // Past the count: the default element's id (0x7FFF) and text (empty).
    WORD GetIdAt(WORD index) const;
    const CStr& GetTextAt(WORD index) const;

    // Replaces the text of a present id in place, or appends the attribute at the end.
    void SetAttribute(WORD id, const CStr& text);
    void SetAttribute(const CAppNameEntry& record);
    // Returns the number of records in the list.
    std::size_t SetAttributes(const std::vector<CAppNameEntry>& records);
    // Appends {id, text, 0} per attribute, in order.
    void ToRecords(std::vector<CAppNameEntry>& out) const;

    // requireValue: the group has a non-empty text for the record's id. Otherwise an empty record
    // text matches any value of a present id; the status (id 3) compares in its parsed form.
    bool Matches(const CAppNameEntry& record, bool requireValue) const;
    bool HasValue(const CAppNameEntry& record) const { return Matches(record, true); }
    // True when no record of the list matches; skipStatus leaves the status records out.
    bool NoneMatch(const std::vector<CAppNameEntry>& records, bool skipStatus) const;

    // The 136-byte wide record of the attribute subset's versions 1 and lower, read in place of Read.
    // A record whose entries reach past their text area fails and leaves the group empty.
    bool ReadLegacyWide(std::istream& is);

protected:
    // The current form, or the 204-byte narrow record when the first u16 is not the marker.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    bool ReadLegacyNarrow(std::istream& is, WORD firstId);
    void RemoveDuplicates();

    CFAttrTable m_table;
};

// The status attribute's value as a number: on files of the T family (keyText starts with T) the
// two-character values "16" and "32" stand for 256 and 512; otherwise the decimal value as atoi reads
// it (leading blanks, an optional sign, digits; 0 when there are none).
int ParseAttributeInt(const CStr& keyText, const CStr& valueText);
