#pragma once
// A section of a service test's report: one entry of the test's report list that becomes one
// report type of the test report. Sections find their recording by name among the script's
// recording definitions, take its table from the recorded data and judge it into verdicts.
#include "core/data/ByteStream.h"
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "scripts/steps/ScrAnlStep.h"

#include <memory>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CSampleLog;
class CScrCollectedData;
class CScrRptView;
class CWnd;

// The verdict of one report item: its text and the flags passed, failed, warned, not evaluated.
using SScrItemVerdict = CFlaggedText;
// The verdicts of one section under the section's title.
using SScrSectionVerdict = CFlaggedTextList;

struct SScrRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Declares, in a section's class body, the section hooks every kind of section defines in its source
// file: Clone, CreateView, AddResultItems, HasShownItems and GetVerdicts. Every section uses it.
#define HG_SCR_SECTION_OVERRIDES                                                                             \
    std::unique_ptr<CScrRpt> Clone() const override;                                                         \
    std::unique_ptr<CScrRptView> CreateView(CWnd* parent, const SScrRect& rect,                              \
                                            const CScrRecordCollector* recordings, CScrCollectedData* data,  \
                                            std::shared_ptr<CSampleLog> log) override;                       \
    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,                    \
                                        CReportDataItemBase* after, const CScrRecordCollector* recordings,   \
                                        CScrCollectedData* data, std::shared_ptr<CSampleLog> log) override;  \
    bool HasShownItems(const CScrCollectedData* data) const override;                                        \
    SScrSectionVerdict GetVerdicts(const CScrRecordCollector* recordings, CScrCollectedData* data) override;

class CScrRpt : public CDataContainer {
public:
    // The kinds written before each section of a report list.
    enum EKind : WORD { KIND_LOG = 0, KIND_DATA = 1, KIND_SUMMARY = 2 };

    ~CScrRpt() override = default;

    // Whether a new section is edited at once.
    virtual bool HasEditor() const { return false; }

    virtual std::unique_ptr<CScrRpt> Clone() const = 0;
    // The kind written before the section in a report list.
    WORD GetTypeId() const { return m_kind; }
    // The section's title.
    CStr& GetName(CStr& out) const {
        out = m_title;
        return out;
    }
    const CStr& GetTitle() const { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }
    // Only enabled sections go into the test's report and verdicts.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool Edit(CWnd* /*parent*/, const CScrRecordCollector* /*recordings*/) { return false; }
    // The live view of the section while a test runs, over the parent window; the caller owns it.
    virtual std::unique_ptr<CScrRptView> CreateView(CWnd* parent, const SScrRect& rect,
                                                    const CScrRecordCollector* recordings,
                                                    CScrCollectedData* data,
                                                    std::shared_ptr<CSampleLog> log) = 0;
    // The section's results, the first item below `after` (none: unanchored); the last item added.
    virtual CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                CReportDataItemBase* after,
                                                const CScrRecordCollector* recordings,
                                                CScrCollectedData* data, std::shared_ptr<CSampleLog> log) = 0;
    virtual bool HasShownItems(const CScrCollectedData* data) const = 0;
    virtual SScrSectionVerdict GetVerdicts(const CScrRecordCollector* recordings,
                                           CScrCollectedData* data) = 0;

protected:
    explicit CScrRpt(WORD kind) : m_kind(kind) {}
    CScrRpt(const CScrRpt&) = default;

    CStr& Title() { return m_title; }
    const CStr& Title() const { return m_title; }

    // The enabled flag as stored: each kind of section keeps the width its files have always had
    // (`Flag`), and any non-zero value reads as enabled.
    template <class Flag> bool ReadEnabled(std::istream& is) {
        Flag stored = 0;
        if (!NStream::Read(is, stored))
            return false;
        m_enabled = stored != 0;
        return true;
    }
    template <class Flag> void WriteEnabled(std::ostream& os) const {
        NStream::Write(os, static_cast<Flag>(m_enabled ? 1 : 0));
    }

    // The section copied into `copy` through the stream, so that the copy owns copies of everything
    // the section holds; `copy` cleared when the round trip fails.
    std::unique_ptr<CScrRpt> CopyThroughStream(std::unique_ptr<CScrRpt> copy) const;
    // The section's bold title text that heads its results, below `after` (none: unanchored).
    static CReportDataItemBase* AddResultsHeading(CReportTypeData* reportType, CReportDataItemBase* after,
                                                  const CStr& title);

private:
    WORD m_kind;
    CStr m_title;
    bool m_enabled = true;
};
