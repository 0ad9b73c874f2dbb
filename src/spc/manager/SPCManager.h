#pragma once
// The entry point of statistical process control: owns the program's variable list, kept in the
// SPC file beside the program, and the maker of the samples' SPC records, and serves the SPC
// commands of the main menu. The porosimetry manager serves commands 8001 to 8004; the report
// commands come with their report kinds.
#include "core/storage/FileSpec.h"

#include <memory>
#include <vector>

class CBaseSPCVarList;
class CMakeSPCData;
class Hub;
class CWnd;
class zMenu;
struct zEvent;

class CSPCManager {
public:
    static constexpr const char16_t* kFileName = u"SPC_DATA.dat";

    // Writes the list into its file at once, so that the file exists from the first start on.
    CSPCManager(std::unique_ptr<CBaseSPCVarList> list, std::unique_ptr<CMakeSPCData> maker);
    // Ends the subscriptions and writes the list again.
    virtual ~CSPCManager();
    CSPCManager(const CSPCManager&) = delete;
    CSPCManager& operator=(const CSPCManager&) = delete;

    // The folder with "SPC_DATA.dat".
    virtual CFileSpec DefaultFileSpec(const CStr& folder) const;
    // Subscribes to the menu hub: the menu update and the manager's commands.
    virtual void Start(zMenu* menu);
    virtual INT OnCommand(zEvent* event);
    // The edit command is greyed while the user is restricted.
    virtual void UpdateMenu();

    const CFileSpec& GetFileSpec() const { return m_file; }
    CBaseSPCVarList* GetVariableList() const { return m_list.get(); }
    CMakeSPCData* GetMaker() const { return m_maker.get(); }
    // Writes the list into its file; a failure is told with its reason.
    bool SaveVariableList();

protected:
    virtual UINT GetEditCommand() const { return 1085; }
    virtual std::vector<UINT> GetCommands() const { return {1085, 1086, 1087}; }
    zMenu* GetMenu() const { return m_menu; }
    // Runs the list editor and, when confirmed, writes the list into its file.
    void EditVariables();

private:
    INT OnMenuUpdate(zEvent* event);
    INT OnMenuCommand(zEvent* event);

    CFileSpec m_file;
    std::unique_ptr<CBaseSPCVarList> m_list;
    std::unique_ptr<CMakeSPCData> m_maker;
    zMenu* m_menu = nullptr;
};

class CT3SPCManager : public CSPCManager {
public:
    static constexpr UINT kEditCommand = 8001;
    static constexpr UINT kRegressionCommand = 8002;
    static constexpr UINT kControlChartCommand = 8003;
    static constexpr UINT kHistoryCommand = 8004;

    // The list on the SPC file of the folder, through the hub (the program's file catalogue).
    CT3SPCManager(Hub* hub, const CStr& folder);

    // "SPC_DATAHG.dat" when the catalogue runs in product-family mode.
    static CFileSpec FileSpecFor(Hub* hub, const CStr& folder);
    CFileSpec DefaultFileSpec(const CStr& folder) const override;
    INT OnCommand(zEvent* event) override;
    // The report commands that have their reports are enabled.
    void UpdateMenu() override;

protected:
    UINT GetEditCommand() const override { return kEditCommand; }
    std::vector<UINT> GetCommands() const override {
        return {kEditCommand, kRegressionCommand, kControlChartCommand, kHistoryCommand};
    }

private:
    Hub* m_hub;
};

// A report of the kind (0: control chart, 1: regression) on the SPC file, holding its last saved definition,
// edited and run: deleted on Cancel, handed to the run on OK. False when nothing runs.
bool CreateSPCReport(int kind, const CFileSpec& spcFile, std::unique_ptr<CBaseSPCVarList> list,
                     CMakeSPCData* maker, CWnd* parent);

// The manager for the folder on the program's catalogue, started on the menu hub.
std::unique_ptr<CT3SPCManager> CreateT3SPCManager(const CStr& folder, zMenu* menu);
