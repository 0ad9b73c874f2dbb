// The settings of one control chart: their record against golden bytes, the size, the defaults
// after a clear, a copy and every cut of the record.
#include "spc/control/ControlGraph.h"
#include "spc/variables/T3SPCVariable.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Checks that a chart's settings survive being cleared, written, read back and copied. The
// expected record is put together by hand from the memory image of each double, in the machine's
// own byte order, and compared with what Write produced. The same bytes are then read back whole
// and at every shorter length, where Read has to fail and leave the chart unused.
std::string DoubleBytes(double v) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

TEST(ControlGraph, AClearedChartHasNoVariableNoLinesAndThreeSigma) {
    CControlGraph graph;
    graph.SetVariable(CT3SPCVariable(113, 0, 0));
    graph.limitMode = CControlGraph::kLimitsAtValues;
    graph.sigma.SetValue(2);
    graph.Clear();
    EXPECT_FALSE(graph.IsUsed());
    EXPECT_EQ(graph.centerMode, CControlGraph::kNoCenter);
    EXPECT_EQ(graph.limitMode, CControlGraph::kNoLimits);
    // Clearing restores a default of three deviations here, not zero as for the centre value and
    // the limits.
    EXPECT_EQ(graph.sigma.GetValue(), 3.0);
    EXPECT_EQ(graph.centerValue.GetValue(), 0.0);
    EXPECT_EQ(graph.limit1.GetValue(), 0.0);
    EXPECT_EQ(graph.limit2.GetValue(), 0.0);
    EXPECT_EQ(graph.axis.autoScale, 1);
}

TEST(ControlGraph, TheRecordAgainstGoldenBytesAndEveryCut) {
    CControlGraph graph;
    graph.SetVariable(CT3SPCVariable(118, 20, 0));
    graph.centerMode = CControlGraph::kCenterAtValue;
    graph.limitMode = CControlGraph::kLimitsAtSigma;
    graph.sigma.SetValue(2.5);
    graph.centerValue.SetValue(0.5);
    graph.limit1.SetValue(1);
    graph.limit2.SetValue(2);
    std::ostringstream os(std::ios::binary);
    ASSERT_NE(graph.Write(os), 0);
    const std::string bytes = os.str();
    EXPECT_EQ(graph.GetSize(), bytes.size());
    // 18 is the variable, a 2-byte id and two 8-byte doubles. 36 is the two 2-byte modes and four
    // doubles, 4 + 32. The axis in between brings its own size.
    EXPECT_EQ(bytes.size(), 18u + graph.axis.GetSize() + 36u);

    // The axis bytes come from the axis's own Write, so the comparison fixes where the axis stands
    // in the record but not its inner layout.
    std::ostringstream axis(std::ios::binary);
    graph.axis.Write(axis);
    // In order: the variable's id and its two numbers, the axis, the two modes as 2 and 1 with the
    // low byte first, then sigma, the centre value and both limits. Moving a field in Write breaks
    // this comparison.
    const std::string expected = Bytes({118, 0}) + DoubleBytes(20) + DoubleBytes(0) + axis.str() +
                                 Bytes({2, 0, 1, 0}) + DoubleBytes(2.5) + DoubleBytes(0.5) + DoubleBytes(1) +
                                 DoubleBytes(2);
    EXPECT_EQ(bytes, expected);

    CControlGraph back;
    std::istringstream is(bytes);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetVariable().GetId(), 118);
    EXPECT_EQ(back.GetVariable().GetFirst(), 20.0);
    EXPECT_EQ(back.centerMode, CControlGraph::kCenterAtValue);
    EXPECT_EQ(back.limitMode, CControlGraph::kLimitsAtSigma);
    EXPECT_EQ(back.sigma.GetValue(), 2.5);
    EXPECT_EQ(back.centerValue.GetValue(), 0.5);
    EXPECT_EQ(back.limit2.GetValue(), 2.0);

    // Runs from an empty stream up to one byte short of the record, so the complete record is left
    // out.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CControlGraph damaged;
        // Makes the chart used beforehand, so that the check below shows a failed Read dropping
        // the old variable. It also covers cuts past byte 18, where the record's variable is
        // complete but must not remain either.
        damaged.SetVariable(CT3SPCVariable(100, 0, 0));
        std::istringstream part(bytes.substr(0, cut));
        EXPECT_EQ(damaged.Read(part), 0);
        EXPECT_FALSE(damaged.IsUsed());
    }
}

TEST(ControlGraph, ACopyHoldsEverySettingAndItsOwnVariable) {
    CControlGraph graph;
    graph.SetVariable(CT3SPCVariable(121, 0, 0));
    graph.limitMode = CControlGraph::kLimitsAtValues;
    graph.limit1.SetValue(7);
    graph.axis.autoScale = 0;
    CControlGraph copy(graph);
    // Changed only after the copy was made. If both charts shared one variable, the copy would now
    // report 100 instead of 121.
    graph.SetVariable(CT3SPCVariable(100, 0, 0));
    EXPECT_EQ(copy.GetVariable().GetId(), 121);
    EXPECT_EQ(copy.limitMode, CControlGraph::kLimitsAtValues);
    EXPECT_EQ(copy.limit1.GetValue(), 7.0);
    EXPECT_EQ(copy.axis.autoScale, 0);
}

} // namespace
