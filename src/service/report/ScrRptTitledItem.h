#pragma once
// An item of a service test's report that carries a title of its own (a graph, table, histogram or
// statistics item): the heading of its results and of its live view, stored with the item.
#include "service/report/ScrRptItemBase.h"

class CScrRptTitledItem : public CScrRptItemBase {
public:
    CStr& GetTitle(CStr& out) const override {
        out = m_title;
        return out;
    }
    void SetTitle(const CStr& title) { m_title = title; }

protected:
    explicit CScrRptTitledItem(int variant) : CScrRptItemBase(variant) {}
    CScrRptTitledItem(const CScrRptTitledItem&) = default;

    CStr& Title() { return m_title; }
    const CStr& Title() const { return m_title; }

private:
    CStr m_title;
};
