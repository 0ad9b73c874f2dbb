// The pore-size-distribution history's definition: its stream against bytes put together field by
// field, the size, every cut, the cleared members, what a run collects; the common grid against
// its closed form; the spline direction of each data set and range kind.
#include "spc/history/T3SPCPSDHistory.h"
#include "spc/history/T3SPCPSDHistoryPrint.h"

#include "core/data/ByteStream.h"
#include "core/units/DHGPoreSize.h"
#include "link/DT2Pressure.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// The bytes come from the same NStream::Write that the record uses, so the width follows T.
// Integer fields need the type spelled out: HistoryRaw<short>(1) gives two bytes, while a bare 1
// would deduce int.
template <class T> std::string HistoryRaw(T value) {
    std::ostringstream os(std::ios::binary);
    NStream::Write(os, value);
    return os.str();
}

// A failed Write is recorded as a test failure but does not stop the caller, which then gets
// whatever reached the stream.
std::string HistoryWritten(CBaseDataContainer& item) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(item.Write(os), 0);
    return os.str();
}

// The history takes over the list, which holds variable 113. With a null file manager and a null
// spec the tests work on streams alone.
std::unique_ptr<CT3SPCPSDHistory> UnboundHistory() {
    auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    list->AddVariable(CT3SPCVariable(113, 0, 0));
    return std::make_unique<CT3SPCPSDHistory>(nullptr, CFileSpec::NullSpec(), std::move(list), nullptr);
}

// Sets the four members to values other than 0 and adds two samples, so a later zero must come
// from Clear or from a failed Read and not from the constructor.
void FillInHistory(CT3SPCPSDHistory& report) {
    report.SetTitle(CStr(u"Line 2 distributions"));
    report.valueTable = 1;
    report.GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/a.SMP"));
    report.GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/b.SMP"));
    report.sort = 1;
    report.shownQuantity = 2;
    report.direction = 1;
    report.rangeKind = 1;
}

TEST(T3SPCPSDHistoryRecord, AClearedHistoryIsNamedByItsTypeWithAllFourMembers0) {
    auto report = UnboundHistory();
    FillInHistory(*report);
    report->Clear();
    EXPECT_EQ(report->GetSubsetType(), 579);
    EXPECT_EQ(report->GetText(), CStr(u"Pore-Size History"));
    EXPECT_EQ(report->sort, 0);
    EXPECT_EQ(report->shownQuantity, 0);
    EXPECT_EQ(report->direction, 0);
    EXPECT_EQ(report->rangeKind, 0);
    EXPECT_EQ(report->GetSamples().GetSampleCount(), 0);
}

// Checks the stream three ways: against a second history that differs in the last four members
// alone, against bytes assembled by hand, and by reading it back whole and cut short.
TEST(T3SPCPSDHistoryRecord, TheFourMembersFollowTheBaseBodyAndEveryCutFails) {
    auto report = UnboundHistory();
    const std::string base = HistoryWritten(*report);
    FillInHistory(*report);
    const std::string bytes = HistoryWritten(*report);
    EXPECT_EQ(report->GetSize(), bytes.size());

    // The base's body as the base writes it, then sort, quantity, direction and range kind.
    auto baseOnly = UnboundHistory();
    FillInHistory(*baseOnly);
    // Zeroing the four members on an otherwise equal history confines the difference to the last 8
    // bytes, four shorts of 2 bytes. Everything before them must match byte for byte.
    baseOnly->sort = baseOnly->shownQuantity = baseOnly->direction = baseOnly->rangeKind = 0;
    const std::string baseBytes = HistoryWritten(*baseOnly);
    ASSERT_EQ(baseBytes.size(), bytes.size());
    const std::string tail =
        HistoryRaw<short>(1) + HistoryRaw<short>(2) + HistoryRaw<short>(1) + HistoryRaw<short>(1);
    EXPECT_EQ(bytes.substr(0, bytes.size() - 8), baseBytes.substr(0, baseBytes.size() - 8));
    EXPECT_EQ(bytes.substr(bytes.size() - 8), tail);
    EXPECT_EQ(baseBytes.substr(baseBytes.size() - 8), std::string(8, '\0'));
    EXPECT_EQ(base.size(), UnboundHistory()->GetSize());
    std::ostringstream title(std::ios::binary);
    CStr(u"Line 2 distributions").Write(title);
    std::ostringstream logo(std::ios::binary);
    CStr(u"qvnlogo.emf").Write(logo);
    // The comparison above sets the writer against itself and would miss a change in the base
    // layout. This string fixes the whole order: a leading byte 1, destination, title, logo, the
    // further shorts, the doubles 0.25 and 2.0, samples, then the tail.
    const std::string golden = std::string(1, '\x01') + HistoryWritten(report->destination) +
                               HistoryRaw<short>(1) + title.str() + HistoryRaw<short>(1) + logo.str() +
                               HistoryRaw<short>(1) + HistoryRaw<short>(0) + HistoryRaw(0.25) +
                               HistoryRaw(2.0) + HistoryWritten(report->GetSamples()) + tail;
    EXPECT_EQ(bytes, golden);

    auto back = UnboundHistory();
    std::istringstream is(bytes);
    ASSERT_NE(back->Read(is), 0);
    EXPECT_EQ(HistoryWritten(*back), bytes);
    EXPECT_EQ(back->sort, 1);
    EXPECT_EQ(back->shownQuantity, 2);
    EXPECT_EQ(back->direction, 1);
    EXPECT_EQ(back->rangeKind, 1);
    EXPECT_EQ(back->GetSamples().GetSampleCount(), 2);

    // Runs through the proper prefixes from 0 bytes to size - 1; the full length was read
    // successfully above. Even with one byte missing, when the samples were already complete in
    // the stream, Read must return 0 and leave the members cleared.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto damaged = UnboundHistory();
        FillInHistory(*damaged);
        std::istringstream part(bytes.substr(0, cut));
        EXPECT_EQ(damaged->Read(part), 0);
        EXPECT_EQ(damaged->GetSamples().GetSampleCount(), 0);
        EXPECT_EQ(damaged->sort, 0);
        EXPECT_EQ(damaged->rangeKind, 0);
    }
}

// CollectVariables passes sort on through its second argument. The history's own list holds
// variable 113, yet the table must come back with a count of 0.
TEST(T3SPCPSDHistoryRecord, TheRunTakesTheSortAndNoVariables) {
    auto report = UnboundHistory();
    for (short sort : {0, 1}) {
        report->sort = sort;
        std::unique_ptr<CSPCVarTable> table = report->GetVariableList().GetTable().Clone();
        CSPCSampleList::ESort order = CSPCSampleList::kSortDays;
        report->CollectVariables(*table, order);
        EXPECT_EQ(order, sort);
        EXPECT_EQ(table->GetCount(), 0);
    }
}

// Point k is the mean of the edges 0.05 decade apart around L x 10^(0.05 k).
TEST(T3SPCPSDHistoryGrid, TwentyPointsPerDecadeFromTheFormatsLimits) {
    struct SCase {
        const TFormatter<double>& format;
        double low;
        double high;
        std::size_t n;
    };
    // The count is the number of whole 0.05-decade steps plus one. From 5 to 5e7 are 7 decades,
    // 140 steps and 141 points; from 0.1 to 61000 are about 5.785 decades, 115 whole steps and 116
    // points.
    const SCase cases[] = {
        {DHGPoreSize::Formatter(), 5.0, 5e7, 141},
        {DT2Pressure::Formatter(), 0.1, 61000.0, 116},
    };
    // The edges lie at 10^(±0.025) around the point, and their mean is cosh(0.025 ln 10), about
    // 1.00166. The first pore-size point is therefore near 5.0083 and not 5.
    const double centre = std::cosh(0.025 * std::log(10.0));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(c.format.GetMinimum(), c.low);
        EXPECT_EQ(c.format.GetMaximum(), c.high);
        const std::vector<double> grid = CT3SPCPSDHistoryPrint::MakeGrid(c.low, c.high);
        ASSERT_EQ(grid.size(), c.n);
        for (std::size_t k = 0; k < grid.size(); ++k) {
            const double expected = c.low * std::pow(10.0, 0.05 * static_cast<double>(k)) * centre;
            // Dividing by the expected value makes the tolerance relative; an absolute 1e-13 could
            // not hold for values up to 5e7.
            EXPECT_NEAR(grid[k] / expected, 1.0, 1e-13) << k;
        }
    }
    // A lower limit of 0 has no logarithm to step from, and limits in reverse order span nothing;
    // both give an empty grid.
    EXPECT_TRUE(CT3SPCPSDHistoryPrint::MakeGrid(0.0, 10.0).empty());
    EXPECT_TRUE(CT3SPCPSDHistoryPrint::MakeGrid(10.0, 1.0).empty());
}

TEST(T3SPCPSDHistoryGrid, TheSplineRunsWithTheGridAlongTheDataSet) {
    struct SCase {
        short set;
        short range;
        DWORD direction;
    };
    // Pressure rises along the intrusion and falls along the extrusion; pore size the reverse.
    const SCase cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(CT3SPCPSDHistoryPrint::SplineDirection(c.set, c.range), c.direction) << c.set << c.range;
    EXPECT_EQ(CT3SPCPSDHistoryPrint::ValueColumn(0), 6);
    EXPECT_EQ(CT3SPCPSDHistoryPrint::ValueColumn(1), 12);
    EXPECT_EQ(CT3SPCPSDHistoryPrint::ValueColumn(2), 13);
    EXPECT_EQ(CT3SPCPSDHistoryPrint::GridColumn(0), 0);
    EXPECT_EQ(CT3SPCPSDHistoryPrint::GridColumn(1), 3);
}

} // namespace
