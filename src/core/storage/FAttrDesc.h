#pragma once
// One file attribute: a 16-bit id and its value, always text (numbers as decimal text).
#include "core/data/DataContainer.h"
#include "core/text/Str.h"

#include <cstddef>
#include <iosfwd>

class CFAttrDesc : public CBaseDataContainer {
public:
    // The id of a record that holds no attribute.
    static constexpr WORD kNoId = 0x7FFF;

    CFAttrDesc() = default;
    CFAttrDesc(WORD id, const CStr& text) : m_id(id), m_text(text) {}
    CFAttrDesc(const CFAttrDesc&) = default;
    CFAttrDesc& operator=(const CFAttrDesc&) = default;
    ~CFAttrDesc() override = default;

    void Clear() override;
    // Stream form: u16 id, then the text's own stream form; no version byte.
    std::size_t GetSize() const override { return m_text.GetStreamSize() + 2; }

    WORD GetId() const { return m_id; }
    const CStr& GetText() const { return m_text; }
    void SetId(WORD id) { m_id = id; }
    void SetText(const CStr& text) { m_text = text; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    WORD m_id = kNoId;
    CStr m_text;
};
