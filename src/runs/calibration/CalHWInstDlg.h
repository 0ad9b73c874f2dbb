#pragma once
// The hardware calibration form of a unit: for each calibrated signal its live reading and raw
// count (from the manual channel's calibration-signal block), its calibration points as buttons
// and the date of its calibration. In service mode, on a unit that was free when the form opened,
// a point's button asks for the true value of the present signal (CCalSignalDlg) and sends it to
// the unit at once; Reset restores the factory calibration, Save writes the calibration file (and
// on request an exported copy) and closes, Close closes and, on request, puts back the
// calibration the unit had when the form opened. While the form is open the whole unit is busy,
// so its other operations are greyed.
#include "app/OptionKeyNotify.h"
#include "core/units/BaseUnitsNotify.h"
#include "core/units/FormattedNumeric.h"
#include "forms/views/MMFormView.h"
#include "instrument/cal/CalSystem.h"
#include "link/CommManual.h"

#include <array>
#include <memory>
#include <vector>

class CCalHWInstFrame;
class CInstConfigT410;
class CInstLog;
class CMMButtonField;
struct zEvent;

class CCalHWInstDlg : public CMMFormView,
                      public CManualSnk,
                      public COptionKeyNotify,
                      public CBaseUnitsNotify,
                      public CCalSystemNotify {
public:
    static constexpr UINT kTemplate = 30024;
    static constexpr int kResetButton = 1002;
    static constexpr int kSaveButton = 1020;
    static constexpr int kCloseButton = 1033;
    static constexpr int kFirstHeading = 350;
    // The names of channels 0 to 9; the temperature's is 353.
    static constexpr int kFirstRowLabel = 400;
    static constexpr int kFirstTemperatureExtra = 353;
    static constexpr int kLastTemperatureExtra = 358;
    static constexpr UINT kIdsExportQuestion = 2278;
    static constexpr UINT kIdsRevertQuestion = 2279;
    static constexpr UINT kIdsFirstChannelName = 30100;
    static constexpr UINT kIdsFirstPointEntered = 30189;
    static constexpr UINT kIdsSecondPointEntered = 30190;
    static constexpr UINT kIdsDefaultsRestored = 30192;
    static constexpr UINT kIdsSinglePointEntered = 30193;
    // Unit code of the megapascal in the pressure family.
    static constexpr short kMegapascal = 13;
    static constexpr std::size_t kSignalCount = 12;

    CCalHWInstDlg(CCalHWInstFrame* frame, std::shared_ptr<CInstConfigT410> config, CCommManual* manual,
                  CCalSystem* calSystem, std::shared_ptr<CInstLog> log);
    ~CCalHWInstDlg() override;

    // The string of a channel's name: by the active pressure unit and the unit's model code.
    static UINT ChannelLabelId(int channel, bool megapascal, int modelCode);
    // The texts of the column headings 350, 351 and 352.
    static std::array<UINT, 3> ColumnHeadingIds(bool megapascal, int modelCode);
    static bool IsMegapascal();
    UINT GetChannelLabelId(int channel) const;
    void SetColumnHeadings();
    // The value the point dialog edits: the point's present value (the unit's default when
    // useDefault) with the point's formatter. Kinds 0 and 2 are the first point, 1 the second.
    TFormattedNumeric<double> MakePointValue(int channel, int kind, bool useDefault) const;

    void RefreshCalibration();
    void OnCalibrationUpdated() override { RefreshCalibration(); }
    void OnManualStatusPart3(const BYTE* part) override;
    void OnOptionKey(int flag, int state) override;
    void OnUnitChanged(CUnitsType family, short code) override;
    void OnUnitsChanged() override;

    INT OnPoint0Button(zEvent* event);
    INT OnPoint1Button(zEvent* event);
    INT OnSinglePointButton(zEvent* event);
    void EnterCalibrationPoint(zEvent* event, int kind);
    INT OnResetDefaults(zEvent* event);
    INT OnSave(zEvent* event);
    INT OnClose(zEvent* event);
    // Writes the unit's calibration file; a file that could not be written is reported with its
    // error and answers false.
    virtual bool SaveCalibrationFile();

    bool IsChanged() const { return m_changed != 0; }
    bool IsExported() const { return m_exported != 0; }
    bool IsNotService() const { return m_notService != 0; }
    bool WasBusyAtOpen() const { return m_busyAtOpen != 0; }
    std::uint32_t GetRawCount(int signal) const { return m_rawCounts[static_cast<std::size_t>(signal)]; }
    // The channel of a point button; -1 for another control.
    int ChannelOfButton(int controlId) const;
    CStr GetControlText(int controlId);
    // Where Save offers to export: "<serial>-001.CAL" in the unit's hardware folder.
    CFileSpec GetExportProposal() const;

private:
    struct SChannelButton {
        CMMButtonField* button;
        WORD channel;
    };

    void CreateButtons();
    CMMButtonField* AddButton(int controlId, INT (CCalHWInstDlg::*handler)(zEvent*));
    void HideModelRows();
    // Points may be entered, reset and saved only in service mode on a unit that was free when
    // the form opened.
    bool CanEdit() const;
    void EnableEditing();
    void SetControlText(int controlId, const CStr& text);
    void ShowSignals();
    void ShowInUserUnits();
    void AddLogEntry(const CStr& text);
    void CloseFrame();

    std::array<float, kSignalCount> m_readings{};
    std::array<std::uint32_t, kSignalCount> m_rawCounts{};
    BYTE m_busyAtOpen = 0;
    std::shared_ptr<CInstConfigT410> m_config;
    std::shared_ptr<CInstLog> m_log;
    CCalHWInstFrame* m_frame;
    WORD m_notService = 1;
    WORD m_changed = 0;
    WORD m_exported = 1;
    CMMButtonField* m_reset = nullptr;
    CMMButtonField* m_save = nullptr;
    CMMButtonField* m_close = nullptr;
    std::vector<SChannelButton> m_channelButtons;
};
