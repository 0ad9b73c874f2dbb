#pragma once
// The high-pressure runs on a full disk whose copy of the sample may be kept in the program folder:
// the sample they take, how it is chosen, and what they may leave behind are made and looked at in
// one way, so that the tests that answer No, save elsewhere or kill the program mean the same file
// and the same "nothing left".
#include "FullDiskRunRig.h"

#include "platform/runtime/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace NEndToEnd {

class CKeptCopyRunRig : public CFullDiskRunRig {
protected:
    // The sample with low-pressure data the high-pressure run takes; what its file holds then.
    void MakeTheSample() {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kName));
        auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        sample.reset();
        m_before = Content(SampleSpec(kName));
    }
    // What the file holds that a run adds to: its status and its points.
    static std::pair<WORD, TPoints> Content(const CFileSpec& spec) {
        WORD status = 0;
        TPoints points = PointsInFile(spec, &status);
        return {status, points};
    }
    // The high-pressure window, the sample chosen for its first port.
    void ChooseTheSample() {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
        ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
    }
    // Boxes of exactly the text.
    int Boxes(const CStr& text) const {
        int count = 0;
        for (const auto& [kind, shown] : messages->shown)
            count += kind == UMK_OK && shown == text ? 1 : 0;
        return count;
    }
    // What the program folder keeps of unfinished runs, and the hidden files beside the samples.
    std::vector<std::string> LeftOver() const {
        std::vector<std::string> left;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(NPlatform::ProgramFolder() + "/unfinished", ec))
            left.push_back(entry.path().string());
        for (const auto& entry : std::filesystem::directory_iterator(m_dataFolder, ec)) {
            if (entry.path().filename().string().front() == '.')
                left.push_back(entry.path().string());
        }
        return left;
    }

    std::pair<WORD, TPoints> m_before;
};

} // namespace NEndToEnd
