// A unit's windows: the controllers that open and place them, the three-pane unit frame and the
// status panel.

#include "instrument/windows/InstrumentControllerBase.h"

#include "app/ProgramFile.h"
#include "app/zMenu.h"
#include "core/runtime/UserMessage.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "instrument/InstConfigBase.h"
#include "instrument/UnitMenuHost.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/WinConst.h"

#include <boost/format.hpp>

// m_config is declared before m_commandId, so the id can be computed from it after the move. With
// a command base of 3000 and an offset of 4 the id is 3004; without a configuration the base
// counts as 0. The descriptor is held by reference and must outlive the controller.
CInstrumentControllerBase::CInstrumentControllerBase(std::shared_ptr<CInstConfigBase> config,
                                                     const SUnitWindowDesc& desc)
    : m_config(std::move(config)), m_desc(desc),
      m_commandId(static_cast<UINT>(m_config ? m_config->GetCommandBase() : 0) + desc.commandOffset) {
    // Each unit keeps its windows' placements in its own section.
    const CStr section = m_config ? m_config->GetSectionName() : CStr(u"Unit 1");
    m_placement.Init(GetProgramIniSpec(), section, CStr(desc.placementKey), desc.openByDefault);
}

// Only a controller that Register really subscribed is unsubscribed, because the menu host may
// have been absent then.
CInstrumentControllerBase::~CInstrumentControllerBase() {
    if (zMenu* menu = CUnitMenuHost::GetMenuHost(); menu && m_registered) {
        menu->Unsubscribe(this, MENU_EVENT_COMMAND);
        menu->Unsubscribe(this, MENU_EVENT_UPDATE);
    }
    if (m_frame) {
        // The program ends or the unit went: the window reopens at the next start.
        m_placement.Detach(true);
        // The frame's destroy hook calls back into OnFrameDestroyed, so the pointer is copied and
        // the member cleared before the window goes.
        CInstrumentSystemFrame* frame = m_frame;
        m_frame = nullptr;
        frame->DestroyWindow();
    }
}

// Reopening calls the pure virtual CreateFrame and preferred sizes, which need the derived object
// with its members filled. That is why this cannot run in the base constructor.
void CInstrumentControllerBase::Register() {
    if (zMenu* menu = CUnitMenuHost::GetMenuHost()) {
        menu->Subscribe(this, &CInstrumentControllerBase::OnCommand, m_commandId, 0);
        menu->SubscribeMenuUpdate(this, &CInstrumentControllerBase::OnMenuUpdate);
        m_registered = true;
    }
    if (m_placement.IsOpen()) {
        CreateWindowAndPlace();
        if (m_frame)
            OnWindowCreated(true);
    }
}

INT CInstrumentControllerBase::OnMenuUpdate(zEvent* /*event*/) {
    OnUpdate(m_commandId);
    return 0;
}

// OnUpdate runs first so that the greyed state tested below is the present one and not that of the
// last menu display.
INT CInstrumentControllerBase::OnCommand(zEvent* /*event*/) {
    OnUpdate(m_commandId);
    zMenu* menu = CUnitMenuHost::GetMenuHost();
    const UINT state = menu ? menu->GetMenuState(m_commandId, MF_BYCOMMAND) : 0;
    // The no-item value is ruled out before the bit is tested, so a command missing from the menu
    // does not count as greyed and still opens the window. Without a menu host the state is 0,
    // with the same result.
    if (state != MENU_ITEM_NONE && (state & MF_GRAYED) != 0) {
        OnUnavailable(m_commandId);
        return 1;
    }
    ShowWindow();
    return 1;
}

void CInstrumentControllerBase::OnUnavailable(UINT /*commandId*/) {
    PostUserMessageId(kIdsUnavailable);
}

void CInstrumentControllerBase::ShowWindow() {
    if (!m_frame) {
        CreateWindowAndPlace();
        if (!m_frame)
            return;
        OnWindowCreated(false);
    }
    if (m_frame->IsIconic())
        m_frame->ShowWindow(SW_RESTORE);
    else if (!m_frame->IsWindowVisible())
        m_frame->ShowWindow(SW_SHOW);
    m_frame->ActivateFrame();
}

// Closing from the program's side records the window as still open, unlike a close by the user,
// which goes through OnFrameClosedByUser.
void CInstrumentControllerBase::CloseWindow() {
    if (!m_frame)
        return;
    CInstrumentSystemFrame* frame = m_frame;
    m_frame = nullptr;
    m_placement.Detach(true);
    frame->DestroyWindow();
}

void CInstrumentControllerBase::CreateWindowAndPlace() {
    CInstrumentSystemFrame* frame = CreateFrame();
    if (!frame)
        return;
    // Set before CreateChild so that hooks running during creation already find the frame here,
    // and so that OnFrameDestroyed can clear it.
    m_frame = frame;
    // An earlier window may have been closed while minimised; the new one must not inherit its
    // short title.
    m_minimised = false;
    // Without a stored place the unit's windows cascade, each title bar left in sight.
    const POINT origin = m_placement.IsValid() ? POINT{kDefaultX, kDefaultY}
                                               : CMDIChildWnd::CascadeOrigin(POINT{kDefaultX, kDefaultY});
    const CRect rect(origin.x, origin.y, origin.x + GetPreferredWidth(), origin.y + GetPreferredHeight());
    if (!frame->CreateChild(rect)) {
        // A frame whose window came up and then failed destroys itself; one that never got a
        // window is still ours.
        if (!frame->GetSafeHwnd() && m_frame == frame)
            delete frame;
        // Register and ShowWindow recognise a failed creation by this null pointer.
        m_frame = nullptr;
        return;
    }
    frame->SetWindowText(GetTitle().Value());
    // The client area gets the preferred size: the frame's border comes on top.
    CRect window;
    CRect client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    // If the window is 400 wide with a client area of 384 and 400 is preferred, the new width is
    // 400 + 400 - 384 = 416.
    const int width = GetPreferredWidth() + window.Width() - client.Width();
    const int height = GetPreferredHeight() + window.Height() - client.Height();
    // The default size is set before Restore, so a stored placement has the last word.
    frame->MoveWindow(origin.x, origin.y, width, height, FALSE);
    m_placement.Restore(frame, true);
}

// The resource text decides what is filled in: one containing %d gets the unit number, any other
// the display name. With the error bits off, a text without a placeholder is shown as it stands
// instead of throwing.
CStr CInstrumentControllerBase::GetTitle() const {
    const bool alternate = m_frame && m_minimised && m_desc.altTitleId != 0;
    const UINT id = alternate ? m_desc.altTitleId : m_desc.titleId;
    const CStr pattern(id);
    auto format = FormatFromString(pattern);
    format.exceptions(boost::io::no_error_bits);
    if (pattern.Value().find(u"%d") != std::u16string::npos)
        return CStr(format % (m_config ? m_config->GetUnitNumber() : 0));
    return CStr(format % (m_config ? m_config->GetDisplayName() : CStr()));
}

CStr CInstrumentControllerBase::DescribeRunOnPorts(const std::vector<SRunPort>& ports) const {
    std::u16string list;
    for (const SRunPort& port : ports) {
        if (!list.empty())
            list += u", ";
        list += CStr(FormatFromResource(kIdsRunPort) % port.port % port.file.GetFileName()).Value();
    }
    if (list.empty())
        return GetTitle();
    return CStr(FormatFromResource(kIdsRunOnPorts) % GetTitle() % CStr(list));
}

void CInstrumentControllerBase::OnFrameClosedByUser() {
    m_placement.Detach(false);
}

// The test keeps a close already recorded by OnFrameClosedByUser from being recorded again as
// open.
void CInstrumentControllerBase::OnFrameDestroyed() {
    if (m_placement.GetWindow())
        m_placement.Detach(true);
    m_frame = nullptr;
}
