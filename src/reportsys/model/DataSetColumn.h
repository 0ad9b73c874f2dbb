#pragma once
// One column of a report's data set: texts or numbers under an id that is unique within its model.
// Tables, curves and surfaces refer to it by pointer and by id; the model owns it.
#include "core/text/Str.h"
#include "reportsys/model/ReportVersionCtrl.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class CDataSetColumn : public CReportVersionCtrl {
public:
    enum EKind : DWORD { kEmpty = 0, kTexts = 1, kNumbers = 2 };
    static constexpr WORD kRecordMark = 0x1D07;
    static constexpr WORD kRecordVersion = 16;

    explicit CDataSetColumn(int id);
    virtual ~CDataSetColumn() = default;
    CDataSetColumn(const CDataSetColumn&) = delete;
    CDataSetColumn& operator=(const CDataSetColumn&) = delete;

    // Kind 0, both arrays emptied and the numbers no longer single precision.
    virtual void Clear();
    virtual int GetId() const { return m_id; }
    virtual void SetName(const CStr& name) { m_name = name; }
    virtual const CStr& GetName() const { return m_name; }

    DWORD GetKind() const { return m_kind; }
    // Appending switches the kind without emptying the other array; only the values of the
    // current kind count.
    void AppendString(const CStr& text);
    void AppendNumbers(const double* values, int count);
    // Replaces text row of a text column; a row past the end changes nothing.
    void SetString(int row, const CStr& text);
    void SetNumbers(const double* values, int count);

    // Texts for a text column, numbers otherwise.
    int GetValueCount() const;
    const std::vector<CStr>& GetStrings() const { return m_texts; }
    const std::vector<double>& GetNumbers() const { return m_numbers; }

    // Numbers taken from quantities stored in single precision (prepared data), perhaps converted
    // to a display unit in double: only a single's digits of them mean anything. The spreadsheet
    // export writes them to that precision. Not part of the column record.
    void SetSinglePrecision(bool single) { m_singlePrecision = single; }
    bool IsSinglePrecision() const { return m_singlePrecision; }

    // 0 unless this is a number column with numbers.
    double GetMaxNumber() const;
    double GetMinNumber() const;

    // The column record of the report file. Reading texts appends them to the texts present and
    // reading numbers replaces the numbers, so that a second record of the same id adds to a column.
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

private:
    DWORD m_kind = kEmpty;
    int m_id;
    CStr m_name;
    std::vector<CStr> m_texts;
    std::vector<double> m_numbers;
    bool m_singlePrecision = false;
};
