#pragma once
// Summary samples with the user-defined report item registered as the program registers it, and
// the pore-structure item that the summary's models need; both makers are put back afterwards.
#include "tests/hgreports/summary/SummarySamples.h"

#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "platform/runtime/MessageLoop.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

class CUDRSampleFixture : public CSummarySampleFixture {
protected:
    CUDRSampleFixture()
        : m_previous(SetReportItemMaker(EHgReportItem::UserDefined, {})),
          m_previousPoreStructure(SetReportItemMaker(EHgReportItem::PoreStructure, {})) {
        RegisterPoreStructureReport();
        NHgPoro::RegisterUDRType();
    }
    ~CUDRSampleFixture() override {
        SetReportItemMaker(EHgReportItem::PoreStructure, m_previousPoreStructure);
        SetReportItemMaker(EHgReportItem::UserDefined, m_previous);
        NPlatform::PumpMessages();
    }

    static NHgPoro::CUDRType* ItemOf(const CT2Sample& sample) {
        CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
        return list ? dynamic_cast<NHgPoro::CUDRType*>(list->GetReport(POSITION_USER_DEFINED)) : nullptr;
    }

private:
    ReportItemMaker m_previous;
    ReportItemMaker m_previousPoreStructure;
};
