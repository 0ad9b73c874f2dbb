// The diagnostics window: tiles flow like words, a right click opens the tile's menu whose reset
// entry needs service mode for the service counters, the window opens from the unit's menu, and
// a picture of it for the eye.
#include "DiagTestSupport.h"

#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogView.h"
#include "app/zMenu.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/MMViewFrame.h"
#include "instrument/CommInstInitBase.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/diag/AnalysisCountDiag.h"
#include "instrument/diag/DiagDataT410.h"
#include "instrument/diag/DiagViewT410.h"
#include "instrument/diag/HPCyclesCountDiag.h"
#include "instrument/diag/ManifoldOutgasRateDiag.h"
#include "instrument/diag/ServiceDueDiag.h"
#include "instrument/manual/MCBitmapCache.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocal.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/Menu.h"
#include "platform/window/WinConst.h"

#include <cstring>

namespace {

// A tile of a given size that draws nothing.
class CSizedDiag : public CDiagData::CDiag {
public:
    CSizedDiag(int width, int height) : m_width(width), m_height(height) {}
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    void Draw(const RECT&, CDC*) override {}
    void Clear() override {}
    // Size, read and write answers are constants, since the layout asks a tile only for its width
    // and height.
    std::size_t GetSize() const override { return 1; }

protected:
    WORD ReadBody(std::istream&) override { return 1; }
    WORD WriteBody(std::ostream&) override { return 1; }

private:
    int m_width;
    int m_height;
};

// A frame showing a view over a record of the test's own.
class CLoneFrame : public CMMViewFrame {
public:
    // The frame shares ownership of the record, so a test that wants the record gone has to drop
    // this reference as well as its own.
    explicit CLoneFrame(std::shared_ptr<CDiagData> record) : data(std::move(record)) {}
    bool OnCreateChild() override {
        // The view is handed the record but does not keep it alive: once the frame and the test
        // let go, its GetData() gives null.
        view = new CDiagViewT410(data, this, RECT{0, 0, 300, 0});
        return true;
    }
    std::shared_ptr<CDiagData> data;
    CDiagViewT410* view = nullptr;
};

// Compares all four edges, so a tile of the right size in the wrong place still fails.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DiagLayoutTest : public testing::Test {};

TEST_F(DiagLayoutTest, TilesWrapLikeWordsBelowTheTallestTileOfTheRow) {
    CDiagData data{CFileSpec(), CStr()};
    for (auto [w, h] : {std::pair{100, 50}, {100, 120}, {100, 50}, {100, 50}})
        data.AddDiag(new CSizedDiag(w, h));

    // Room for three tiles in a row: 15 + 3 x (100 + 15) = 360.
    const auto wide = CDiagViewBase::LayoutTiles(data, 360);
    // Stops the test here if a tile is missing, because the lines below index the result without a
    // check.
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_TRUE(Same(wide[0], RECT{15, 15, 115, 65}));
    // The tall tile raises the row for the tiles after it.
    EXPECT_TRUE(Same(wide[1], RECT{130, 15, 230, 135}));
    // This tile is only 50 high, but it follows the 120 high one in the same row and is stretched
    // to that height: 15 + 120 = 135. The first tile, placed before the tall one, keeps its 50.
    EXPECT_TRUE(Same(wide[2], RECT{245, 15, 345, 135}));
    // A fourth tile would start at 345 + 15 = 360 and end at 460, past the width, so it wraps. The
    // new row starts 15 below the tallest tile, at 135 + 15 = 150, and the row height starts
    // afresh, so the tile is 50 high again.
    EXPECT_TRUE(Same(wide[3], RECT{15, 150, 115, 200}));

    // Narrower than any tile: one tile a row, 15 pixels from the left.
    const auto narrow = CDiagViewBase::LayoutTiles(data, 50);
    // The first tile is 100 wide in a window of 50, yet it stays at the top margin: no empty row
    // is left above it. Each later tile moves down by the height before it plus 15, so 65 + 15 =
    // 80 and 200 + 15 = 215.
    EXPECT_TRUE(Same(narrow[0], RECT{15, 15, 115, 65}));
    EXPECT_TRUE(Same(narrow[1], RECT{15, 80, 115, 200}));
    EXPECT_TRUE(Same(narrow[2], RECT{15, 215, 115, 265}));

    // The first tile fits only on a new row when it is wider than the window; a tile that ends
    // exactly at the right edge still fits.
    const auto exact = CDiagViewBase::LayoutTiles(data, 230);
    // The second tile's right edge is 15 + 100 + 15 + 100 = 230, equal to the width, so it stays
    // in the row. The third would end at 345 and wraps.
    EXPECT_TRUE(Same(exact[1], RECT{130, 15, 230, 135}));
    EXPECT_TRUE(Same(exact[2], RECT{15, 150, 115, 200}));
}

TEST_F(DiagLayoutTest, TileSizesOfTheItems) {
    EXPECT_EQ(CServiceDueDiag(nullptr, 365, CStr(), CStr(), u"a", u"b").GetWidth(), 140);
    EXPECT_EQ(CAnalysisCountDiag(CStr()).GetWidth(), 140);
    EXPECT_EQ(CHPCyclesCountDiag(CStr()).GetWidth(), 120);
    EXPECT_EQ(CHPCyclesCountDiag(CStr()).GetHeight(), 90);
}

TEST_F(DiagLayoutTest, OutgasMeterDrawsItsLampsFromTheLampStrips) {
    constexpr COLORREF kBlack = RGB(0, 0, 0);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // Under the Win32 rules a bitmap compatible with a fresh memory context is monochrome, which
    // is why the pixel checks below tell only black from white and not green from red.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 260, 120));
    // The old bitmap is kept to be selected back at the end: `bitmap` is destroyed before `dc`,
    // and a bitmap should not be deleted while a context still holds it.
    CBitmap* previous = dc.SelectObject(&bitmap);
    {
        // The tile lives in a block of its own so that it and its lamps are gone before the strip
        // counts are checked after it.
        CManifoldOutgasRateDiag tile(CStr(u"Outgas"), 1.0f);
        for (int k = 0; k < CManifoldOutgasRateDiag::kLamps; ++k) {
            EXPECT_EQ(tile.GetLamp(k), nullptr) << "no lamp before the first draw";
            EXPECT_EQ(tile.GetPrototype(k).GetLayoutLetter(), 'a' + k);
        }
        // Around the limit: three green lamps and the amber one lit, the red one dark.
        tile.SetReals({0.95});
        // The first draw creates the lamps and picks their pictures from the ratio of rate to
        // limit, here 0.95 to 1.0.
        tile.Draw(RECT{10, 10, 150, 100}, &dc);
        const std::array<WORD, 5> lit{2030, 2030, 2030, 2033, 2034};
        for (int k = 0; k < CManifoldOutgasRateDiag::kLamps; ++k) {
            const CMCCtrlLED* lamp = tile.GetLamp(k);
            ASSERT_NE(lamp, nullptr);
            // Lamps sit 10 right of and 7 below the tile's corner, so 10 + 10 = 20 and 10 + 7 =
            // 17. The step of 24 is a lamp's 20 pixels and a gap of 4.
            EXPECT_EQ(lamp->GetPosition(), CPoint(20 + 24 * k, 17)) << k;
            EXPECT_EQ(lamp->GetLayoutLetter(), 'a' + k);
            EXPECT_EQ(lamp->GetBitmapId(), lit[static_cast<std::size_t>(k)]) << k;
            // The frame's size comes from the strip itself.
            EXPECT_EQ(lamp->GetSize(), CSize(20, 20)) << k;
        }
        // A lit lamp is solid in its middle, a dark one only outlined; the prototypes keep their
        // dark pictures.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(dc.GetPixel(20 + 24 * k + 10, 27), kBlack) << k;
        EXPECT_EQ(dc.GetPixel(20 + 24 * 4 + 10, 27), kWhite);
        // A white middle alone would also pass if the lamp were not drawn at all; the black pixel
        // 4 in from its left edge proves that it was.
        EXPECT_EQ(dc.GetPixel(20 + 24 * 4 + 4, 27), kBlack) << "the red lamp's outline";
        // Lighting a lamp changes the drawn copy only: the first lamp shows 2030 while its
        // prototype still holds 2031.
        EXPECT_EQ(tile.GetPrototype(0).GetBitmapId(), 2031);
        EXPECT_EQ(tile.GetPrototype(3).GetBitmapId(), 2032);

        // Drawn elsewhere with no rate: the lamps follow the tile and all go dark.
        tile.Clear();
        // The same lamps are moved, not left where the first draw put them: the tile's corner
        // (100, 20) gives 100 + 10 = 110 and 20 + 7 = 27.
        tile.Draw(RECT{100, 20, 240, 110}, &dc);
        for (int k = 0; k < CManifoldOutgasRateDiag::kLamps; ++k) {
            ASSERT_NE(tile.GetLamp(k), nullptr);
            EXPECT_EQ(tile.GetLamp(k)->GetPosition(), CPoint(110 + 24 * k, 27)) << k;
            EXPECT_EQ(dc.GetPixel(110 + 24 * k + 10, 37), kWhite) << k;
        }
        // Shows that the count does rise while lamps use a strip, so the zeros expected after the
        // block mean something.
        EXPECT_GT(CMCBitmapCache::GetUserCount(2031), 0);
    }
    dc.SelectObject(previous);
    // The lamps gave their strips back with the tile.
    for (WORD id = 2030; id <= 2035; ++id)
        EXPECT_EQ(CMCBitmapCache::GetUserCount(id), 0) << id;
}

class DiagViewTest : public NDiagTest::CDiagTest {
protected:
    // Builds from the outside in: main window, menu, menu host, link, poller, then the unit that
    // is started on the poller. The menu host is set before the unit is created.
    DiagViewTest() {
        m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800));
        SetMainWnd(&m_main);
        m_menu.CreateMenu();
        CMenu popup;
        popup.CreatePopupMenu();
        for (UINT offset : {1u, 2u, 45u})
            popup.AppendMenu(MF_STRING, 4000 + offset, u"item");
        // Detach gives the popup's handle to the menu; otherwise the local CMenu would destroy it
        // at the end of the constructor.
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), u"Unit 1");
        // The callback reads m_serviceMode when it is called, so a test can switch the mode while
        // the window is open. It captures the fixture, which is why the destructor has to clear
        // the host.
        CInstrumentSystemBase::SetMenuHost(&m_menu, [this] { return m_serviceMode; });
        m_link = std::make_unique<CCommDataLink>(&m_local);
        Settle();
        m_poller = std::make_unique<CInstrument>(&m_owner, m_link.get(), m_config);
        m_unit = std::make_unique<CInstrumentSystemT300>(nullptr);
        m_unit->SetConfig(m_config);
        m_unit->Start(m_poller.get());
        Settle();
    }
    // Takes things down in reverse, because the unit holds a plain pointer to the poller and the
    // poller one to the link. The menu chooser goes first: it is shared beyond the fixture, and
    // the tests' choosers refer to locals that no longer exist by now.
    ~DiagViewTest() override {
        NPlatform::SetPopupMenuChooser({});
        m_unit.reset();
        m_poller.reset();
        m_link.reset();
        Settle();
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
    }

    CInstrumentControllerBase* DiagController() {
        for (const auto& controller : m_unit->GetControllers())
            if (controller->GetCommandId() == 4045)
                return controller.get();
        return nullptr;
    }
    // Goes the user's way, through the menu command, then from controller to frame to its first
    // pane. Gives null if any step is missing or of another type; the dynamic_cast passes a null
    // controller through.
    CDiagViewT410* OpenView() {
        m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, 4045);
        Settle();
        auto* controller = dynamic_cast<CInstrumentSimpleController*>(DiagController());
        if (!controller || !controller->GetFrame())
            return nullptr;
        auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame());
        return frame ? dynamic_cast<CDiagViewT410*>(frame->GetPaneWindow(0)) : nullptr;
    }
    // Right click in the middle of the tile; the menu's state of the reset entry, and the entry
    // chosen when `choose` is set.
    UINT ClickTile(CDiagViewT410& view, int index, bool choose) {
        // The tile's place is worked out again with LayoutTiles over the current client width, so
        // the click follows the window's size. The index must be that of an existing tile.
        CRect client;
        view.GetClientRect(&client);
        const RECT tile =
            CDiagViewBase::LayoutTiles(*view.GetData(), client.Width())[static_cast<std::size_t>(index)];
        // Keeps this value if no menu opens, which lets the caller tell "no menu" from "entry
        // enabled".
        UINT state = MENU_ITEM_NONE;
        // Stands in for the user at the popup menu: it notes the state of the reset entry first,
        // then returns the entry's command, or 0 to choose nothing.
        NPlatform::SetPopupMenuChooser([&state, choose](CMenu& menu, int, int) {
            state = menu.GetMenuState(CDiagViewBase::kResetCommand, MF_BYCOMMAND);
            return choose ? CDiagViewBase::kResetCommand : 0u;
        });
        // The middle of the tile is packed as x in the low word and y in the high one; a tile from
        // (15, 15) to (115, 65) is clicked at (65, 40).
        view.SendMessage(WM_RBUTTONUP, 0,
                         MAKELPARAM(static_cast<WORD>((tile.left + tile.right) / 2),
                                    static_cast<WORD>((tile.top + tile.bottom) / 2)));
        Settle();
        return state;
    }

    CMDIFrameWnd m_main;
    zMenu m_menu;
    bool m_serviceMode = false;
    CCommPhysicalLocal m_local;
    std::unique_ptr<CCommDataLink> m_link;
    NDiagTest::COwner m_owner;
    std::unique_ptr<CInstrument> m_poller;
    std::unique_ptr<CInstrumentSystemT300> m_unit;
};

TEST_F(DiagViewTest, UnitMenuOpensTheDiagnosticsWindowOverThePollersRecord) {
    ASSERT_NE(DiagController(), nullptr);
    EXPECT_EQ(DiagController()->GetFrame(), nullptr); // not open by default
    CDiagViewT410* view = OpenView();
    ASSERT_NE(view, nullptr);
    // The same object, not an equal one: the window shows what the poller is counting.
    EXPECT_EQ(view->GetData(), m_poller->GetDiagData());
    EXPECT_EQ(DiagController()->GetTitle(), CStr(FormatFromResource(2573) % m_config->GetDisplayName()));
    EXPECT_GT(CDiagViewT410::GetPreferredWidth(), 0);
    EXPECT_GT(CDiagViewT410::GetPreferredHeight(), 0);
}

// The same unit's event-log window (command offset 4): its view shows the unit's boxes 0, 1, 2
// and 4, and a note added there lands in the unit's log.
TEST_F(DiagViewTest, UnitMenuOpensTheEventLogWindowWithTheUnitsBoxes) {
    CInstrumentControllerBase* logController = nullptr;
    for (const auto& controller : m_unit->GetControllers())
        if (controller->GetCommandId() == 4004)
            logController = controller.get();
    ASSERT_NE(logController, nullptr);
    EXPECT_EQ(logController->GetFrame(), nullptr);
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, 4004);
    Settle();
    auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(logController->GetFrame());
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CInstLogView*>(frame->GetPaneWindow(0));
    ASSERT_NE(view, nullptr);
    // Boxes 3 and 5 must exist but be hidden, so each field is looked up and only its WS_VISIBLE
    // bit differs.
    for (int box = 0; box < 6; ++box)
        EXPECT_EQ((view->FindField(CInstLogView::kFirstBoxId + box)->GetControl()->GetStyle() & WS_VISIBLE) !=
                      0,
                  box != 3 && box != 5)
            << box;
    EXPECT_EQ(view->GetStateFileSpec().GetPath(), m_config->GetStateFileSpec().GetPath());
    // Added through the unit's log while the window is already open, so the view has to pick up
    // the change by itself.
    m_unit->GetLog()->AddMessageEntry(CDateTime(), CStr(u"Unit note"), 0);
    ASSERT_GT(view->GetList()->GetCount(), 0);
    const std::u16string top = static_cast<CListBox&>(*view->GetList()).GetText(0);
    // The note is the text after the last tab. Without a tab rfind gives npos, and npos + 1 wraps
    // to 0, so the whole line would be compared.
    EXPECT_EQ(top.substr(top.rfind(u'\t') + 1), u"Unit note");
}

TEST_F(DiagViewTest, ResetEntryOfServiceTilesNeedsServiceMode) {
    CDiagViewT410* view = OpenView();
    ASSERT_NE(view, nullptr);
    struct SCase {
        int tile;
        bool service;
        bool grayed;
    };
    // Tiles 0, 1 and 2 are grayed outside service mode, and tile 0 is clicked again with the mode
    // on to show that the gray goes. Tiles 3, 5 and 7 can be reset without it.
    const SCase cases[] = {{0, false, true},  {1, false, true},  {2, false, true}, {0, true, false},
                           {3, false, false}, {5, false, false}, {7, false, false}};
    for (const SCase& c : cases) {
        m_serviceMode = c.service;
        const UINT state = ClickTile(*view, c.tile, false);
        ASSERT_NE(state, MENU_ITEM_NONE) << c.tile;
        EXPECT_EQ((state & MF_GRAYED) != 0, c.grayed) << "tile " << c.tile << " service " << c.service;
        // The right click selects the tile even though nothing was chosen from the menu.
        EXPECT_EQ(view->GetData()->GetSelected(), c.tile);
    }
}

TEST_F(DiagViewTest, ChosenResetAsksAndResetsTheClickedTile) {
    CDiagViewT410* view = OpenView();
    ASSERT_NE(view, nullptr);
    auto record = m_poller->GetDiagData();
    // Counts one run first, so that the zero expected below can only come from the reset.
    record->CountLPAnalysisStarted();
    record->CountLPAnalysisCompleted();
    // The answer has to be waiting before the click, because the question is asked while ClickTile
    // runs.
    m_messages.answers = {0};
    ClickTile(*view, CDiagDataT410::kLPAnalyses, true);
    const auto& counts = dynamic_cast<CAnalysisCountDiag&>(*record->GetItem(CDiagDataT410::kLPAnalyses));
    EXPECT_EQ(counts.GetStarted(), 0);
    EXPECT_TRUE(m_messages.Has(CAnalysisCountDiag::kIdsAskReset));

    // A click between the tiles opens nothing.
    bool opened = false;
    NPlatform::SetPopupMenuChooser([&opened](CMenu&, int, int) {
        opened = true;
        return 0u;
    });
    // The point (5, 5) lies in the 15 pixel margin, before the first tile.
    view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(opened);
}

TEST_F(DiagViewTest, ViewWhoseRecordIsGoneIgnoresClicksAndReset) {
    auto record = std::make_shared<CDiagData>(CFileSpec(), CStr());
    record->AddDiag(new CSizedDiag(100, 50));
    auto* frame = new CLoneFrame(record);
    ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 300, 200)));
    ASSERT_NE(frame->view, nullptr);
    // The frame's reference and the local one are the last two, so the record dies here while the
    // window stays open.
    frame->data.reset();
    record.reset();
    EXPECT_EQ(frame->view->GetData(), nullptr);
    bool opened = false;
    NPlatform::SetPopupMenuChooser([&opened](CMenu&, int, int) {
        opened = true;
        return 0u;
    });
    // The point (50, 30) is inside the 100 x 50 tile at (15, 15), so only the lost record keeps
    // the menu shut. The command after it is sent directly, since no menu can deliver it.
    frame->view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(50, 30));
    frame->view->SendMessage(WM_COMMAND, CDiagViewBase::kResetCommand, 0);
    Settle();
    EXPECT_FALSE(opened);
    frame->DestroyWindow();
    Settle();
}

TEST_F(DiagViewTest, PictureOfTheTiles) {
    CDiagViewT410* view = OpenView();
    ASSERT_NE(view, nullptr);
    auto record = m_poller->GetDiagData();
    record->OnOutgasRate(0.016f);
    for (float t : {23.1f, 23.4f, 22.9f, 23.0f})
        record->SetItemReals(CDiagDataT410::kHgTemperature, {t});
    record->SetItemInts(CDiagDataT410::kHPCycles, {1523});
    record->CountLPAnalysisStarted();
    record->CountLPAnalysisCompleted();
    m_config->WriteUnitString(u"HgServiceResetTime", u"1660000000");
    record->GetItem(CDiagDataT410::kHgServiceDue)->Clear();
    // The window gets the size of the bitmap below, so the tiles are laid out to fill the
    // picture's width.
    view->MoveWindow(0, 0, 760, 260, TRUE);

    CClientDC screen(view);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made to match the window's context and not the memory one, which would give a picture
    // without colours.
    bitmap.CreateCompatibleBitmap(&screen, 760, 260);
    dc.SelectObject(&bitmap);
    // Draws straight into the memory context, so the picture does not depend on a paint message or
    // on the window being uncovered.
    view->Draw(&dc);
    // The background around the first tile, the white inside of a tile.
    EXPECT_EQ(dc.GetPixel(3, 3), CDiagViewT410::kBackground);
    // The first tile starts at (15, 15), so this point is 10 pixels inside it, while (3, 3) is
    // still in the margin.
    EXPECT_EQ(dc.GetPixel(25, 25), RGB(255, 255, 255));
    const std::filesystem::path path = std::filesystem::current_path() / "instrument_diag_view.png";
    // Clears the picture of an earlier run, so a file found afterwards comes from this one; a file
    // that does not exist is no error here.
    std::filesystem::remove(path);
    ASSERT_TRUE(bitmap.SavePng(path.string()));
}

} // namespace
