#pragma once
// One entry of a sample's log: when it was made and what it says. It carries no version byte.
#include "core/data/DataContainer.h"
#include "core/runtime/DateTime.h"
#include "core/text/Str.h"

class CSampleLogItem : public CBaseDataContainer {
public:
    CSampleLogItem();
    CSampleLogItem(const CDateTime& stamp, const CStr& text) : m_stamp(stamp), m_text(text) {}
    CSampleLogItem(const CSampleLogItem&) = default;
    CSampleLogItem& operator=(const CSampleLogItem&) = default;

    void Clear() override;
    std::size_t GetSize() const override { return 18 + m_text.GetStreamSize(); }

    CDateTime& GetStamp() { return m_stamp; }
    const CDateTime& GetStamp() const { return m_stamp; }
    const CStr& GetText() const { return m_text; }

protected:
    // The text as a string, or, in older files, a 16-bit byte count and that many 8-bit characters.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CDateTime m_stamp;
    CStr m_text;
};
