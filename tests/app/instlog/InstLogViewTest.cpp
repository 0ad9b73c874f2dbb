// The unit's event-log window over a log file the tests write: which categories the boxes and the
// typed numbers admit, the 1,000-line list, adding a note, the settings in the unit's state file
// (versions 1 to 4), the report dialog and the columns of the report.
#include "InstLogTestSupport.h"
#include "LogReportDoubles.h"
#include "support/StepDialogRunner.h"
#include "tests/core/CatalogueTestSupport.h"

#include "app/instlog/InstLogView.h"
#include "app/instlog/InstLogViewFactory.h"
#include "app/instlog/ReportLogDlg.h"
#include "core/storage/SubsetFile.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/MMViewFrame.h"
#include "platform/controls/Button.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// 14 November 2023, 22:13:20 UTC, so the fixed days used below, 1 and 10 November 2023, lie before
// it in every time zone. The fixture's fake clock starts from it, and entry times are written as
// offsets from it.
constexpr std::time_t kNow = 1'700'000'000;

// A frame holding one log view of the unit's log.
class CLogFrame : public CMMViewFrame {
public:
    explicit CLogFrame(NInstLog::CInstLogBase* log) : m_log(log) {}
    // The static_cast relies on the fixture handing in a CInstLog. The dynamic_cast yields null
    // for another kind of view, and the false return then makes Open give the test a null pointer
    // to assert on.
    bool OnCreateChild() override {
        view = dynamic_cast<CInstLogView*>(static_cast<CInstLog*>(m_log)->CreateView(this, RECT{}, 0));
        return view != nullptr;
    }
    // Not owned. Close compares this pointer to find the frame that belongs to a view.
    CInstLogView* view = nullptr;

private:
    NInstLog::CInstLogBase* m_log;
};

// Presses OK (or Cancel) the way the button does; the dialog's own answer when it ended.
INT_PTR Press(CDialog& dialog, int button) {
    // SendMessage returns after the dialog has handled the button, so the outcome can be read at
    // once. A result of 0 means the dialog is still open, which is how the test of a date before
    // 1900 sees that OK was refused.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return dialog.HasEnded() ? dialog.EndResult() : 0;
}

// The stored settings as the view writes them, read with a test destination.
struct SStoredSettings {
    CTestDestination destination;
    // The settings get the address of the destination declared just above, so a stored destination
    // is read into that member and a test can check destination.record next to the boxes.
    CInstLogViewSettings settings{&destination};
    bool found = false;
};

// Opens the state file afresh on each call, so a test sees what has reached the file and not what
// the window holds in memory. Found stays false when the file is not valid or holds no settings
// that can be read.
SStoredSettings ReadStored(const CFileSpec& spec) {
    SStoredSettings stored;
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
    stored.found = file.IsValid() && file.ReadSubset(stored.settings, false) != 0;
    return stored;
}

// A settings subset of any version, body as given.
class CRawSettings : public NCatalogueTest::CBodySubsetItem {
public:
    CRawSettings(BYTE version, std::string body)
        : CBodySubsetItem(CInstLogViewSettings::kSubsetType, std::move(body), version) {}
};

// The stream form of a destination record of the given kind. In a settings body it stands before
// the box states.
std::string DestinationBytes(WORD kind) {
    CTestDestinationRecord record;
    record.kind = kind;
    std::ostringstream os;
    record.Write(os);
    return os.str();
}

// The tm structure counts years from 1900 and months from 0, so 1 November 2023 goes in as 123,
// 10, 1. With tm_isdst at -1 mktime finds out itself whether summer time applies on that day; a
// fixed 0 could shift the result by an hour. Days past the end of a month roll over into the next.
std::time_t LocalMidnight(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

class InstLogViewTest : public testing::Test {
protected:
    void SetUp() override {
        // Every test sees the same descriptors, whichever ran before: 26 and 29 ordinary, 28 left out
        // of the other-messages wildcard. (The event-log tests keep 6 to 9 unregistered.)
        NInstLog::RegisterEventDesc(NInstLog::SEventDesc(5126, 26, 1, 2820, 0, 0));
        // Apart from its two ids this descriptor differs from its neighbours in the last argument,
        // 2 instead of 0. The filter tests use 28 to tell the two kinds of message apart.
        NInstLog::RegisterEventDesc(NInstLog::SEventDesc(5128, 28, 1, 2820, 0, 2));
        NInstLog::RegisterEventDesc(NInstLog::SEventDesc(5129, 29, 1, 2820, 0, 0));
        // The clock goes in before any window exists, so views and dialogs work from kNow. The one
        // it replaces is kept for TearDown to put back.
        m_previousClock = NPlatform::InstallClock(&m_clock);
        ASSERT_TRUE(m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        SetMainWnd(&m_main);
    }

    // The order matters: log frames go first, then the events and messages their destruction left
    // behind are handled while the main window still exists, then the main window goes. The
    // previous clock returns last, since m_clock dies with the fixture.
    void TearDown() override {
        for (CLogFrame* frame : m_frames) {
            if (frame->GetSafeHwnd())
                frame->DestroyWindow();
        }
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
        NPlatform::InstallClock(m_previousClock);
    }

    // A window on the unit's log with the given boxes (none given: the log's default factory);
    // adjust changes the factory further.
    CInstLogView* Open(int boxBits = -1, const std::function<void(CInstLogViewFactory&)>& adjust = {}) {
        // With the default of -1 the configuration keeps the factory it has, which may be one set
        // by an earlier call in the same test. Adjust is then not called, so a test that needs it
        // must give the boxes as well.
        if (boxBits >= 0) {
            auto factory = std::make_shared<CInstLogViewFactory>(m_log.unit);
            // Bit n offers box n: 0x07 offers boxes 0 to 2, and 0x3F offers all six.
            for (int box = 0; box < 6; ++box)
                factory->EnableCategory(box, (boxBits & (1 << box)) != 0);
            if (adjust)
                adjust(*factory);
            m_log.config->SetViewFactory(factory, 0);
        }
        auto* frame = new CLogFrame(m_log.log.get());
        if (!frame->CreateChild(CRect(0, 0, 760, 420)))
            return nullptr;
        // The list lets Close find the frame by its view and lets TearDown destroy whatever a test
        // left open.
        m_frames.push_back(frame);
        return frame->view;
    }

    // Destroys the window that holds this view and handles what that leaves queued, so a following
    // Open or a look at the state file meets a finished close. The frame leaves the list as well,
    // so TearDown does not touch it again. The loop must stop after the erase, which invalidates
    // the iterator.
    void Close(CInstLogView* view) {
        for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
            if ((*it)->view != view)
                continue;
            if ((*it)->GetSafeHwnd())
                (*it)->DestroyWindow();
            m_frames.erase(it);
            break;
        }
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    // Goes through the log itself, so windows that are already open get the entry too, unlike
    // WriteEntries, which writes past the log.
    void Add(int category, std::time_t time, const char16_t* text) {
        m_log.log->AddEntry(category, CDateTime(time), CStr(text), 0);
    }

    // Entries written straight into the log file, oldest first, texts "e<i>".
    void WriteEntries(int count, int category, std::time_t first) {
        // Opened for appending, so entries already in the file stay. Entry i gets the time first +
        // i; 1,200 entries from kNow - 5000 thus end at kNow - 3801. Call it before Open, because
        // no window is told of these records.
        std::ofstream out(m_home.LogPath(), std::ios::binary | std::ios::app);
        for (int i = 0; i < count; ++i) {
            const std::string text = "e" + std::to_string(i);
            CInstLogFile::WriteRecord(out, static_cast<WORD>(category), CDateTime(first + i),
                                      CStr(std::u16string(text.begin(), text.end())));
        }
    }

    // Reads through the CListBox base, whose GetText takes a line index. The lines come back in
    // list order, top first.
    static std::vector<std::u16string> Lines(CInstLogView* view) {
        std::vector<std::u16string> lines;
        CListBox& list = *view->GetList();
        for (int i = 0; i < list.GetCount(); ++i)
            lines.push_back(list.GetText(i));
        return lines;
    }

    // The entry texts of the list, top first.
    static std::vector<std::u16string> Texts(CInstLogView* view) {
        std::vector<std::u16string> texts;
        // The text is what follows the last tab, whether or not the line has a number column. A
        // line without a tab comes back whole, because npos + 1 is 0. An entry text with a tab of
        // its own would be cut, so the tests use none.
        for (const std::u16string& line : Lines(view))
            texts.push_back(line.substr(line.rfind(u'\t') + 1));
        return texts;
    }

    // A failed ASSERT leaves this helper but not the test that called it; the test runs on and
    // reports its own failures too.
    static void Click(CInstLogView* view, int id) {
        auto* button = dynamic_cast<CButton*>(view->FindField(id));
        ASSERT_NE(button, nullptr);
        button->SendMessage(BM_CLICK);
    }

    // Puts the text straight into the control without key strokes. For the typed categories the
    // tests follow it with the release of Return or a call of OnOtherCategoriesChanged, which
    // applies the text to the list.
    static void Type(CInstLogView* view, int id, const char16_t* text) {
        CMMField* field = view->FindField(id);
        ASSERT_NE(field, nullptr);
        field->GetControl()->SetWindowText(text);
    }

    // Members are built in this order and destroyed in reverse: the fresh program folder must
    // exist before m_log sets up its configuration and file data, and must outlast them.
    CInstLogHome m_home;
    CRecordingLogReports m_reports;
    SUnitLog m_log;
    NPlatform::CFakeClock m_clock{0, kNow};
    NPlatform::IClock* m_previousClock = nullptr;
    CMDIFrameWnd m_main;
    std::vector<CLogFrame*> m_frames;
};

TEST_F(InstLogViewTest, LinesShowTimeCategoryAndTextInTabbedColumnsNewestFirst) {
    Add(0, kNow - 120, u"Analysis started");
    Add(1, kNow - 60, u"Calibrated");
    Add(3, kNow - 30, u"Serviced");
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    const auto lines = Lines(view);
    ASSERT_EQ(lines.size(), 2u); // box 3 is not offered by the default factory
    CDateTime time(kNow - 60);
    // Formatted by the same class the view's entries use, so the check does not depend on a
    // particular date format. The stamp may be shorter than its column.
    const std::u16string stamp = time.FormatDateTime().Value();
    EXPECT_EQ(lines[0].substr(0, stamp.size()), stamp);
    // The time column is 24 characters wide, so the tab has index 24 and the category starts at
    // 25. "Calibration" has 11 letters and is padded with three blanks to 14.
    EXPECT_EQ(lines[0].find(u'\t'), 24u);
    EXPECT_EQ(lines[0].substr(25, 14), std::u16string(u"Calibration   "));
    EXPECT_EQ(Texts(view), (std::vector<std::u16string>{u"Calibrated", u"Analysis started"}));
    EXPECT_TRUE(view->GetList()->GetStyle() & LBS_USETABSTOPS);
    EXPECT_FALSE(view->GetFilter().categories.empty());
}

TEST_F(InstLogViewTest, ADamagedRecordShowsAsOneLineAndTheEntriesAfterItShow) {
    Add(0, kNow - 120, u"before");
    // A record whose text is cut short, then entries written after it.
    std::string torn = ReadBytes(m_home.LogPath());
    const std::string whole = torn;
    Add(0, kNow - 90, u"torn record");
    // Keeps the first record whole and just 12 bytes of the second. The entry added next is
    // appended right behind this stump, so reading has to find the start of a good record again
    // after the damage.
    torn = ReadBytes(m_home.LogPath()).substr(0, whole.size() + 12);
    WriteBytes(m_home.LogPath(), torn);
    Add(1, kNow - 60, u"after");
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Texts(view), (std::vector<std::u16string>{u"after", u"damaged entry", u"before"}));
}

// The line of a damaged stretch names its own kind in the list and in the report, not the first
// category; it has no time of its own to show.
TEST_F(InstLogViewTest, ADamagedRecordIsItsOwnKindInTheListAndTheReport) {
    Add(0, kNow - 120, u"before");
    const std::string whole = ReadBytes(m_home.LogPath());
    Add(0, kNow - 90, u"torn record");
    WriteBytes(m_home.LogPath(), ReadBytes(m_home.LogPath()).substr(0, whole.size() + 12));
    Add(1, kNow - 60, u"after");
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    const auto lines = Lines(view);
    ASSERT_EQ(lines.size(), 3u);
    // The time column is filled with 24 blanks, so the category still starts at 25. "Damaged" is
    // padded from 7 to 14 characters like any other name.
    EXPECT_EQ(lines[1].substr(0, 25), std::u16string(24, u' ') + u"\t");
    EXPECT_EQ(lines[1].substr(25), u"Damaged       \tdamaged entry");
    EXPECT_EQ(lines[2].substr(25), u"Analysis      \tbefore");
    // The damaged line has no time to compare with the start, yet it appears in the report between
    // its neighbours, so the three columns keep the order of the list.
    const NInstLog::SLogReportColumns columns = view->MakeReportColumns(kNow - 1000);
    EXPECT_EQ(columns.category,
              (std::vector<CStr>{CStr(u"Calibration"), CStr(u"Damaged"), CStr(u"Analysis")}));
    EXPECT_EQ(columns.text[1], CStr(u"damaged entry"));
}

TEST_F(InstLogViewTest, HiddenBoxesAreOffWhateverWasStored) {
    CInstLogView* all = Open(0x3F);
    ASSERT_NE(all, nullptr);
    for (int box = 0; box < 6; ++box)
        EXPECT_EQ(all->GetBoxState(box), 1) << box;
    Close(all);
    // The test means something only if the file really holds 1 for a box that the next window
    // hides, hence the ASSERT.
    ASSERT_EQ(ReadStored(m_log.unit->GetStateFileSpec()).settings.boxes[3], 1);

    Add(3, kNow - 10, u"service");
    Add(4, kNow - 5, u"conductivity");
    CInstLogView* view = Open(0x07);
    ASSERT_NE(view, nullptr);
    for (int box = 3; box < 6; ++box) {
        EXPECT_EQ(view->GetBoxState(box), 0) << box;
        EXPECT_FALSE(view->FindField(CInstLogView::kFirstBoxId + box)->GetControl()->GetStyle() & WS_VISIBLE)
            << box;
    }
    EXPECT_FALSE(view->FindField(CInstLogView::kOtherCategoriesId)->GetControl()->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(view->FindField(CInstLogView::kFirstBoxId + 2)->GetControl()->GetStyle() & WS_VISIBLE);
    // Entries of categories 3 and 4 are in the log, but their boxes are hidden and therefore off,
    // so nothing is listed.
    EXPECT_TRUE(Texts(view).empty());
    // The next change stores the hidden boxes as off.
    Click(view, CInstLogView::kFirstBoxId);
    const auto stored = ReadStored(m_log.unit->GetStateFileSpec());
    // The click turns box 0 from 1 to 0. Boxes 1 and 2 keep their 1, and the stored 1s of boxes 3
    // to 5 are overwritten with 0.
    EXPECT_EQ(stored.settings.boxes, (std::array<WORD, 6>{0, 1, 1, 0, 0, 0}));
}

TEST_F(InstLogViewTest, TypedCategoriesParseAsThePartsOfTheTextSay) {
    struct SCase {
        const char16_t* text;
        std::vector<int> categories;
        std::vector<int> range;
    };
    // The rules behind the rows: a number already in the list is not added twice; a range is
    // stored low end first; of several ranges the first counts, so 4-5 is dropped while the 8
    // after it is kept; a star anywhere replaces the whole list, the 0 included, with 7; an open
    // range such as "7-" keeps its one end; letters around a number are skipped.
    const SCase cases[] = {
        {u"6, 6, 9", {0, 6, 9}, {}},
        {u"3-1", {0}, {1, 3}},
        {u"3 - 1", {0}, {1, 3}},
        {u"*", {7}, {}},
        {u"4, 2 *", {7}, {}},
        {u"1-2, 4-5, 8", {0, 8}, {1, 2}},
        {u"0, 5", {0, 5}, {}},
        {u"0-4", {0}, {0, 4}},
        {u"7-", {0}, {7}},
        {u"x12y", {0, 12}, {}},
        {u"", {0}, {}},
    };
    for (const SCase& c : cases) {
        NInstLog::SFilter filter;
        // Stands for a box that is already on, so the rows show whether the parser adds to the
        // list or replaces it.
        filter.categories = {0};
        CInstLogView::ParseOtherCategories(CStr(c.text), filter);
        EXPECT_EQ(filter.categories, c.categories) << CStr(c.text).GetNarrow();
        EXPECT_EQ(filter.range, c.range) << CStr(c.text).GetNarrow();
    }
}

TEST_F(InstLogViewTest, WildcardListsOnlyMessageAndCategoriesFromFiveOn) {
    const int categories[] = {0, 1, 2, 3, 4, 5, 26, 28, 29};
    std::time_t time = kNow - 100;
    for (int category : categories) {
        const std::string text = "c" + std::to_string(category);
        // Each entry is one second later than the one before, so newest first means the categories
        // come out in descending order.
        Add(category, time++, CStr(std::u16string(text.begin(), text.end())).c_str());
    }
    CInstLogView* view = Open(0x3F);
    ASSERT_NE(view, nullptr);
    // Boxes 0-4 on, the typed categories empty: 0-4 and, with Message on, 5, 26 and 29.
    EXPECT_EQ(Texts(view),
              (std::vector<std::u16string>{u"c29", u"c26", u"c5", u"c4", u"c3", u"c2", u"c1", u"c0"}));

    Type(view, CInstLogView::kOtherCategoriesId, u"*");
    // Releasing Return applies the typed text: the filter, the list and the state file are all
    // checked straight after it.
    view->FindField(CInstLogView::kOtherCategoriesId)->GetControl()->SendMessage(WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(view->GetFilter().categories.front(), NInstLog::SFilter::kOtherMessages);
    // The star takes over from the boxes: 0, 1, 3 and 4 vanish although their boxes are still on,
    // and 28 shows, which the Message box alone had left out.
    EXPECT_EQ(Texts(view), (std::vector<std::u16string>{u"c29", u"c28", u"c26", u"c5", u"c2"}));
    EXPECT_EQ(ReadStored(m_log.unit->GetStateFileSpec()).settings.otherCategories, CStr(u"*"));

    // With box 5 off the typed text is kept but selects nothing.
    Click(view, CInstLogView::kFirstBoxId + 5);
    EXPECT_EQ(view->GetBoxState(5), 0);
    // Back to the first list: nine entries are in the log, and 28 is the one missing.
    EXPECT_EQ(Texts(view).size(), 8u);
}

TEST_F(InstLogViewTest, NewEntriesFollowTheFilter) {
    CInstLogView* view = Open(0x3F);
    ASSERT_NE(view, nullptr);
    Click(view, CInstLogView::kFirstBoxId + 2);
    ASSERT_EQ(view->GetBoxState(2), 0);
    Add(2, kNow, u"a message");
    EXPECT_TRUE(Texts(view).empty());
    Add(0, kNow, u"an analysis");
    Add(28, kNow, u"left out");
    Add(5, kNow, u"other");
    // With Message off, neither category 2 nor the higher categories 28 and 5 get through;
    // category 0 has its own box.
    EXPECT_EQ(Texts(view), (std::vector<std::u16string>{u"an analysis"}));

    Type(view, CInstLogView::kOtherCategoriesId, u"*");
    view->FindField(CInstLogView::kOtherCategoriesId)->GetControl()->SendMessage(WM_KEYUP, VK_RETURN, 0);
    Add(2, kNow + 1, u"now a message");
    Add(28, kNow + 1, u"kind 2");
    Add(12, kNow + 1, u"unregistered");
    // Category 12 has no descriptor and is kept as 0, which the wildcard does not admit.
    EXPECT_EQ(Texts(view).front(), std::u16string(u"now a message"));
}

TEST_F(InstLogViewTest, TheListHoldsTheNewestThousandLines) {
    WriteEntries(1200, 0, kNow - 5000);
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    auto texts = Texts(view);
    ASSERT_EQ(texts.size(), 1000u);
    EXPECT_EQ(texts.front(), u"e1199");
    // The newest thousand of e0 to e1199 are e1199 down to e200.
    EXPECT_EQ(texts.back(), u"e200");

    Add(0, kNow, u"newest");
    texts = Texts(view);
    ASSERT_EQ(texts.size(), 1000u);
    EXPECT_EQ(texts.front(), u"newest");
    // The new line pushes out the oldest one, e200, so the count stays at 1,000 and e201 becomes
    // the last.
    EXPECT_EQ(texts.back(), u"e201");
    EXPECT_EQ(view->GetList()->GetTopIndex(), 0);
}

TEST_F(InstLogViewTest, AddButtonNeedsTextAndTheNoteReachesEveryWindowOfTheUnit) {
    CInstLogView* first = Open();
    CInstLogView* second = Open();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CMMField* add = first->FindField(CInstLogView::kAddButtonId);
    EXPECT_FALSE(add->IsEnabled());
    Type(first, CInstLogView::kMessageId, u"Mercury topped up");
    EXPECT_TRUE(add->IsEnabled());
    // Emptying the field must disable the button again; checking just the first change would miss
    // a button that stays enabled.
    Type(first, CInstLogView::kMessageId, u"");
    EXPECT_FALSE(add->IsEnabled());
    Type(first, CInstLogView::kMessageId, u"Mercury topped up");
    Click(first, CInstLogView::kAddButtonId);

    EXPECT_EQ(Texts(first), (std::vector<std::u16string>{u"Mercury topped up"}));
    EXPECT_EQ(Texts(second), (std::vector<std::u16string>{u"Mercury topped up"}));
    EXPECT_TRUE(first->FindField(CInstLogView::kMessageId)->GetText().IsEmpty());
    // Adding the note empties the message field, which disables the button as in the case above.
    EXPECT_FALSE(add->IsEnabled());
    // It is in the file too, as a Message.
    Close(first);
    // Opened after the note was added, so it can have the note from the file alone.
    CInstLogView* third = Open();
    EXPECT_EQ(Texts(third), (std::vector<std::u16string>{u"Mercury topped up"}));
    EXPECT_NE(Lines(third)[0].find(u"Message"), std::u16string::npos);
}

TEST_F(InstLogViewTest, StoredSettingsOfEveryVersionRead) {
    struct SCase {
        BYTE version;
        std::vector<WORD> states;
        const char16_t* text;
        std::array<WORD, 6> expected;
        const char16_t* expectedText;
    };
    // A body holds the destination, then one WORD per box: three in version 1, four in version 2,
    // five in version 3 and six in version 4, which adds the text. Boxes an older version did not
    // know read as 0, so {0, 1, 1} in version 1 becomes {0, 1, 1, 0, 0, 0}. Where the settings
    // cannot be used, all six boxes are on and the text is empty.
    const SCase cases[] = {
        // Version 0 is no stored version at all: the defaults.
        {0, {1, 0, 1}, nullptr, {1, 1, 1, 1, 1, 1}, u""},
        {1, {0, 1, 1}, nullptr, {0, 1, 1, 0, 0, 0}, u""},
        {2, {1, 1, 0, 1}, nullptr, {1, 1, 0, 1, 0, 0}, u""},
        {3, {1, 0, 1, 1, 1}, nullptr, {1, 0, 1, 1, 1, 0}, u""},
        {4, {0, 1, 1, 0, 1, 1}, u"6, 9", {0, 1, 1, 0, 1, 1}, u"6, 9"},
        // A newer version than the window knows: the defaults.
        {5, {0, 0, 0, 0, 0, 0}, u"", {1, 1, 1, 1, 1, 1}, u""},
        // A body cut short: the defaults.
        {4, {0, 0}, nullptr, {1, 1, 1, 1, 1, 1}, u""},
    };
    for (const SCase& c : cases) {
        std::string body = DestinationBytes(2);
        for (WORD state : c.states)
            body += NLogBytes::U16(state);
        if (c.text)
            body += NLogBytes::StreamText(CStr(c.text));
        const CFileSpec spec = m_log.unit->GetStateFileSpec();
        // The window of the previous round wrote its settings to this file; they must not mix with
        // the body under test.
        std::filesystem::remove(spec.GetLocalPath());
        {
            CRawSettings raw(c.version, body);
            CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 2);
            // The enclosing block ends the file object's life before the window opens the same
            // file.
            ASSERT_TRUE(file.WriteSubset(raw) && file.Commit());
        }
        CInstLogView* view = Open(0x3F);
        ASSERT_NE(view, nullptr);
        for (int box = 0; box < 6; ++box)
            EXPECT_EQ(view->GetBoxState(box), c.expected[static_cast<std::size_t>(box)])
                << int(c.version) << " box " << box;
        EXPECT_EQ(view->GetOtherCategories(), CStr(c.expectedText)) << int(c.version);
        // Rewritten at once in the current version.
        const auto stored = ReadStored(spec);
        EXPECT_TRUE(stored.found);
        // No box was clicked, so these values reached the file through opening the window alone.
        EXPECT_EQ(stored.settings.boxes, c.expected);
        Close(view);
    }
}

TEST_F(InstLogViewTest, EveryBoxChangeIsWrittenToTheStateFile) {
    CInstLogView* view = Open(0x3F);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsBound());
    Click(view, CInstLogView::kFirstBoxId + 1);
    EXPECT_EQ(ReadStored(m_log.unit->GetStateFileSpec()).settings.boxes[1], 0);
    Click(view, CInstLogView::kFirstBoxId + 1);
    EXPECT_EQ(ReadStored(m_log.unit->GetStateFileSpec()).settings.boxes[1], 1);
    Click(view, CInstLogView::kFirstBoxId + 4);
    // The reopened window gets a new factory that offers all boxes, so the 0 of box 4 can come
    // from the state file alone. Box 1 was clicked twice and is on again.
    Close(view);
    view = Open(0x3F);
    EXPECT_EQ(view->GetBoxState(4), 0);
    EXPECT_EQ(view->GetBoxState(1), 1);
}

// The report dialog.

class ReportLogTest : public InstLogViewTest {
protected:
    CStepDialogRunner m_runner;
    // While this object lives, dialogs are run by m_runner, which hands each one to the test's
    // step function instead of waiting for a user. It refers to m_runner and so is declared after
    // it and destroyed before it.
    NPlatform::CScopedDialogRunner m_scoped{m_runner};
};

SYSTEMTIME Picked(CDialog& dialog) {
    SYSTEMTIME time{};
    // The cast is unchecked; it holds because the report dialog is the one dialog these tests run.
    static_cast<CReportLogDlg&>(dialog).GetDatePicker()->GetTime(time);
    return time;
}

SYSTEMTIME Day(int year, int month, int day) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    return time;
}

TEST_F(ReportLogTest, FirstUseOffersThirtyOneDaysBackAndTheChosenDateIsKept) {
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    std::tm expected{};
    // 31 days of 86,400 seconds make 2,678,400 seconds. The result is compared as a local calendar
    // day, because the date picker shows no more than that.
    const std::time_t back = kNow - 31 * 86400;
    localtime_r(&back, &expected);
    SYSTEMTIME shown{};
    m_runner.step = [&](CDialog& dialog) {
        // Read before SetTime below replaces it, so this is the date the dialog offered by itself.
        shown = Picked(dialog);
        static_cast<CReportLogDlg&>(dialog).GetDatePicker()->SetTime(Day(2023, 11, 1));
        return Press(dialog, IDOK);
    };
    view->OnReport();
    EXPECT_EQ(shown.wYear, expected.tm_year + 1900);
    EXPECT_EQ(shown.wMonth, expected.tm_mon + 1);
    EXPECT_EQ(shown.wDay, expected.tm_mday);
    const std::time_t start = LocalMidnight(2023, 11, 1);
    // The unit's INI section keeps the start as decimal seconds of local midnight on the chosen
    // day, not as a date text.
    EXPECT_EQ(std::string(m_log.unit->Read(CReportLogDlg::kStartDateKey).GetNarrow()), std::to_string(start));
    EXPECT_EQ(m_reports.reports, 1);
    EXPECT_EQ(m_reports.lastSerial, CStr(u"T4100123"));
    EXPECT_EQ(m_reports.lastUnit, 1);
    EXPECT_EQ(m_reports.lastSource.GetPath(), m_log.unit->GetStateFileSpec().GetPath());

    m_runner.step = [&](CDialog& dialog) {
        shown = Picked(dialog);
        return Press(dialog, IDCANCEL);
    };
    view->OnReport();
    EXPECT_EQ(shown.wYear, 2023);
    EXPECT_EQ(shown.wMonth, 11);
    EXPECT_EQ(shown.wDay, 1);
    // The count is still 1 from the first run: Cancel makes no report.
    EXPECT_EQ(m_reports.reports, 1);
}

TEST_F(ReportLogTest, AStoredDateThatIsNotPositiveIsIgnored) {
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    std::tm today{};
    const std::time_t now = kNow;
    localtime_r(&now, &today);
    // A negative number, zero and a text that is no number. Unlike a missing key, which offers 31
    // days back, each of these makes the dialog show today and report a start of 0.
    for (const char16_t* stored : {u"-5", u"0", u"abc"}) {
        m_log.unit->WriteUnitString(CReportLogDlg::kStartDateKey, CStr(stored));
        SYSTEMTIME shown{};
        // Starts at -1 so that the expected 0 also proves the step ran.
        std::int64_t start = -1;
        m_runner.step = [&](CDialog& dialog) {
            shown = Picked(dialog);
            start = static_cast<CReportLogDlg&>(dialog).GetStartTime();
            return Press(dialog, IDCANCEL);
        };
        view->OnReport();
        EXPECT_EQ(start, 0) << CStr(stored).GetNarrow();
        EXPECT_EQ(shown.wDay, today.tm_mday) << CStr(stored).GetNarrow();
        EXPECT_EQ(shown.wMonth, today.tm_mon + 1) << CStr(stored).GetNarrow();
    }
}

TEST_F(ReportLogTest, DateTextsAreCheckedAndNormalised) {
    struct SCase {
        const char16_t* text;
        UINT error;
        std::time_t start;
    };
    // Texts are month first. Months 1 to 12, days 1 to 31 and years from 1900 pass, whatever the
    // length of the month: 2/30/2024 is accepted and rolls over to 1 March, since February 2024
    // has 29 days.
    const SCase cases[] = {
        {u"13/01/2024", CReportLogDlg::kBadDateTextId, 0}, {u"01/15/1899", CReportLogDlg::kBadDateTextId, 0},
        {u"00/10/2024", CReportLogDlg::kBadDateTextId, 0}, {u"01/32/2024", CReportLogDlg::kBadDateTextId, 0},
        {u"01/00/2024", CReportLogDlg::kBadDateTextId, 0}, {u"", CReportLogDlg::kBadDateTextId, 0},
        {u"2/30/2024", 0, LocalMidnight(2024, 3, 1)},      {u"12/31/2023", 0, LocalMidnight(2023, 12, 31)},
        {u"01/01/1900", 0, LocalMidnight(1900, 1, 1)},
    };
    for (const SCase& c : cases) {
        std::int64_t start = -7;
        EXPECT_EQ(CReportLogDlg::ParseStartDate(CStr(c.text), start), c.error) << CStr(c.text).GetNarrow();
        // The start time is compared for accepted texts alone; after an error its value is not
        // checked.
        if (c.error == 0) {
            EXPECT_EQ(start, c.start) << CStr(c.text).GetNarrow();
        }
    }
}

TEST_F(ReportLogTest, ADateBefore1900KeepsTheDialogOpenWithItsError) {
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    bool stayed = false;
    CStr error;
    m_runner.step = [&](CDialog& dialog) {
        auto& report = static_cast<CReportLogDlg&>(dialog);
        report.GetDatePicker()->SetTime(Day(1890, 5, 5));
        // OK must leave the dialog open, so Press gives 0. The Cancel at the end of the step is
        // then needed to end the dialog and let OnReport return.
        stayed = Press(dialog, IDOK) == 0;
        error = report.GetDateError();
        return Press(dialog, IDCANCEL);
    };
    view->OnReport();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(error, CStr(CReportLogDlg::kBadDateTextId));
    EXPECT_EQ(m_reports.reports, 0);
    // The refused date must not reach the INI file either, or the next dialog would offer it.
    EXPECT_TRUE(m_log.unit->Read(CReportLogDlg::kStartDateKey).IsEmpty());
}

TEST_F(ReportLogTest, CancelPutsTheDestinationBack) {
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    auto* destination = static_cast<CTestDestination*>(view->GetDestination());
    destination->record.copies = 3;
    m_runner.step = [&](CDialog& dialog) {
        // Stands in for the user editing the destination while the dialog is open: the dialog
        // works on the view's own object, so Cancel has to restore its former values, kind 0 and
        // three copies.
        destination->record.kind = 2;
        destination->record.copies = 7;
        return Press(dialog, IDCANCEL);
    };
    view->OnReport();
    EXPECT_EQ(destination->record.kind, 0);
    EXPECT_EQ(destination->record.copies, 3);
    EXPECT_EQ(destination->subEditorsMade, 1);

    // After OK the window keeps the edited destination with its settings.
    m_runner.step = [&](CDialog& dialog) {
        destination->record.kind = 1;
        return Press(dialog, IDOK);
    };
    view->OnReport();
    EXPECT_EQ(m_reports.lastKind, 1);
    // OK keeps the change in the window and also writes it to the state file, so a later window
    // starts with it.
    EXPECT_EQ(ReadStored(m_log.unit->GetStateFileSpec()).destination.record.kind, 1);
}

TEST_F(ReportLogTest, TheReportRunsFromMidnightOfTheStartDayUpToNow) {
    const std::time_t midnight = LocalMidnight(2023, 11, 10);
    Add(0, midnight - 1, u"the evening before");
    Add(0, midnight, u"at midnight");
    Add(2, midnight + 3600, u"a note");
    Add(3, midnight + 7200, u"not admitted");
    // One minute after the fake clock's time, so it lies past the end of the report.
    Add(1, kNow + 60, u"after the report");
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    const NInstLog::SLogReportColumns columns = view->MakeReportColumns(midnight);
    // The start itself counts: the entry at midnight is in and the one a second earlier is out.
    // Category 3 is missing because the default factory does not offer its box. As in the list,
    // the newest comes first.
    EXPECT_EQ(columns.text, (std::vector<CStr>{CStr(u"a note"), CStr(u"at midnight")}));
    EXPECT_EQ(columns.category, (std::vector<CStr>{CStr(u"Message"), CStr(u"Analysis")}));
    CDateTime time(midnight);
    EXPECT_EQ(columns.date[1], time.FormatDate());
    EXPECT_EQ(columns.time[1], time.FormatTime());
    EXPECT_TRUE(columns.number.empty());
    EXPECT_EQ(columns.date.size(), columns.time.size());

    // A start in the future: an empty table, still reported.
    view->RunReport(kNow + 86400);
    // MakeReportColumns above made no report of its own; the one counted here comes from
    // RunReport.
    EXPECT_EQ(m_reports.reports, 1);
    EXPECT_TRUE(m_reports.lastColumns.text.empty());
}

TEST_F(ReportLogTest, AFileTakesTheNewest8000EntriesScreenAndPrinter10000) {
    // More entries than either limit. The last one is at kNow - 9501 and the start below is before
    // the first, so the limits alone decide how many rows there are.
    WriteEntries(10'500, 0, kNow - 20'000);
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    auto* destination = static_cast<CTestDestination*>(view->GetDestination());
    struct SCase {
        WORD kind;
        std::size_t rows;
    };
    for (const SCase c : {SCase{2, 8000}, SCase{0, 10'000}, SCase{1, 10'000}}) {
        destination->record.kind = c.kind;
        const auto columns = view->MakeReportColumns(kNow - 30'000);
        ASSERT_EQ(columns.text.size(), c.rows) << c.kind;
        // The first row is the newest entry, so the cut falls on the oldest: 8,000 rows reach back
        // to e2500 and 10,000 rows to e500. The 1,000 lines of the list do not bound the report.
        EXPECT_EQ(columns.text.front(), CStr(u"e10499"));
    }
}

// A further command for the windows; notes the windows it ran for.
class CNotingCommand : public IInstLogViewCommand {
public:
    CStr GetText() const override { return CStr(u"Export..."); }
    void Run(CInstLogView& view) override { ranFor.push_back(&view); }
    std::vector<CInstLogView*> ranFor;
};

TEST_F(InstLogViewTest, WithoutAnExtraCommandThereIsNoButton108AndNoNumberColumn) {
    CInstLogView* view = Open(0x3F);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->FindField(CInstLogView::kExtraCommandId), nullptr);
    EXPECT_EQ(view->GetExtraButton(), nullptr);
    EXPECT_FALSE(view->HasNumberColumn());
}

TEST_F(InstLogViewTest, TheExtraCommandIsButton108RightOfTheReportButtonAndRunsForItsWindow) {
    auto command = std::make_shared<CNotingCommand>();
    CInstLogView* view =
        Open(0x3F, [&command](CInstLogViewFactory& factory) { factory.SetExtraCommand(command); });
    ASSERT_NE(view, nullptr);
    auto* button = dynamic_cast<CButton*>(view->FindField(CInstLogView::kExtraCommandId));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(view->GetExtraButton(), view->FindField(CInstLogView::kExtraCommandId));
    EXPECT_EQ(CStr(button->GetWindowText()), CStr(u"Export..."));
    EXPECT_TRUE(button->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(button->IsWindowEnabled());

    // The bottom row makes room for it: message, add, report, then the extra button, all inside.
    CRect message;
    CRect add;
    CRect report;
    CRect extra;
    CRect client;
    // All rectangles come from GetWindowRect and so share screen coordinates; they can be compared
    // although they belong to different windows.
    view->FindField(CInstLogView::kMessageId)->GetControl()->GetWindowRect(&message);
    view->FindField(CInstLogView::kAddButtonId)->GetControl()->GetWindowRect(&add);
    view->FindField(CInstLogView::kReportButtonId)->GetControl()->GetWindowRect(&report);
    button->GetWindowRect(&extra);
    view->GetWindowRect(&client);
    EXPECT_LE(message.right, add.left);
    EXPECT_LE(add.right, report.left);
    EXPECT_LE(report.right, extra.left);
    EXPECT_LE(extra.right, client.right);
    EXPECT_EQ(extra.top, report.top);

    Click(view, CInstLogView::kExtraCommandId);
    NPlatform::ProcessUiEvents();
    // Exactly one run, for this very window.
    EXPECT_EQ(command->ranFor, std::vector<CInstLogView*>{view});
    const std::filesystem::path path = std::filesystem::current_path() / "app_instlog_view_extra.png";
    // An old picture is removed first, so a file found afterwards comes from this run.
    std::filesystem::remove(path);
    EXPECT_TRUE(view->GetParent()->SaveImage(path.string()));
}

TEST_F(InstLogViewTest, TheNumberColumnOfTheListAndTheReportNamesTheHigherCategories) {
    Add(0, kNow - 20, u"Analysis started");
    Add(26, kNow - 10, u"Other");
    CInstLogView* view = Open(0x3F, [](CInstLogViewFactory& factory) { factory.SetNumberColumn(true); });
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HasNumberColumn());
    Type(view, CInstLogView::kOtherCategoriesId, u"26");
    // Applies the typed text directly, without the release of Return that other tests send.
    view->OnOtherCategoriesChanged();
    const auto lines = Lines(view);
    ASSERT_EQ(lines.size(), 2u);
    // Time (24) and tab, category name (14), the number padded to 8, tab, text.
    EXPECT_EQ(lines[0].substr(39), std::u16string(u"26      \tOther"));
    // A category below 8 leaves the number column blank but keeps its eight characters, so the
    // texts still line up.
    EXPECT_EQ(lines[1].substr(39), std::u16string(u"        \tAnalysis started"));
    // A new entry takes the same columns.
    Add(26, kNow - 5, u"Later");
    // The qualified call picks the list box's own GetText, which takes a line index.
    EXPECT_EQ(view->GetList()->CListBox::GetText(0).substr(39), std::u16string(u"26      \tLater"));
    // The report's number column: a blank below category 8, else the number.
    const NInstLog::SLogReportColumns columns = view->MakeReportColumns(kNow - 100);
    EXPECT_TRUE(columns.numberColumn);
    // Newest first: the two entries of category 26, then category 0, whose cell is a single blank
    // and not the eight of the list.
    EXPECT_EQ(columns.number, (std::vector<CStr>{CStr(u"26"), CStr(u"26"), CStr(u" ")}));
}

TEST_F(InstLogViewTest, PictureOfTheLogWindow) {
    Add(0, kNow - 3600, u"Low pressure analysis started on port 1");
    Add(1, kNow - 1800, u"Pressure transducer calibrated");
    Add(2, kNow - 600, u"Mercury reservoir refilled");
    Add(4, kNow - 60, u"Conductivity check passed");
    CInstLogView* view = Open(0x3F);
    ASSERT_NE(view, nullptr);
    // Text in the message field makes the picture show the Add button enabled.
    Type(view, CInstLogView::kMessageId, u"Cold trap emptied");
    CWnd* frame = view->GetParent();
    const std::filesystem::path path = std::filesystem::current_path() / "app_instlog_view.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(frame->SaveImage(path.string()));
    // The list sits below the boxes, the buttons below the list, inside the window.
    CRect list;
    CRect box;
    CRect report;
    CRect client;
    view->GetList()->GetWindowRect(&list);
    view->FindField(CInstLogView::kFirstBoxId)->GetControl()->GetWindowRect(&box);
    view->FindField(CInstLogView::kReportButtonId)->GetControl()->GetWindowRect(&report);
    view->GetWindowRect(&client);
    // Screen coordinates grow downwards, so a larger top means lower on the window. Both
    // comparisons are strict, so the rows may not touch.
    EXPECT_GT(list.top, box.bottom);
    EXPECT_GT(report.top, list.bottom);
    EXPECT_LE(report.right, client.right);
}

} // namespace
