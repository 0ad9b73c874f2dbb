#pragma once
// One kind of window of a started unit: it serves the window's command in the unit's block,
// opens the window or brings it to the top, and keeps where it was and whether it was open, so
// that the windows open at the last program end come back when the unit has started again.
#include "app/WindowPlacementRecord.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "instrument/windows/UnitWindowDesc.h"

#include <memory>
#include <vector>

class CInstConfigBase;
class CInstrumentSystemFrame;
struct zEvent;

// A port of a run and the file the run works on there (1 is the first port).
struct SRunPort {
    UINT port = 0;
    CFileSpec file;
};

class CInstrumentControllerBase {
public:
    static constexpr UINT kIdsUnavailable = 1994;
    static constexpr UINT kIdsRunPort = 5140;
    static constexpr UINT kIdsRunOnPorts = 5141;
    // Where a new window goes before its stored placement is applied.
    static constexpr int kDefaultX = 50;
    static constexpr int kDefaultY = 5;

    CInstrumentControllerBase(std::shared_ptr<CInstConfigBase> config, const SUnitWindowDesc& desc);
    virtual ~CInstrumentControllerBase();
    CInstrumentControllerBase(const CInstrumentControllerBase&) = delete;
    CInstrumentControllerBase& operator=(const CInstrumentControllerBase&) = delete;

    // Binds the command and reopens the window when it was open; the last step of every derived
    // constructor.
    void Register();
    virtual void CloseWindow();
    INT OnCommand(zEvent* event);
    INT OnMenuUpdate(zEvent* event);
    virtual void OnUnavailable(UINT commandId);
    virtual CInstrumentSystemFrame* CreateFrame() = 0;
    virtual void OnUpdate(UINT /*commandId*/) {}
    virtual void OnWindowCreated(bool /*restored*/) {}
    virtual int GetPreferredWidth() const = 0;
    virtual int GetPreferredHeight() const = 0;

    void ShowWindow();
    CStr GetTitle() const;
    // What the window runs on the unit now, as the operator knows it (the window, then each port
    // with its file); empty while it runs nothing.
    virtual CStr DescribeRun() const { return CStr(); }
    // The window's title followed by the ports and their files.
    CStr DescribeRunOnPorts(const std::vector<SRunPort>& ports) const;
    UINT GetCommandId() const { return m_commandId; }
    const SUnitWindowDesc& GetDesc() const { return m_desc; }
    CInstrumentSystemFrame* GetFrame() const { return m_frame; }
    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_config; }
    CWindowPlacementRecord& GetPlacement() { return m_placement; }

    // From the frame: the user closed it (it stays closed at the next start), or it is going
    // (also at the program end, when it keeps its open state).
    void OnFrameClosedByUser();
    void OnFrameDestroyed();
    void SetMinimised(bool minimised) { m_minimised = minimised; }

protected:
    void CreateWindowAndPlace();

private:
    std::shared_ptr<CInstConfigBase> m_config;
    const SUnitWindowDesc& m_desc;
    UINT m_commandId;
    CInstrumentSystemFrame* m_frame = nullptr;
    CWindowPlacementRecord m_placement;
    bool m_minimised = false;
    bool m_registered = false;
};
