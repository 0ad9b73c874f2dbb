#pragma once
// A sample's own window beside a run of the running program, on a data folder that may be a small
// file system of its own: the sample made for the kind of run, chosen in the analysis window, and
// the boxes the window's actions show.
#include "FullDiskRunRig.h"
#include "SampleWindowRig.h"

#include <gtest/gtest.h>

#include <string>

namespace NEndToEnd {

class CRunWindowRig : public CSampleWindowRig<CFullDiskRunRig> {
protected:
    // A sample for the kind of run: for a low-pressure run one without data, for a high-pressure
    // run one that holds a low-pressure status. The penetrometer the low-pressure run takes.
    void MakeSampleFor(int kind) {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kName));
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
        if (kind == kLowPressureKind)
            return;
        auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    void ChooseFor(int kind) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kind));
        if (kind == kLowPressureKind)
            ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kName, "145.25", "1.25"));
        else
            ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
    }
    // The boxes shown from the first on (not the log's lines), each text in quotes.
    std::string BoxTexts(std::size_t first) const {
        std::string shown;
        for (std::size_t i = first; i < messages->shown.size(); ++i) {
            if (messages->shown[i].first >= UMK_OK)
                shown += " \"" + std::string(messages->shown[i].second.GetNarrow()) + "\"";
        }
        return shown;
    }
};

} // namespace NEndToEnd
