#pragma once
// What a grid knows about one of its columns: the title and status prompt templates and, for
// numeric columns, the number formatter its cells share. The templates carry tokens that are
// filled from the active units each time they are asked for: "%Unit" the formatter's unit label,
// "%BJHDim" the pore dimension the user chose (diameter, radius, width) when the column asks for
// it, and in the prompt "%min" / "%max" the formatter's limits.
#include "core/text/Str.h"
#include "core/units/BaseFormatter.h"

#include <memory>

class CMMBaseColumnInfo {
public:
    CMMBaseColumnInfo(const CStr& title, const CStr& prompt, bool bjhDimension = false);
    CMMBaseColumnInfo(const CMMBaseColumnInfo&) = delete;
    CMMBaseColumnInfo& operator=(const CMMBaseColumnInfo&) = delete;
    virtual ~CMMBaseColumnInfo();

    virtual CStr GetTitle() const;
    virtual CStr GetPrompt() const;

    // Null for a text column.
    const CBaseFormatter* GetFormatter() const { return m_formatter.get(); }
    int GetColumn() const { return m_column; }
    void SetColumn(int kitColumn) { m_column = kitColumn; }
    const CStr& GetTitleTemplate() const { return m_title; }
    const CStr& GetPromptTemplate() const { return m_prompt; }

protected:
    // The formatter's limits as an edit box writes them; empty without a formatter.
    virtual CStr FormatLimit(bool upper) const;
    CStr UnitText() const;

    std::unique_ptr<CBaseFormatter> m_formatter;

private:
    int m_bjhDimension;
    int m_column = -1;
    CStr m_title;
    CStr m_prompt;
};
