/*
 * Checks the byte layout of the axis options in both stored versions, then what construction from
 * a pressure, copying, Assign and Clear each do to the limits, the formatter, the default flag and
 * the editor pointer.
 */
#include "sample/report/GraphAxisOptions.h"
#include "SampleTestSupport.h"
#include "link/DT2Pressure.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphAxisOptions, StreamOfBothVersions) {
    CGraphAxisOptions axis;
    axis.autoScale = 0;
    axis.minimum.SetValue(-5.0);
    axis.maximum.SetValue(250.0);
    axis.axisKind = AXIS_LOGARITHMIC;
    const std::string bytes = WriteRecord(axis);
    // 1 version byte, 2 for autoScale, 8 for each limit and 2 for the kind make 21.
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(bytes, CRecordBytes().U8(2).U16(0).F64(-5.0).F64(250.0).U16(1).Str());

    CGraphAxisOptions back;
    ASSERT_EQ(ReadRecord(back, bytes), 1);
    EXPECT_EQ(back.axisKind, AXIS_LOGARITHMIC);
    EXPECT_DOUBLE_EQ(back.maximum.GetValue(), 250.0);

    // A version 1 record has no kind, so reading it must replace the logarithmic kind left from
    // the read above.
    ASSERT_EQ(ReadRecord(back, CRecordBytes().U8(1).U16(0).F64(1.0).F64(2.0).Str()), 1);
    EXPECT_EQ(back.axisKind, AXIS_LINEAR);
    EXPECT_DOUBLE_EQ(back.minimum.GetValue(), 1.0);
}

TEST(GraphAxisOptions, ConstructionCopyAndClear) {
    DT2Pressure pressure;
    pressure.SetValue(30.0);
    CGraphAxisOptions axis(pressure);
    EXPECT_EQ(axis.defaultFlag, 0u);
    EXPECT_EQ(&axis.minimum.GetFormatter(), &DT2Pressure::Formatter());
    EXPECT_DOUBLE_EQ(axis.maximum.GetValue(), 30.0);
    EXPECT_EQ(CGraphAxisOptions().defaultFlag, 1u);

    axis.editor = reinterpret_cast<CGraphAxisSubEditor*>(&axis);
    const CGraphAxisOptions copy(axis);
    EXPECT_EQ(copy.editor, nullptr);
    EXPECT_EQ(copy.defaultFlag, 0u);

    CGraphAxisOptions general;
    // Assign brings the formatter but leaves the target's own defaultFlag, unlike the copy
    // constructor.
    general.Assign(axis);
    EXPECT_EQ(general.defaultFlag, 1u);
    EXPECT_EQ(&general.minimum.GetFormatter(), &DT2Pressure::Formatter());

    axis.autoScale = 0;
    axis.Clear();
    EXPECT_EQ(axis.autoScale, 1);
    EXPECT_DOUBLE_EQ(axis.minimum.GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(axis.maximum.GetValue(), 61000.0);
}

} // namespace
