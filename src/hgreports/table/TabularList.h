#pragma once
// One list of interval values of a porosimetry table (pressures, pore sizes or percentages): a
// streamed table of doubles with the captions of its grid column and settings table, the formatter
// of its values and the value a reset list holds. New entries get a value between or beyond their
// neighbours; neighbours that print alike are refused, since the table would show the same point
// twice.
#include "core/data/DynamicTable.h"
#include "core/units/FormattedNumeric.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

struct STabularListSettings {
    UINT columnCaption;
    UINT columnNote;
    UINT titleCaption;
    UINT editorCaption;
    const TFormatter<double>* formatter;
    double defaultValue;
};

class CTabularList : public TDynamicTable<double> {
public:
    // At most this many entries; the grid refuses more.
    static constexpr WORD kMaxEntries = 2500;

    explicit CTabularList(const STabularListSettings& settings);

    // One entry, the default value.
    void Reset();
    void Clear() override { Reset(); }

    CStr GetColumnCaption() const { return CStr(m_settings.columnCaption); }
    CStr GetColumnNote() const { return CStr(m_settings.columnNote); }
    CStr GetTitleCaption() const { return CStr(m_settings.titleCaption); }
    CStr GetEditorCaption() const { return CStr(m_settings.editorCaption); }
    UINT GetTitleCaptionId() const { return m_settings.titleCaption; }
    const TFormatter<double>& GetFormatter() const { return *m_settings.formatter; }

    TFormattedNumeric<double> GetDefaultValue() const;
    // The fill value for an index outside the list.
    TFormattedNumeric<double> GetValueAt(WORD index) const;
    // The value a new entry at index gets (index = count appends).
    double SuggestValue(WORD index) const;
    bool CanSetValueAt(WORD index, double value) const;
    bool SetValueAt(WORD index, double value);
    bool InsertAt(WORD index, double value);
    bool IsInLimits(double value) const;

    // A table titled with the title caption, one row per entry ("1", "2", ... and the value with
    // its unit); answers the table.
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) const;

private:
    double Limited(double value) const;
    CStr EditText(double value) const;

    STabularListSettings m_settings;
};
