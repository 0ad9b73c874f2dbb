#pragma once
// A change the tests of the installed example test make: its one-variable statistics item (the
// fourth item of its data section) given a first-level upper limit of 20 on the mean, which the
// example's readings break, written back to the test's file.
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptList.h"
#include "service/stats/ScrRpt1DStat.h"

#include <gtest/gtest.h>

namespace NServiceTest {

inline void NarrowExampleMeanLimit(CScrSample& test) {
    auto* section = dynamic_cast<CScrRptData*>(test.GetReportOptions()->GetList().GetAt(1));
    ASSERT_NE(section, nullptr);
    auto* statistics = dynamic_cast<CScrRpt1DStat*>(section->GetItem(3));
    ASSERT_NE(statistics, nullptr);
    statistics->GetEntry(CScrRpt1DStat::MEAN).limit[SScrStatEntry::FIRST_UPPER] = 20;
    ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
}

} // namespace NServiceTest
