// Page titles of the item's sub-reports, the jobs' titles and the pressure range under
// interactive editing, as tables of cases over hand-made outputs.
#include "platform/runtime/TextCodec.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NHgPoro::CUDRType;

// Sets up items by hand, with outputs, slot names and scripts but without running a script, and
// checks the titles, page numbers and pressure range worked out from them. Output pages are
// numbered through the slots in order, while interactive pages count the slots with a usable
// script, so a page number and a slot number are different things. Texts are converted to UTF-8 so
// that they can be joined and compared as ordinary strings.
CStr W(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}
std::string U(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

// Appends one output of the given kind to the slot's own list. The order of calls within a slot is
// thus the page order, and pages of a lower slot come first whatever the order between slots. Any
// other kind becomes a text output.
void AddSub(CUDRType& item, int slot, int kind, const std::string& title) {
    TSubReportList& output = *item.GetState()->outputs[static_cast<std::size_t>(slot)];
    switch (kind) {
    case CUDRSubReport::kGraph: {
        auto graph = std::make_shared<SUDRGraph>();
        graph->title = W(title);
        output.emplace_back(graph);
        break;
    }
    case CUDRSubReport::kTable: {
        auto table = std::make_shared<SUDRTable>();
        table->title = W(title);
        output.emplace_back(table);
        break;
    }
    case CUDRSubReport::kSummary: {
        auto summary = std::make_shared<SUDRSummary>();
        summary->title = W(title);
        output.emplace_back(summary);
        break;
    }
    default: {
        auto text = std::make_shared<SUDROutput>();
        text->title = W(title);
        output.emplace_back(text);
    }
    }
}

TEST(UDRTypeTitles, EqualTitlesAreToldApartByKindAndNumber) {
    CUDRType item;
    AddSub(item, 0, CUDRSubReport::kGraph, "S :G");      // 0
    AddSub(item, 0, CUDRSubReport::kTable, "S :G");      // 1
    AddSub(item, 2, CUDRSubReport::kGraph, "S :G");      // 2
    AddSub(item, 2, CUDRSubReport::kSummary, "S :Only"); // 3
    AddSub(item, 4, CUDRSubReport::kTable, "S :T");      // 4
    AddSub(item, 4, CUDRSubReport::kGraph, "S :T");      // 5
    const std::string graph = U(CStr(IDS_UDR_KIND_GRAPH));
    const std::string table = U(CStr(IDS_UDR_KIND_TABLE));
    // A title that occurs once stays as it is, like "S :Only". Equal titles get their kind, and a
    // number as well when that kind occurs more than once among them: "S :G" has two graphs and
    // one table, so the graphs become 1 and 2 across slots 0 and 2 and the table has no number. "S
    // :T" has one of each, so the kind is enough.
    const std::vector<std::string> expected{"S :G (" + graph + " 1)", "S :G (" + table + ")",
                                            "S :G (" + graph + " 2)", "S :Only",
                                            "S :T (" + table + ")",   "S :T (" + graph + ")"};
    ASSERT_EQ(item.GetOutputCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(U(item.GetPageTitle(static_cast<WORD>(i))), expected[static_cast<std::size_t>(i)]) << i;
    // Page 6 is one past the end and gives an empty title.
    EXPECT_EQ(U(item.GetPageTitle(6)), "");
}

TEST(UDRTypeTitles, JobTitlesAndEditorNames) {
    CUDRType item;
    item.GetConfig(0).name = W("Pores");
    const std::string word = U(CStr(IDS_UDR_SLOT_NUMBERED));
    EXPECT_EQ(U(item.GetJobTitle(0)), "Pores :");
    // A slot that still has the default name is titled by its number, counted from 1, so slot 1
    // gives 2.
    EXPECT_EQ(U(item.GetJobTitle(1)), word + " 2 :");
    EXPECT_EQ(U(item.GetJobTitle(4)), word + " 5 :");
    // Only slots that run a script have a page: none yet.
    EXPECT_EQ(item.GetInteractiveEditorCount(), 0);
    // The argument is a page, not a slot: slot 0 is called "Pores", but without a script there is
    // no page 0, so the default name comes back.
    EXPECT_EQ(item.GetInteractiveEditorName(0), CStr(IDS_UDR_SLOT_DEFAULT_NAME));
}

TEST(UDRTypeTitles, InteractivePagesAreTheSlotsThatRunAScript) {
    CUDRType item;
    const int id = item.GetScripts().Add(W("s"), W("pass\n"));
    item.GetConfig(0).name = W("Pores");
    for (int slot : {0, 3}) {
        item.GetConfig(slot).hasScript = 1;
        item.GetConfig(slot).scriptId = id;
    }
    // A slot whose script was removed from the list has nothing to show either.
    item.GetConfig(4).hasScript = 1;
    // The list's one entry has the identifier id, so id + 1 names nothing. The flag alone must not
    // make a page.
    item.GetConfig(4).scriptId = id + 1;
    ASSERT_EQ(item.GetInteractiveEditorCount(), 2);
    EXPECT_EQ(item.SlotOfPage(0), 0);
    // Slots 1 and 2 run no script and are passed over, so page 1 is slot 3. There is no page 2,
    // which gives -1.
    EXPECT_EQ(item.SlotOfPage(1), 3);
    EXPECT_EQ(item.SlotOfPage(2), -1);
    EXPECT_EQ(U(item.GetInteractiveEditorName(0)), "Pores");
    EXPECT_EQ(item.GetInteractiveEditorName(1), CStr(IDS_UDR_SLOT_DEFAULT_NAME));
    EXPECT_EQ(item.GetInteractiveEditorName(7), CStr(IDS_UDR_SLOT_DEFAULT_NAME));
}

TEST(UDRTypeTitles, ThePressureRangeIsTheEditedSlotsOnlyUnderInteractiveEditing) {
    CUDRType item;
    item.GetConfig(1).minPressure.SetValue(100);
    item.GetConfig(1).maxPressure.SetValue(10000);
    // Marks slot 1 as the edited one. This has no effect on the range until the item's own editor
    // flag is set below.
    item.GetConfig(1).interactive = 1;
    TRange range = item.GetPressureRange();
    EXPECT_EQ(range.first.GetValue(), 0.1) << "not under interactive editing";
    EXPECT_EQ(range.second.GetValue(), 61000.0);
    DT2Pressure low;
    DT2Pressure high;
    low.SetValue(5);
    high.SetValue(50);
    item.SetPressureRange(low, high);
    EXPECT_EQ(item.GetConfig(1).minPressure.GetValue(), 100.0) << "ignored outside interactive editing";

    // With both flags set, reading and writing the range go to slot 1, and slot 0 keeps its 0.1.
    item.SetInteractiveEditorFlag(1);
    range = item.GetPressureRange();
    EXPECT_EQ(range.first.GetValue(), 100.0);
    EXPECT_EQ(range.second.GetValue(), 10000.0);
    item.SetPressureRange(low, high);
    EXPECT_EQ(item.GetConfig(1).minPressure.GetValue(), 5.0);
    EXPECT_EQ(item.GetConfig(1).maxPressure.GetValue(), 50.0);
    EXPECT_EQ(item.GetConfig(0).minPressure.GetValue(), 0.1);
}

TEST(UDRTypeTitles, AResetEmptiesTheOutputsSlotsAndScripts) {
    CUDRType item;
    AddSub(item, 3, CUDRSubReport::kGraph, "g");
    item.GetScripts().Add(W("a"), W("pass"));
    item.GetConfig(3).hasScript = 1;
    item.GetConfig(3).scriptId = 1;
    item.SetEnabled(1);
    item.Reset();
    EXPECT_EQ(item.GetOutputCount(), 0);
    EXPECT_TRUE(item.GetScripts().entries.empty());
    // A reset starts the identifiers over at 1, unlike a removal, which keeps the counter.
    EXPECT_EQ(item.GetScripts().nextId, 1);
    EXPECT_EQ(item.GetConfig(3).hasScript, 0);
    EXPECT_FALSE(item.IsEnabled());
}

} // namespace
