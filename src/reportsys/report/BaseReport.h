#pragma once
// The common base of the report definitions a sample's report options hold: a stored enabled word,
// a title and a name, and the error collection of CReport.
#include "core/data/DataContainer.h"
#include "reportsys/report/Report.h"

class CBaseReport : public CDataContainer, public CReport {
public:
    CBaseReport() { Reset(); }
    ~CBaseReport() override = default;

    // Enabled again.
    virtual void Reset() { m_enabled = 1; }
    void Clear() override { Reset(); }
    std::size_t GetSize() const override { return 1 + sizeof(WORD); }

    CStr GetClassName() const override { return CStr(u"CBaseReport"); }
    CStr GetTitle() const override { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }

    bool IsEnabled() const { return m_enabled != 0; }
    WORD GetEnabled() const { return m_enabled; }
    void SetEnabled(WORD enabled) { m_enabled = enabled; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    WORD m_enabled = 1;
    CStr m_title;
};
