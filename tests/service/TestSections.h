/*
 * A section that answers from values it was given: its title becomes its single result item, and
 * its verdict list is handed back unchanged. The same title, enabled flag and verdicts pass
 * through WriteBody and ReadBody, whose field order has to match. A scoped registrar makes the
 * section factory build these sections, then puts the earlier makers back.
 */
#pragma once
// Stand-ins for the data and summary sections, which come later: a section of kind 1 or 2 with a
// title, an enabled flag and the verdicts it is told to report, stored as a title, the flag and the
// verdicts. A title of "unreadable" makes its read fail.
#include "core/data/ByteStream.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/sections/ScrRptList.h"
#include "service/sections/ScrRptView.h"

#include <vector>

namespace NServiceTest {

class CTestSection : public CScrRpt {
public:
    CTestSection(WORD kind, const CStr& title, std::vector<SScrItemVerdict> verdicts = {})
        : CScrRpt(kind), m_verdicts(std::move(verdicts)) {
        SetTitle(title);
    }

    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CTestSection>(*this); }
    std::unique_ptr<CScrRptView> CreateView(CWnd*, const SScrRect&, const CScrRecordCollector*,
                                            CScrCollectedData*, std::shared_ptr<CSampleLog>) override {
        return nullptr;
    }
    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel*, CReportDataItemBase*,
                                        const CScrRecordCollector*, CScrCollectedData*,
                                        std::shared_ptr<CSampleLog>) override {
        // Only the title reaches the report; the verdicts leave through GetVerdicts alone.
        CReportTextData* text = reportType->AddText();
        text->SetText(GetTitle());
        return text;
    }
    bool HasShownItems(const CScrCollectedData*) const override { return shown; }
    SScrSectionVerdict GetVerdicts(const CScrRecordCollector*, CScrCollectedData*) override {
        SScrSectionVerdict result(GetTitle());
        for (const SScrItemVerdict& verdict : m_verdicts)
            result.Add(verdict);
        return result;
    }
    void Clear() override {
        SetTitle(CStr(u"Report"));
        SetEnabled(true);
        m_verdicts.clear();
    }
    std::size_t GetSize() const override {
        std::size_t size = 1 + GetTitle().GetStreamSize() + 2 + 2;
        // Each verdict takes its text plus four flag bytes, so two verdicts add eight bytes beyond
        // their texts. A change to the loop in WriteBody has to be repeated here.
        for (const SScrItemVerdict& verdict : m_verdicts)
            size += verdict.GetText().GetStreamSize() + 4;
        return size;
    }

    // Not part of the stored body and not reset by Clear, though Clone copies it.
    bool shown = true;

protected:
    WORD ReadBody(std::istream& is) override {
        Title().Read(is);
        WORD count = 0;
        // A failure here keeps the old verdicts, but the title has already been read over.
        if (!ReadEnabled<WORD>(is) || !NStream::Read(is, count))
            return 0;
        m_verdicts.clear();
        for (WORD i = 0; i < count; ++i) {
            CStr text;
            text.Read(is);
            BYTE f[4] = {};
            for (BYTE& flag : f)
                NStream::Read(is, flag);
            m_verdicts.emplace_back(text, f[0], f[1], f[2], f[3]);
        }
        // The loop doesn't check the stream, so a short read inside it shows up only here. The
        // title is tested last, so an "unreadable" section has its whole body consumed before it
        // reports failure.
        return is && GetTitle() != CStr(u"unreadable") ? 1 : 0;
    }
    WORD WriteBody(std::ostream& os) override {
        Title().Write(os);
        WriteEnabled<WORD>(os);
        NStream::Write(os, static_cast<WORD>(m_verdicts.size()));
        for (const SScrItemVerdict& verdict : m_verdicts) {
            verdict.GetText().Write(os);
            for (int i = 0; i < 4; ++i)
                NStream::Write(os, verdict.GetFlag(i));
        }
        return os ? 1 : 0;
    }

private:
    std::vector<SScrItemVerdict> m_verdicts;
};

// Registers the stand-ins for kinds 1 and 2 while it lives.
class CTestSectionMakers {
public:
    // SetScrRptMaker hands back the maker it replaces, which is kept for the destructor. Nested
    // registrars must therefore end in reverse order.
    CTestSectionMakers()
        : m_data(SetScrRptMaker(CScrRpt::KIND_DATA, Make)),
          m_summary(SetScrRptMaker(CScrRpt::KIND_SUMMARY, Make)) {}
    ~CTestSectionMakers() {
        SetScrRptMaker(CScrRpt::KIND_DATA, m_data);
        SetScrRptMaker(CScrRpt::KIND_SUMMARY, m_summary);
    }
    // A copy would put the earlier makers back a second time, possibly while the original is still
    // in use.
    CTestSectionMakers(const CTestSectionMakers&) = delete;
    CTestSectionMakers& operator=(const CTestSectionMakers&) = delete;

private:
    static std::unique_ptr<CScrRpt> Make(WORD kind, int) {
        // The title starts empty and is filled by SetTitle or ReadBody.
        return std::make_unique<CTestSection>(kind, CStr());
    }
    ScrRptMaker m_data;
    ScrRptMaker m_summary;
};

} // namespace NServiceTest
