// What every model item of this module writes when the prepared data carry a status message (no
// points to reduce): the error table with that message, once, in place of its outputs.
#include "ModelSamplesBT.h"

#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "reduction/prepared/T2PreparedData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace NModelTest;

class ModelItemPagesTest : public CModelSampleBTFixture {};

TEST_F(ModelItemPagesTest, StatusMessageGivesTheErrorTableForEveryModelItem) {
    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    const CStr message = data->GetStatusMessage();
    ASSERT_FALSE(message.IsEmpty());
    CFractalDimension fractal;
    fractal.showThresholdGraph = 1;
    CMayerStoweReport mayerStowe;
    CPoreThroatRatio poreThroat;
    for (CT2Report* item : std::initializer_list<CT2Report*>{&fractal, &mayerStowe, &poreThroat}) {
        CReportModel model;
        CReportTypeData* page = model.AddReportType(CStr(u"Page"));
        CReportDataItemBase* last = item->Generate(0, *data, page, &model, nullptr);
        ASSERT_NE(last, nullptr) << item->GetClassName().GetNarrow();
        const std::vector<NSummaryTest::STable> tables = NSummaryTest::PageItems(*page);
        ASSERT_EQ(tables.size(), 1u) << item->GetClassName().GetNarrow();
        ASSERT_EQ(tables[0].rows.size(), 1u);
        EXPECT_EQ(tables[0].rows[0][0], message.GetNarrow()) << item->GetClassName().GetNarrow();
        EXPECT_TRUE(PageGraphs(*page).empty());
    }
}

} // namespace
