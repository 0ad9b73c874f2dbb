// The stored form of the porosimetry user-defined report: the scripts list, the slots and the
// item, written field by field by the tests; the placeholder record older samples hold at the
// item's position; and damaged records, which must fail without reading past their bytes.
#include "core/data/ByteStream.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using NHgPoro::CUDRType;
using NHgPoro::SUDRConfig;

// Builds records from raw fields, gives them to Read, and compares the resulting objects, the
// bytes of a new Write and the size that GetSize announces. The records nest: a scripts list is
// the tail of an item, after its five slots, and the item is one position of a report list. The
// type of the value passed to this writer sets the number of bytes, so the integers in the records
// are given with explicit widths. The last fixture changes the shared maker of report items and
// has to put the former one back.
template <class T> void Put(std::ostream& os, T value) {
    NStream::Write(os, value);
}

// Writes one slot in the order version, script flag, option, identifier, name, and then the two
// pressures from version 2 on. For version 1 the pressure arguments are ignored, so the next field
// of the record follows the name directly. The option is 16 bits wide between two 32-bit fields;
// another width would shift what comes after it.
void PutSlot(std::ostream& os, std::uint8_t version, std::int32_t has, std::int16_t option, std::int32_t id,
             const CStr& name, double minimum, double maximum) {
    Put(os, version);
    Put(os, has);
    Put(os, option);
    Put(os, id);
    name.Write(os);
    if (version >= 2) {
        Put(os, minimum);
        Put(os, maximum);
    }
}

// Writes the part of an entry that list versions 1 and 2 share. In version 2 a 32-bit flag
// follows, which the caller adds itself; in version 1 the next entry starts right here.
void PutEntry(std::ostream& os, std::int32_t id, const CStr& name, const CStr& text) {
    Put(os, id);
    name.Write(os);
    text.Write(os);
}

// The check is an EXPECT because an ASSERT can't be used in a function that returns a value. After
// a failed write the caller therefore still gets the bytes written so far.
std::string Bytes(CBaseDataContainer& container) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(container.Write(os), 0);
    return os.str();
}

// Passes on the result of Read: 0 is a refused record, another value is success.
WORD ReadFrom(CBaseDataContainer& container, const std::string& bytes) {
    std::istringstream is(bytes, std::ios::binary);
    return container.Read(is);
}

// A hand-made item: option word 1, slot 1 using script 2 over 10..1000, slot 3 named with
// version 1, and a list of two entries.
std::string HandMadeItem() {
    std::ostringstream os(std::ios::binary);
    Put(os, std::uint8_t{1});
    Put(os, std::uint16_t{1});
    PutSlot(os, 2, 1, 1, 2, CStr(u"Pore sizes"), 10.0, 1000.0);
    PutSlot(os, 2, 0, 0, 0, CStr(IDS_UDR_SLOT_DEFAULT_NAME), 0.1, 61000.0);
    // Version 1 writes no pressures, so the two zeros at the end of this call do not reach the
    // record.
    PutSlot(os, 1, 1, 0, 1, CStr(u"Old slot"), 0, 0);
    PutSlot(os, 2, 0, 0, 0, CStr(IDS_UDR_SLOT_DEFAULT_NAME), 0.1, 61000.0);
    PutSlot(os, 2, 0, 0, 0, CStr(), 5.0, 50.0);
    // The scripts list starts here with its version byte, the entry count and the next identifier.
    Put(os, std::uint8_t{2});
    Put(os, std::uint32_t{2});
    // The next identifier is 4 although the highest entry below is 2. A reader that worked it out
    // from the entries would get 3.
    Put(os, std::int32_t{4});
    PutEntry(os, 1, CStr(u"first"), CStr(u"import numpy\r\n"));
    Put(os, std::int32_t{1});
    PutEntry(os, 2, CStr(u"second µ"), CStr(u"print('x')\r\n"));
    // An unusual flag value, so that a flag read from the record can be told from the 1 that
    // version-1 entries are given.
    Put(os, std::int32_t{7});
    return os.str();
}

TEST(UDRScriptsStream, AnEmptyListIsVersionCountAndNextId) {
    CUDRScripts scripts(10);
    const std::string bytes = Bytes(scripts);
    // The length is given because the literal contains zero bytes; without it the string would end
    // after the first byte. The 9 bytes are 1 for the version, 4 for the count 0 and 4 for the
    // next identifier 1, low byte first.
    EXPECT_EQ(bytes, std::string("\x02\0\0\0\0\x01\0\0\0", 9));
    EXPECT_EQ(scripts.GetSize(), bytes.size());
}

// The record has no flags between its entries. A reader that expected one after the first entry
// would take the identifier 5 for it and lose its place.
TEST(UDRScriptsStream, AVersionOneListGivesEveryEntryFlagOne) {
    std::ostringstream os(std::ios::binary);
    Put(os, std::uint8_t{1});
    Put(os, std::uint32_t{2});
    Put(os, std::int32_t{6});
    PutEntry(os, 3, CStr(u"a"), CStr(u"x = 1"));
    PutEntry(os, 5, CStr(u"b"), CStr());
    CUDRScripts scripts(10);
    scripts.Add(CStr(u"old"), CStr(u"old"));
    ASSERT_NE(ReadFrom(scripts, os.str()), 0);
    ASSERT_EQ(scripts.entries.size(), 2u) << "reading first resets";
    EXPECT_EQ(scripts.entries[0].id, 3);
    EXPECT_EQ(scripts.entries[0].flag, 1);
    EXPECT_EQ(scripts.entries[1].id, 5);
    EXPECT_EQ(scripts.entries[1].flag, 1);
    EXPECT_EQ(scripts.GetScriptText(3), CStr(u"x = 1"));
    // The value comes from the record's header. The entry "old" that was there before the read has
    // no influence on it.
    EXPECT_EQ(scripts.nextId, 6);
}

TEST(UDRScriptsStream, IdentifiersAreNeverReusedAcrossARemovalAndARoundTrip) {
    CUDRScripts scripts(10);
    EXPECT_EQ(scripts.Add(CStr(u"a"), CStr(u"1")), 1);
    EXPECT_EQ(scripts.Add(CStr(u"b"), CStr(u"2")), 2);
    EXPECT_EQ(scripts.Add(CStr(u"c"), CStr(u"3")), 3);
    // The entry with the highest identifier goes, so a next identifier taken from the remaining
    // entries would be 3 again. The stored counter keeps it at 4.
    EXPECT_TRUE(scripts.Remove(3));
    const std::string bytes = Bytes(scripts);
    EXPECT_EQ(scripts.GetSize(), bytes.size());
    CUDRScripts read(10);
    ASSERT_NE(ReadFrom(read, bytes), 0);
    EXPECT_EQ(read.nextId, 4);
    EXPECT_EQ(read.Add(CStr(u"d"), CStr(u"4")), 4);
    EXPECT_EQ(read.GetName(2), CStr(u"b"));
    EXPECT_EQ(read.entries.size(), 3u);
}

TEST(UDRScriptsStream, TheCapacityIsNotStoredAndLimitsAdding) {
    CUDRScripts scripts(2);
    EXPECT_NE(scripts.Add(CStr(u"a"), CStr()), 0);
    EXPECT_NE(scripts.Add(CStr(u"b"), CStr()), 0);
    // Two entries fill a capacity of 2, and a full list answers an add with 0, which is no valid
    // identifier.
    EXPECT_EQ(scripts.Add(CStr(u"c"), CStr()), 0);
    CUDRScripts wider(10);
    // The record comes from a list of capacity 2. The receiving list keeps its own 10, so a third
    // entry fits.
    ASSERT_NE(ReadFrom(wider, Bytes(scripts)), 0);
    EXPECT_EQ(wider.capacity, 10);
    EXPECT_NE(wider.Add(CStr(u"c"), CStr()), 0);
}

TEST(UDRTypeStream, ANewItemHasFiveDefaultSlotsAndNoScripts) {
    CUDRType item;
    EXPECT_FALSE(item.IsEnabled());
    for (int i = 0; i < kUDRSlotCount; ++i) {
        EXPECT_EQ(item.GetConfig(i).name, CStr(IDS_UDR_SLOT_DEFAULT_NAME));
        EXPECT_EQ(item.GetConfig(i).hasScript, 0);
        EXPECT_EQ(item.GetConfig(i).scriptId, 0);
        // These pressures are the widest range the tests expect; a slot keeps them until they are
        // set or read from a record of version 2.
        EXPECT_EQ(item.GetConfig(i).minPressure.GetValue(), 0.1);
        EXPECT_EQ(item.GetConfig(i).maxPressure.GetValue(), 61000.0);
    }
    EXPECT_TRUE(item.GetScripts().entries.empty());
    EXPECT_EQ(item.GetScripts().capacity, 10);
    EXPECT_EQ(item.GetOutputCount(), 0) << "no page in a sample's report";
    EXPECT_EQ(item.GetConfigCount(), 5);
    EXPECT_EQ(item.GetInteractiveEditorCount(), 0) << "no page without a script";
    EXPECT_TRUE(item.HasEditor());
    EXPECT_FALSE(item.HasGraphData());
    EXPECT_EQ(item.GetName(), CStr(IDS_UDR_REPORT_NAME));
}

TEST(UDRTypeStream, AHandMadeItemReadsAndWritesBackByteForByte) {
    const std::string bytes = HandMadeItem();
    CUDRType item;
    // Slot 2 is the one the record holds in version 1. Values other than the defaults are set
    // first, so that the checks after the read can tell kept pressures from default ones.
    item.GetConfig(2).minPressure.SetValue(3.0);
    item.GetConfig(2).maxPressure.SetValue(300.0);
    item.GetState()->outputs[0]->emplace_back(std::make_shared<SUDRSummary>());
    ASSERT_NE(ReadFrom(item, bytes), 0);
    EXPECT_TRUE(item.IsEnabled());
    EXPECT_EQ(item.GetConfig(0).hasScript, 1);
    EXPECT_EQ(item.GetConfig(0).optionFlag, 1);
    EXPECT_EQ(item.GetConfig(0).scriptId, 2);
    EXPECT_EQ(item.GetConfig(0).name, CStr(u"Pore sizes"));
    EXPECT_EQ(item.GetConfig(0).minPressure.GetValue(), 10.0);
    EXPECT_EQ(item.GetConfig(0).maxPressure.GetValue(), 1000.0);
    EXPECT_EQ(item.GetConfig(2).name, CStr(u"Old slot"));
    EXPECT_EQ(item.GetConfig(2).minPressure.GetValue(), 3.0) << "a version-1 slot keeps its pressures";
    EXPECT_EQ(item.GetConfig(2).maxPressure.GetValue(), 300.0);
    EXPECT_EQ(item.GetConfig(4).name, CStr());
    EXPECT_EQ(item.GetConfig(4).minPressure.GetValue(), 5.0);
    ASSERT_EQ(item.GetScripts().entries.size(), 2u);
    EXPECT_EQ(item.GetScripts().entries[1].name, CStr(u"second µ"));
    EXPECT_EQ(item.GetScripts().entries[1].flag, 7);
    EXPECT_EQ(item.GetScripts().nextId, 4);

    // Written back, every slot is version 2: the version-1 slot gains its pressures.
    const std::string written = Bytes(item);
    // The rewritten record is longer than the hand-made one, because slot 2 now stores two
    // pressures. The byte comparison below is therefore between the first and the second rewrite,
    // not with the hand-made bytes.
    EXPECT_EQ(item.GetSize(), written.size());
    CUDRType again;
    ASSERT_NE(ReadFrom(again, written), 0);
    EXPECT_EQ(Bytes(again), written);
    EXPECT_EQ(again.GetOutputCount(), 0) << "results are never stored";
    EXPECT_EQ(again.GetConfig(2).minPressure.GetValue(), 3.0);
}

TEST(UDRTypeStream, ARoundTripKeepsSlotsAndScripts) {
    CUDRType item;
    item.SetEnabled(1);
    const int id = item.GetScripts().Add(CStr(u"dv"), CStr(u"import numpy as np\r\n"));
    item.GetScripts().Add(CStr(u"other"), CStr(u"pass"));
    // Leaves one entry at position 0 with identifier 2. The slot's identifier 2 would be wrong as
    // a position, so the round trip also shows that identifiers are stored as they are and not
    // renumbered.
    item.GetScripts().Remove(id);
    SUDRConfig& slot = item.GetConfig(3);
    slot.hasScript = 1;
    slot.scriptId = 2;
    slot.optionFlag = 1;
    slot.name = CStr(u"Probe µ-3 Ø 5 mm");
    slot.minPressure.SetValue(100.0);
    slot.maxPressure.SetValue(10000.0);
    // Set to 1 so that a stored copy would show in the item read back.
    slot.interactive = 1;
    const std::string bytes = Bytes(item);
    EXPECT_EQ(item.GetSize(), bytes.size());
    CUDRType read;
    ASSERT_NE(ReadFrom(read, bytes), 0);
    const SUDRConfig& back = read.GetConfig(3);
    EXPECT_EQ(back.hasScript, 1);
    EXPECT_EQ(back.scriptId, 2);
    EXPECT_EQ(back.optionFlag, 1);
    EXPECT_EQ(back.name, CStr(u"Probe µ-3 Ø 5 mm"));
    EXPECT_EQ(back.minPressure.GetValue(), 100.0);
    EXPECT_EQ(back.maxPressure.GetValue(), 10000.0);
    EXPECT_EQ(back.interactive, 0) << "never stored";
    // Two adds moved the counter to 3, and the removal did not move it back.
    EXPECT_EQ(read.GetScripts().nextId, 3);
    ASSERT_EQ(read.GetScripts().entries.size(), 1u);
    EXPECT_EQ(read.GetScripts().entries[0].id, 2);
}

TEST(UDRTypeStream, AnItemOfVersionTwoIsRefusedAndResets) {
    std::string bytes = HandMadeItem();
    // Byte 0 is the item's version. The rest of the record stays valid, so the version alone
    // causes the refusal.
    bytes[0] = 2;
    CUDRType item;
    item.GetScripts().Add(CStr(u"kept?"), CStr());
    item.GetConfig(1).name = CStr(u"named");
    EXPECT_EQ(ReadFrom(item, bytes), 0);
    // What the item held before the failed read is gone too: a refused record leaves a default
    // item, not the old one and not a mixture.
    EXPECT_TRUE(item.GetScripts().entries.empty());
    EXPECT_EQ(item.GetConfig(1).name, CStr(IDS_UDR_SLOT_DEFAULT_NAME));
}

TEST(UDRTypeStream, EveryTruncationFailsCleanly) {
    const std::string bytes = HandMadeItem();
    // Goes from the empty record up to one byte short of the whole; the whole length is left out
    // because that record is valid.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CUDRType item;
        std::istringstream is(bytes.substr(0, n), std::ios::binary);
        const WORD result = item.Read(is);
        // Cut within the twelve bytes after the option word, the record looks like the old
        // placeholder: it then reads as one, with default slots.
        if (n >= 3 && n < 3 + 12) {
            EXPECT_NE(result, 0) << n;
            EXPECT_EQ(item.GetConfig(0).name, CStr(IDS_UDR_SLOT_DEFAULT_NAME)) << n;
            continue;
        }
        // From length 15 on the record counts as a full one and has to fail. Scripts and slots
        // read before the cut must not stay in the item.
        EXPECT_EQ(result, 0) << n;
        EXPECT_TRUE(item.GetScripts().entries.empty()) << n;
        EXPECT_EQ(item.GetConfig(0).hasScript, 0) << n;
    }
    CUDRScripts scripts(10);
    scripts.Add(CStr(u"a"), CStr(u"text"));
    const std::string list = Bytes(scripts);
    // The list has no short older form, so there is no exception here: each length below the full
    // one fails and leaves no entry.
    for (std::size_t n = 0; n < list.size(); ++n) {
        CUDRScripts read(10);
        EXPECT_EQ(ReadFrom(read, list.substr(0, n)), 0) << n;
        EXPECT_TRUE(read.entries.empty()) << n;
    }
}

TEST(UDRTypeStream, AHugeEntryCountFailsWithoutReservingForIt) {
    std::ostringstream os(std::ios::binary);
    Put(os, std::uint8_t{2});
    // Announces 4,294,967,280 entries and then supplies none. The read must find the bytes missing
    // at the first entry; memory set aside by this count would be far too much.
    Put(os, std::uint32_t{0xFFFFFFF0u});
    Put(os, std::int32_t{1});
    CUDRScripts scripts(10);
    EXPECT_EQ(ReadFrom(scripts, os.str()), 0);
}

// Samples saved before the item was registered hold the 3-byte placeholder at its position,
// followed directly by the options and sample-log items.
class UDRPlaceholder : public testing::Test {
protected:
    // The empty maker takes the registration away, so lists built from now on hold the placeholder
    // at this position. The call returns the maker it replaces, which is kept for the end of the
    // test.
    void SetUp() override { m_previous = SetReportItemMaker(EHgReportItem::UserDefined, {}); }
    // Also undoes the registration made inside the test, so other tests in the same process find
    // the maker they had before.
    void TearDown() override { SetReportItemMaker(EHgReportItem::UserDefined, m_previous); }
    ReportItemMaker m_previous;
};

TEST_F(UDRPlaceholder, AListWrittenWithThePlaceholderReadsWhole) {
    // Has to be built before RegisterUDRType is called below, or it would hold the full item
    // instead of the placeholder.
    CHgReportList old;
    old.GetAt(POSITION_USER_DEFINED)->SetEnabled(1);
    old.GetAt(POSITION_OPTIONS)->SetEnabled(1);
    old.GetAt(POSITION_SAMPLE_LOG)->SetEnabled(1);
    const std::string bytes = Bytes(old);
    // The records of the two items that follow are taken on their own. If the new item read a byte
    // too many or too few from the placeholder, these neighbours would come back changed.
    const std::string optionsBytes = Bytes(*old.GetAt(POSITION_OPTIONS));
    const std::string logBytes = Bytes(*old.GetAt(POSITION_SAMPLE_LOG));

    NHgPoro::RegisterUDRType();
    CHgReportList today;
    // Shows that the registration reached the new list; without it the read would go to a
    // placeholder again and prove nothing.
    ASSERT_NE(dynamic_cast<CUDRType*>(today.GetReport(POSITION_USER_DEFINED)), nullptr);
    ASSERT_NE(ReadFrom(today, bytes), 0);
    // Fetched again after the read, so the checks don't depend on the read keeping the same
    // object.
    auto* item = dynamic_cast<CUDRType*>(today.GetReport(POSITION_USER_DEFINED));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsEnabled()) << "the option word is kept";
    EXPECT_EQ(item->GetConfig(0).name, CStr(IDS_UDR_SLOT_DEFAULT_NAME));
    EXPECT_TRUE(item->GetScripts().entries.empty());
    EXPECT_EQ(Bytes(*today.GetAt(POSITION_OPTIONS)), optionsBytes);
    EXPECT_EQ(Bytes(*today.GetAt(POSITION_SAMPLE_LOG)), logBytes);
    EXPECT_TRUE(today.GetAt(POSITION_SAMPLE_LOG)->IsEnabled());

    // Written again, the item has its full record and reads back as such.
    item->GetScripts().Add(CStr(u"s"), CStr(u"pass"));
    const std::string full = Bytes(today);
    EXPECT_EQ(today.GetSize(), full.size());
    CHgReportList reread;
    ASSERT_NE(ReadFrom(reread, full), 0);
    auto* back = dynamic_cast<CUDRType*>(reread.GetReport(POSITION_USER_DEFINED));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetScripts().GetName(1), CStr(u"s"));
    // The item's record is now longer than the placeholder, and the sample log behind it still has
    // to be found at the right byte.
    EXPECT_EQ(Bytes(*reread.GetAt(POSITION_SAMPLE_LOG)), logBytes);
}

} // namespace
