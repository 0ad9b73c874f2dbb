// The schematic in its window: manual control switches it on, the mouse and the keys select and
// operate widgets, Tab leaves it for the next view, pop-up menus offer each widget's commands,
// and each layout renders to a picture.
#include "../ManualTestSupport.h"

#include "forms/fields/MMTextEditField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMFormView.h"
#include "instrument/manual/MCCtrlValveT3.h"
#include "instrument/manual/SchematicLayouts.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Menu.h"
#include "platform/window/ResourceCursor.h"
#include "res/forms.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NManualTest;
using namespace NManualStatus;

namespace {

// Runs the view in a real window from the rig and feeds it simulated mouse and key input. A
// chooser installed for the fixture's lifetime answers pop-up menus, so no test waits for a user;
// it returns the item held in choice, where 0 picks nothing.
class SchematicView : public testing::Test {
protected:
    SchematicView() {
        m_previousChooser = NPlatform::SetPopupMenuChooser([this](CMenu& menu, int, int) -> UINT {
            ++menusShown;
            // The grayed state is read while the menu is open. A menu without item 3540 leaves
            // openGrayed as it was.
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                if (menu.GetMenuItemID(i) == 3540)
                    openGrayed = (menu.GetMenuState(3540, MF_BYCOMMAND) & MF_GRAYED) != 0;
            return choice;
        });
    }
    // The chooser captures this fixture, so it must be taken out before the fixture goes.
    ~SchematicView() override { NPlatform::SetPopupMenuChooser(m_previousChooser); }

    CManualControlViewT300* Open(bool manualControl, std::function<void(CTestFrame&)> more = {}) {
        // Kept as a member so that a test can switch manual control on the same object the view
        // was opened with. Model 5 gives layout D.
        config = Config(5, manualControl);
        CManualControlViewT300* view = rig.Open(&link.channel, config, std::move(more));
        // Widgets learn their sizes from their strips when first painted.
        view->UpdateWindow();
        CWindowRig::Pump();
        return view;
    }
    // Returns -1 for a widget the view does not hold, the same value GetCurrent gives when nothing
    // is selected.
    int IndexOf(CManualControlViewT300& view, const CMCControl* widget) {
        for (int i = 0; i < view.GetWidgetCount(); ++i)
            if (view.GetWidget(i) == widget)
                return i;
        return -1;
    }
    // Needs a widget that has been painted, as before that its size, and so its rectangle, may
    // still be empty.
    CPoint Centre(const CMCControl* widget) {
        const CRect rect = widget->GetRect();
        return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // This and LastUsable work out the expected selection from the view itself, so the tests do
    // not depend on where a layout puts its usable widgets.
    int FirstUsable(CManualControlViewT300& view) {
        for (int i = 0; i < view.GetWidgetCount(); ++i)
            if (view.GetWidget(i)->IsUsable())
                return i;
        return -1;
    }
    int LastUsable(CManualControlViewT300& view) {
        for (int i = view.GetWidgetCount() - 1; i >= 0; --i)
            if (view.GetWidget(i)->IsUsable())
                return i;
        return -1;
    }

    // Members are destroyed in reverse order, so the rig with its windows goes before the config
    // and the link the view was given. Keep the rig declared after both.
    SManualLink link;
    std::shared_ptr<CInstConfigT410> config;
    CWindowRig rig;
    int menusShown = 0;
    bool openGrayed = false;
    UINT choice = 0;

private:
    NPlatform::TPopupMenuChooser m_previousChooser;
};

TEST_F(SchematicView, ManualControlOnSelectsTheFirstUsableWidgetAndTakesTheFocus) {
    CManualControlViewT300* view = Open(false);
    EXPECT_FALSE(view->IsActive());
    EXPECT_FALSE(view->IsOperable());
    EXPECT_EQ(view->GetCurrent(), -1);
    config->SetManualControl(true);
    // The selection and the focus are checked only after the queued messages have been handled.
    CWindowRig::Pump();
    EXPECT_TRUE(view->IsActive());
    EXPECT_TRUE(view->IsOperable());
    EXPECT_EQ(view->GetCurrent(), FirstUsable(*view));
    EXPECT_TRUE(view->GetWidget(view->GetCurrent())->IsFocused());
    EXPECT_EQ(CWnd::GetFocus(), view);
    EXPECT_EQ(view->GetWidget(0)->IsOperable(), true);
    // There is no pump after this one: the view and its widgets must stop being operable before
    // the call returns.
    config->SetManualControl(false);
    EXPECT_FALSE(view->IsOperable());
    EXPECT_FALSE(view->GetWidget(FirstUsable(*view))->IsOperable());
}

TEST_F(SchematicView, ClicksSelectWidgetsButEmptySpaceChangesNothing) {
    CManualControlViewT300* view = Open(false);
    CMCControl* valve = view->FindWidget('V', 1);
    // With a size of zero the clicks on the valve's centre below would hit nothing, and the checks
    // that no command was sent would pass for the wrong reason.
    ASSERT_GT(valve->GetSize().cx, 0);
    NPlatform::SimulateClickAt(view, CPoint(2, 2));
    EXPECT_EQ(view->GetCurrent(), -1);
    EXPECT_FALSE(view->HasFocusFlag());

    // A right click selects even when the view is not operable; no menu opens then.
    NPlatform::SimulateRightClickAt(view, Centre(valve));
    CWindowRig::Pump();
    EXPECT_EQ(view->GetCurrent(), IndexOf(*view, valve));
    EXPECT_EQ(menusShown, 0);
    // The valve is already selected here, so it is the view not being operable that keeps the
    // double click from sending a command.
    NPlatform::SimulateDoubleClickAt(view, Centre(valve));
    CWindowRig::Pump();
    EXPECT_TRUE(link.Commands().empty());
}

TEST_F(SchematicView, DoubleClickAndSpaceOperateTheWidget) {
    CManualControlViewT300* view = Open(true);
    CMCControl* valve = view->FindWidget('V', 2);
    NPlatform::SimulateDoubleClickAt(view, Centre(valve));
    CWindowRig::Pump();
    EXPECT_EQ(view->GetCurrent(), IndexOf(*view, valve));
    // Space acts on the state the unit last reported. Without this record the valve would still
    // count as closed, and the key would send a second open command instead of the close.
    link.Deliver(SRecord().Valve(2, 1).bytes);
    NPlatform::SimulateKey(VK_SPACE);
    // P is pressed twice, plain and with a modifier, but the list below holds a single pulse
    // command, so just one of the two forms may operate the valve.
    NPlatform::SimulateKey('P');
    NPlatform::SimulateKey('P', false, true);
    // The window layer keeps the modifiers of the last key; leave them up for the next test.
    NPlatform::SimulateKey(VK_UP);
    CWindowRig::Pump();
    EXPECT_EQ(link.Commands(), (std::vector<Bytes>{Script(NManualCommands::OpenValve(2)),
                                                   Script(NManualCommands::CloseValve(2)),
                                                   Script(NManualCommands::PulseIsolationValve(2))}));
}

TEST_F(SchematicView, MenuOffersTheWidgetsCommandsWhileOperable) {
    CManualControlViewT300* view = Open(true);
    CMCControl* valve = view->FindWidget('V', 3);
    // 3540 is the menu item that opens the valve; the chooser returns it as though the user had
    // picked it.
    choice = 3540;
    NPlatform::SimulateRightClickAt(view, Centre(valve));
    CWindowRig::Pump();
    EXPECT_EQ(menusShown, 1);
    EXPECT_FALSE(openGrayed);
    EXPECT_EQ(link.Commands(), (std::vector<Bytes>{Script(NManualCommands::OpenValve(3))}));

    // Shift+F9 opens it for the current widget; a grayed item sends nothing.
    link.Deliver(SRecord().Valve(3, 1).bytes);
    // The choice is still 3540, so the chooser picks the open item again although it is now
    // grayed. The command count staying at 1 shows that the view drops such a pick.
    NPlatform::SimulateKey(0x78, true);
    CWindowRig::Pump();
    EXPECT_EQ(menusShown, 2);
    EXPECT_TRUE(openGrayed);
    EXPECT_EQ(link.Commands().size(), 1u);
}

TEST_F(SchematicView, ArrowsWrapAndTabLeavesTheViewAtItsLastWidget) {
    CStr first(u"a"), second(u"b");
    CMMFormView* form = nullptr;
    // The callback adds a second view with two text fields to the frame, so that Tab has somewhere
    // to go when it leaves the schematic.
    CManualControlViewT300* view = Open(true, [&](CTestFrame& f) {
        form = new CMMFormView(&f, IDD_TEST_FORM_VIEW, CRect(0, 300, 300, 360), true);
        form->AddField(new CMMTextEditField(IDC_TEST_VIEW_FIRST, &first));
        form->AddField(new CMMTextEditField(IDC_TEST_VIEW_SECOND, &second));
        form->EnsureTabStopFields();
        form->AttachFields();
        f.AddView(form);
    });
    ASSERT_NE(form, nullptr);
    const int firstUsable = FirstUsable(*view);
    const int lastUsable = LastUsable(*view);
    ASSERT_EQ(view->GetCurrent(), firstUsable);
    // Activating the frame focused the form; the user clicks back into the schematic.
    NPlatform::SimulateClickAt(view, Centre(view->GetWidget(firstUsable)));
    CWindowRig::Pump();
    ASSERT_EQ(CWnd::GetFocus(), view);

    // Up from the first usable widget wraps to the last, and Down from there wraps back to the
    // first.
    NPlatform::SimulateKey(VK_UP);
    EXPECT_EQ(view->GetCurrent(), lastUsable);
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(view->GetCurrent(), firstUsable);
    NPlatform::SimulateKey(VK_RIGHT);
    const int second_ = view->GetCurrent();
    // The next index need not be one higher, as the keys pass over widgets that are not usable.
    EXPECT_GT(second_, firstUsable);
    NPlatform::SimulateKey(VK_LEFT);
    EXPECT_EQ(view->GetCurrent(), firstUsable);

    // Goes straight to the last widget, the one from which Tab leaves the view. Leaving clears the
    // selection and puts the focus in the form's first field.
    view->ActivateWidget(lastUsable);
    NPlatform::SimulateKey(VK_TAB);
    CWindowRig::Pump();
    EXPECT_EQ(view->GetCurrent(), -1);
    EXPECT_EQ(CWnd::GetFocus(), form->GetDlgItem(IDC_TEST_VIEW_FIRST));
}

TEST_F(SchematicView, CursorShowsOverOperableWidgetsOnly) {
    CManualControlViewT300* view = Open(false);
    CMCControl* valve = view->FindWidget('V', 1);
    // The handler is called directly with the same point both times, so only the switch of manual
    // control in between can change the cursor from none to 1046.
    view->OnMouseMove(0, Centre(valve));
    EXPECT_EQ(NPlatform::GetWindowCursorId(view), 0u);
    config->SetManualControl(true);
    view->OnMouseMove(0, Centre(valve));
    EXPECT_EQ(NPlatform::GetWindowCursorId(view), 1046u);
}

// Each layout with some valves open, the servo raising, the pump running and the warning on,
// written next to the test program to be looked at.
TEST_F(SchematicView, EachLayoutRendersToAPicture) {
    // One model stands for each layout: 0 for A, 1 for B, 4 for C and 5 for D. The warning word is
    // set for all four, but only models from 4 up show it, so pictures A and B come out without
    // it.
    for (auto [model, name] : {std::pair{0, "A"}, {1, "B"}, {4, "C"}, {5, "D"}}) {
        // This view has no parent and is not opened in the rig; its widgets are drawn straight
        // into a bitmap. It is destroyed at the end of each pass, before the next model's view
        // attaches to the same channel.
        CManualControlViewT300 view(nullptr, &link.channel, Config(model, true), CRect(0, 0, 700, 300));
        SRecord record;
        record.Valve(1, 1).Valve(3, 1).Valve(7, 1).Int(kLPServoOn, 1).Int(kLPServoRaising, 1);
        // 95,000 is above the gauge's limit of 90,000, so this reading stays blank in the pictures
        // unless service mode is on.
        record.Float(kLPServoTarget, 14.7f).Float(kLPPressure, 14.2f).Float(kVacuumGauge, 95000.0f);
        record.Int(kHPPumpRunning, 1).Int(kHPPumpDirection, 1).Int(kHPPumpTargetMode, 1);
        record.Float(kHPPumpTarget, 30000.0f).Float(kHPPressure, 12345.6f).Float(kMercuryTemperature, 22.4f);
        record.Int(kWarning, 1).Port(1, 1).Port(2, 2).Int(kIndicatorP, 1).Int(kHPAtLowerLimit, 1);
        link.Deliver(record.bytes);
        view.ActivateWidget(IndexOf(view, view.FindWidget('V', 3)));

        // The pump's text box hangs below the last row.
        const CSize size(NSchematicLayouts::kColumns * 8, 36 * 8 + 24);
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, size.cx, size.cy));
        // The bitmap must be selected before drawing, because a new memory context holds only a 1
        // x 1 bitmap.
        memory.SelectObject(&bitmap);
        memory.SelectObject(GetDialogFont());
        view.DrawWidgets(&memory);
        const auto path =
            std::filesystem::current_path() / (std::string("schematic_layout_") + name + ".png");
        // Removes the picture of an earlier run, so the size check below can only pass on a file
        // written now.
        std::filesystem::remove(path);
        ASSERT_TRUE(bitmap.SavePng(path.string()));
        EXPECT_GT(std::filesystem::file_size(path), 0u);
        // The open valve is filled green, the closed one is not.
        const CMCControl* open = view.FindWidget('V', 1);
        const CMCControl* closed = view.FindWidget('V', 2);
        // The sample point is 8 pixels in from the symbol's top left corner, and the colour is the
        // green of an open valve. Valve 2 is not set in the record, so the same point there must
        // differ.
        EXPECT_EQ(bitmap.GetPixel(open->GetPosition().x + 8, open->GetPosition().y + 8), RGB(0, 192, 0))
            << name;
        EXPECT_NE(bitmap.GetPixel(closed->GetPosition().x + 8, closed->GetPosition().y + 8), RGB(0, 192, 0))
            << name;
    }
}

} // namespace
