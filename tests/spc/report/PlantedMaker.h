#pragma once
// A maker of SPC data for the report tests: the sample list's peer, answering for listed file
// names with planted analysis times and values; any other file cannot be opened.
#include "core/runtime/UserMessage.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/T3SPCVariable.h"

#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace NSPCReportTest {

struct SPlanted {
    std::time_t time = 0;
    std::map<short, double> values;
    // The reason an update asked to save gives for not writing the values back; empty: written.
    CStr notWritten;
    // A message box that opening the sample shows (a damaged file); empty: none.
    CStr box;
};

// Planted values, with the write-back's outcome planted too.
class CPlantedData : public CBaseSPCData {
public:
    explicit CPlantedData(CStr notWritten)
        : CBaseSPCData(nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarTable>()),
          m_notWritten(std::move(notWritten)) {}
    void UpdateValues(const CBaseSPCVarList& /*list*/, bool /*force*/, bool save) override {
        SetNotWrittenReason(save ? m_notWritten : CStr());
    }

private:
    CStr m_notWritten;
};

class CPlantedMaker : public CMakeSPCData {
public:
    void MakeSPCData(DWORD& status, const CFileSpec& sampleFile, CBaseSPCData*& out) override {
        ++made;
        const auto found = samples.find(sampleFile.GetLocalPath());
        if (found == samples.end()) {
            status = CT3MakeSPCData::kNotOpened;
            out = nullptr;
            return;
        }
        PostUserMessage(found->second.box);
        auto* data = new CPlantedData(found->second.notWritten);
        data->SetAnalysisTime(found->second.time);
        for (const auto& [id, value] : found->second.values)
            data->AddValue(CT3SPCVariable(id, 0, 0), value);
        status = CT3MakeSPCData::kMade;
        out = data;
    }
    int GetUnfilteredCategory() const override { return 4; }

    std::map<std::string, SPlanted> samples;
    int made = 0;
};

} // namespace NSPCReportTest
