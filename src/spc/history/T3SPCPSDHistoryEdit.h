#pragma once
// The editor of a pore-size-distribution history (form 19064): the report base's settings, the
// order of the samples, the distribution shown, the data set followed and what the grid runs over.
#include "forms/views/MessageFormDlg.h"

class CT3SPCPSDHistory;

class CT3SPCPSDHistoryEdit : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 19064;
    static constexpr int kFirstSortButton = 1332;
    static constexpr int kLastSortButton = 1333;
    static constexpr int kFirstQuantityButton = 531;
    static constexpr int kLastQuantityButton = 533;
    static constexpr int kFirstDirectionButton = 534;
    static constexpr int kLastDirectionButton = 535;
    static constexpr int kFirstRangeButton = 536;
    static constexpr int kLastRangeButton = 537;

    // With sample files listed, the destination becomes "*.*" in the first one's folder before
    // the base's fields take it.
    CT3SPCPSDHistoryEdit(CWnd* parent, CT3SPCPSDHistory* report);

    // Titled as the other SPC editors: the variable list's title before the form's own.
    bool AttachFields() override;
    bool CanCloseWithOK() override;

private:
    CT3SPCPSDHistory* m_report;
    unsigned short m_sort = 0;
    unsigned short m_quantity = 0;
    unsigned short m_direction = 0;
    unsigned short m_range = 0;
};
