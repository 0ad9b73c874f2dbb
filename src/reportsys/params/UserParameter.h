#pragma once
// A named number the operator attaches to a sample (a factor, a batch value) that reports can
// show; hidden parameters are neither used nor shown. The sample information keeps a list of them.
#include "core/data/DataContainer.h"
#include "core/data/DynamicTable.h"
#include "core/text/Str.h"

class CUserParameter : public CDataContainer {
public:
    static constexpr int kNameLimit = 16;
    static constexpr int kOldNameBytes = 16;

    CUserParameter();
    CUserParameter(const CUserParameter& other);
    CUserParameter& operator=(const CUserParameter& other);
    ~CUserParameter() override = default;

    void Clear() override { Reset(); }
    // The default name, value 0, hidden.
    void Reset();
    BYTE GetVersion() const override { return 2; }
    // The name's stream size, the value, the hidden flag and the version byte.
    std::size_t GetSize() const override { return m_name.GetStreamSize() + 11; }

    CStr m_name;
    double m_value = 0;
    WORD m_hidden = 1;

protected:
    // Version 1 held the name as 16 narrow characters; version 2 as a text record.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

// An index past the entries refers to the default element.
class CUserParameterList : public TDynamicTableDC<CUserParameter> {
public:
    // Every entry reset, then numbered: the default name, a blank and 1, 2, 3 ...
    void Reset();
    // The entry, or the default element past the end.
    CUserParameter& Entry(WORD index);
};
