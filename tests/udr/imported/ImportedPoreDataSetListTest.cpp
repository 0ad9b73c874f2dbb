// The stored form of imported pore data: sets and lists written and read back byte for byte,
// first-version sets converted, lists of more than 25 sets and damaged records refused, and the
// undo points of the list.
#include "udr/imported/ImportedPoreDataSetList.h"
#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies into a standard vector, which the test macros can compare and print element by element.
std::vector<double> Values(const CNumArray& array) {
    return std::vector<double>(array.begin(), array.end());
}

// Two increments lie between three bounds, with 0.1 as the start volume and nothing at the end.
// The scale applies to the bounds alone; at its default they are 1000, 100 and 10.
CImportedPoreDataSet MakeSet(const char16_t* name, double scale = 1.0) {
    return CImportedPoreDataSet(CNumArray{1000 * scale, 100 * scale, 10 * scale}, CNumArray{0.2, 0.3}, 0.1, 0,
                                CStr(name));
}

// Works for a single set as well as for a list. The record is taken by non-const reference, so a
// const set has to be copied before it can be passed.
std::string Bytes(CDataContainer& record) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(record.Write(os), 0);
    return std::move(os).str();
}

// An array is stored as a 32-bit count followed by its doubles, eight bytes each.
void WriteArray(std::ostream& os, const std::vector<double>& values) {
    NStream::Write(os, static_cast<std::uint32_t>(values.size()));
    for (double v : values)
        NStream::Write(os, v);
}

// A data set as the first version stored it: one volume per bound.
std::string FirstVersionSet(const std::vector<double>& bounds, const std::vector<double>& volumes) {
    std::ostringstream os(std::ios::binary);
    // The leading byte is the version that tells the reader which layout follows; then come the
    // name, the bounds and the volumes. This layout has no separate fields for the start and end
    // volumes.
    NStream::Write(os, std::uint8_t{1});
    CStr(u"Old").Write(os);
    WriteArray(os, bounds);
    WriteArray(os, volumes);
    return std::move(os).str();
}

TEST(ImportedSetList, SetsAndListsReadBackWholeAndTheirSizesAreTheirBytes) {
    CImportedPoreDataSetList list;
    ASSERT_TRUE(list.Append(MakeSet(u"First")));
    // Carries an end volume where the first set has a start volume, and a name with a letter
    // beyond ASCII, so that both are covered by the round trip.
    CImportedPoreDataSet endLast(CNumArray{50, 20}, CNumArray{0.4}, 0, 0.25, CStr(u"Second Å"));
    ASSERT_TRUE(list.Append(endLast));
    const std::string bytes = Bytes(list);
    EXPECT_EQ(bytes.size(), list.GetSize());
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 1);
    // The 8 * 5 are three bounds and two increments as doubles. The 25 are one version byte, two
    // 4-byte counts and the two 8-byte start and end volumes: 1 + 8 + 16.
    EXPECT_EQ(list.At(0).GetSize(), list.At(0).GetName().GetStreamSize() + 8 * 5 + 25);
    CImportedPoreDataSetList back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back.At(0).GetName(), CStr(u"First"));
    EXPECT_EQ(Values(back.At(0).GetBounds()), (std::vector<double>{1000, 100, 10}));
    EXPECT_EQ(Values(back.At(0).GetIncrements()), (std::vector<double>{0.2, 0.3}));
    EXPECT_EQ(back.At(0).GetStartVolume(), 0.1);
    EXPECT_EQ(back.At(1).GetName(), CStr(u"Second Å"));
    EXPECT_EQ(back.At(1).GetEndVolume(), 0.25);
    // Writing the list that was read must give the same bytes, which also covers fields not
    // compared one by one above.
    EXPECT_EQ(Bytes(back), bytes);
}

TEST(ImportedSetList, AFirstVersionSetTakesItsFirstVolumeAsTheStart) {
    struct SCase {
        std::vector<double> bounds;
        std::vector<double> volumes;
        std::vector<double> keptBounds;
        std::vector<double> increments;
        double start;
    };
    // In the first row five volumes stand beside five bounds: 0.1 becomes the start volume and the
    // other four become the increments. They are taken as they are, not as differences, so 0.2
    // stays 0.2.
    const SCase cases[] = {
        {{50, 40, 30, 20, 10}, {0.1, 0.2, 0.3, 0.4, 0.5}, {50, 40, 30, 20, 10}, {0.2, 0.3, 0.4, 0.5}, 0.1},
        // Counts that differ, or no volumes beside bounds: nothing is kept.
        {{50, 40, 30}, {0.1, 0.2}, {}, {}, 0},
        {{50, 40, 30}, {}, {}, {}, 0},
        {{}, {}, {}, {}, 0},
    };
    for (const SCase& c : cases) {
        std::istringstream is(FirstVersionSet(c.bounds, c.volumes), std::ios::binary);
        CImportedPoreDataSet set;
        // The read succeeds in every row. Arrays that do not match are dropped while the name is
        // kept, so one such set does not make the record unreadable.
        ASSERT_NE(set.Read(is), 0);
        EXPECT_EQ(set.GetName(), CStr(u"Old"));
        EXPECT_EQ(Values(set.GetBounds()), c.keptBounds);
        EXPECT_EQ(Values(set.GetIncrements()), c.increments);
        EXPECT_EQ(set.GetStartVolume(), c.start);
        EXPECT_EQ(set.GetEndVolume(), 0.0);
    }
}

TEST(ImportedSetList, ANewerSetVersionAndMoreThanTwentyFiveSetsAreRefused) {
    CImportedPoreDataSetList list;
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(list.Append(MakeSet(u"Set")));
    // The refused set leaves the 25 already held as they were.
    EXPECT_FALSE(list.Append(MakeSet(u"26th")));
    EXPECT_EQ(list.GetCount(), 25u);
    std::string bytes = Bytes(list);
    // The count raised to 26 with one more set behind it.
    bytes[1] = 26;
    CImportedPoreDataSet extra = MakeSet(u"26th");
    // The extra set is really there, so the refusal must come from the limit and not from running
    // out of data.
    bytes += Bytes(extra);
    CImportedPoreDataSetList back;
    // One set is put in beforehand to show that a failed read empties the list and does not leave
    // its old contents.
    back.Append(MakeSet(u"before"));
    std::istringstream is(bytes, std::ios::binary);
    EXPECT_EQ(back.Read(is), 0);
    EXPECT_EQ(back.GetCount(), 0u);

    CImportedPoreDataSet set = MakeSet(u"v3");
    std::string setBytes = Bytes(set);
    // The first byte of a set is its own version, separate from the list's.
    setBytes[0] = 3;
    std::istringstream newer(setBytes, std::ios::binary);
    CImportedPoreDataSet read;
    EXPECT_EQ(read.Read(newer), 0);
}

TEST(ImportedSetList, EveryRecordCutAtEveryByteFailsCleanly) {
    CImportedPoreDataSetList list;
    list.Append(MakeSet(u"One"));
    list.Append(CImportedPoreDataSet(CNumArray{50, 20}, CNumArray{0.4}, 0, 0.25, CStr(u"Two")));
    const std::string bytes = Bytes(list);
    // Runs from no bytes at all to one byte short of the whole record, so the cuts fall inside
    // each field as well as between fields.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        CImportedPoreDataSetList back;
        back.Append(MakeSet(u"stale"));
        std::istringstream is(bytes.substr(0, length), std::ios::binary);
        EXPECT_EQ(back.Read(is), 0) << length;
        EXPECT_EQ(back.GetCount(), 0u) << length;
    }
    // The first version has its own layout, so its cuts are tried separately.
    const std::string old = FirstVersionSet({3, 2, 1}, {0.1, 0.2, 0.3});
    for (std::size_t length = 0; length < old.size(); ++length) {
        CImportedPoreDataSet set;
        std::istringstream is(old.substr(0, length), std::ios::binary);
        EXPECT_EQ(set.Read(is), 0) << length;
    }
    // A count far beyond the bytes behind it asks for no memory.
    std::string huge = bytes;
    // Skips the list's version byte, its 4-byte count, the first set's version byte and its name,
    // and so lands on the count of the bounds.
    const std::size_t boundsCount = 1 + 4 + 1 + CStr(u"One").GetStreamSize();
    // Offset 3 is the highest byte of that count, so 3 becomes 0x7F000003, over two thousand
    // million doubles or about 17 GB. The reader has to compare the count with the data present
    // before it reserves room.
    huge[boundsCount + 3] = 0x7F;
    CImportedPoreDataSetList back;
    std::istringstream is(huge, std::ios::binary);
    EXPECT_EQ(back.Read(is), 0);
}

TEST(ImportedSetList, RestoringTheSnapshotUndoesImportsAndDeletions) {
    CImportedPoreDataSetList list;
    list.Append(MakeSet(u"A"));
    list.Append(MakeSet(u"B"));
    // The snapshot holds A and B. The removal and the append then leave B and C, so a restore must
    // both bring back A and drop C.
    ASSERT_TRUE(list.PushSnapshot());
    list.RemoveAt(0);
    list.Append(MakeSet(u"C"));
    ASSERT_NE(list.RestoreSnapshot(), 0);
    list.PopSnapshot();
    EXPECT_FALSE(list.HasSnapshot());
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.At(0).GetName(), CStr(u"A"));
    EXPECT_EQ(list.At(1).GetName(), CStr(u"B"));
    // A cleared set keeps its distribution; a cleared list holds none.
    CImportedPoreDataSet set = MakeSet(u"named");
    set.Clear();
    EXPECT_TRUE(set.GetName().IsEmpty());
    EXPECT_TRUE(set.IsValid());
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    // An empty list is still a record: one version byte and a 4-byte count.
    EXPECT_EQ(list.GetSize(), 5u);
}

// Both smoothed densities of a set as it answers them, and as a distribution made afresh from
// the data the set holds now computes them.
struct SDerivatives {
    bool perDiameterMade = false;
    bool perLogMade = false;
    std::vector<double> perDiameter;
    std::vector<double> perLog;
    // Compares both flags and every value exactly. That is fair because equal data goes through
    // the same calculation.
    bool operator==(const SDerivatives&) const = default;
};

// One array serves both calls, so the first curve is copied out before the second call fills the
// array again. False asks for the density per diameter, true for the density per log.
SDerivatives DerivativesOf(const CImportedPoreDistribution& distribution) {
    SDerivatives result;
    CNumArray values;
    result.perDiameterMade = distribution.GetDerivativeDensity(values, false);
    result.perDiameter = Values(values);
    result.perLogMade = distribution.GetDerivativeDensity(values, true);
    result.perLog = Values(values);
    return result;
}

// The new distribution is given only the data and has no curves from earlier, so its answer can
// serve as the reference for what the set should return.
SDerivatives FreshDerivativesOf(const CImportedPoreDistribution& distribution) {
    return DerivativesOf(CImportedPoreDistribution(distribution.GetBounds(), distribution.GetIncrements(),
                                                   distribution.GetStartVolume(),
                                                   distribution.GetEndVolume()));
}

TEST(ImportedSetList, TheKeptDerivativeCurvesFollowEveryChangeOfTheData) {
    const CImportedPoreDataSet other(CNumArray{3000, 700, 90, 8}, CNumArray{0.1, 0.4, 0.2}, 0.05, 0,
                                     CStr(u"Other"));
    // A copy is needed because Bytes does not accept a const set.
    CImportedPoreDataSet otherCopy = other;
    const std::string otherBytes = Bytes(otherCopy);
    struct SCase {
        const char* what;
        std::function<void(CImportedPoreDataSet&)> change;
        // True where the change should leave the set with the other set's data. The remaining
        // cases are compared only with a fresh calculation.
        bool becomesOther;
    };
    const SCase cases[] = {
        {"read whole",
         [&](CImportedPoreDataSet& set) {
             std::istringstream is(otherBytes, std::ios::binary);
             EXPECT_NE(set.Read(is), 0);
         },
         true},
        {"assigned", [&](CImportedPoreDataSet& set) { set = other; }, true},
        {"read as a first version",
         [](CImportedPoreDataSet& set) {
             // The same data as the other set in the first layout: 0.05 leads the volumes and
             // becomes the start, and the remaining three are the increments.
             std::istringstream is(FirstVersionSet({3000, 700, 90, 8}, {0.05, 0.1, 0.4, 0.2}),
                                   std::ios::binary);
             EXPECT_NE(set.Read(is), 0);
         },
         true},
        {"read cut short",
         [&](CImportedPoreDataSet& set) {
             // Dropping the last 12 bytes makes the read fail late, after much of the record has
             // been taken in. Whatever data the set then holds, its curves must match it.
             std::istringstream is(otherBytes.substr(0, otherBytes.size() - 12), std::ios::binary);
             EXPECT_EQ(set.Read(is), 0);
         },
         false},
        {"restored from a snapshot",
         [&](CImportedPoreDataSet& set) {
             // The set's own data is saved, the other data goes into the snapshot, and the own
             // data is read back, so the restore has a real change to make.
             const std::string own = Bytes(set);
             set = other;
             ASSERT_TRUE(set.PushSnapshot());
             std::istringstream is(own, std::ios::binary);
             ASSERT_NE(set.Read(is), 0);
             // Asking here makes the set work out curves for its own data. Without this the
             // restore would have no outdated curves to replace and the case would show little.
             ASSERT_EQ(DerivativesOf(set), FreshDerivativesOf(set));
             ASSERT_NE(set.RestoreSnapshot(), 0);
             set.PopSnapshot();
         },
         true},
        {"only the name cleared", [](CImportedPoreDataSet& set) { set.Clear(); }, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CImportedPoreDataSet set = MakeSet(u"Kept");
        // The curves are asked for before the change on purpose: only then is there something kept
        // that could wrongly survive it.
        const SDerivatives before = DerivativesOf(set);
        ASSERT_TRUE(before.perDiameterMade && before.perLogMade);
        // Asked again, the same curves.
        EXPECT_EQ(DerivativesOf(set), before);
        c.change(set);
        // The rule under test: after any of these changes the set answers as if its curves had
        // just been calculated from its present data.
        EXPECT_EQ(DerivativesOf(set), FreshDerivativesOf(set));
        // The check above would also pass if the change had done nothing, so these cases are
        // compared with the other set as well.
        if (c.becomesOther) {
            EXPECT_EQ(DerivativesOf(set), DerivativesOf(other));
        }
    }
}

} // namespace
