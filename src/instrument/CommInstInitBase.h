#pragma once
// The host of a unit's start-up handshake (the unit start-up object): it shows the handshake's
// progress in a modeless dialog and hears how the handshake ends.
#include "core/text/Str.h"
#include "instrument/InstrumentComBase.h"
#include "platform/runtime/WinTypes.h"

class CCommInstInitDialog;

class CCommInstInitBase : public CInstrumentComBase {
public:
    static constexpr UINT kIdsFirmwareQuestion = 2361;
    static constexpr UINT kIdsConnecting = 2370;
    static constexpr DWORD kGiveUpFailures = 12;

    CCommInstInitBase();
    // Closes the progress dialog.
    ~CCommInstInitBase() override;

    virtual void GetUnitDescription(CStr& out) const = 0;
    virtual void OnStartupDone(bool success) = 0;
    virtual void Fail() = 0;
    // The operator gave the start-up up in the progress dialog.
    virtual void Cancel() { Fail(); }
    // False below 12 failures; from 12 on the unit is given up and the answer is true.
    virtual bool OnPollFailure(DWORD failures);
    virtual void ShowUnitMessage(UINT stringId) = 0;
    // The initialisation exchange after the handshake is done: the live-state poller starts.
    virtual void StartInstrument() {}
    virtual UINT GetFirmwareQuestion(const CStr& /*unitVersion*/, const CStr& /*imageVersion*/) const {
        return kIdsFirmwareQuestion;
    }

    // Opens and shows the dialog modeless over the main window with the status line 2370.
    void ShowProgressDialog();
    void CloseProgressDialog();
    // The status line, when the dialog is open; the last one set is kept either way.
    void SetProgressText(UINT stringId);
    UINT GetProgressTextId() const { return m_progressText; }
    // The boot and application texts of the unit.
    void SetIdentTexts(const CStr& boot, const CStr& application);
    CCommInstInitDialog* GetProgressDialog() const { return m_dialog; }

private:
    CCommInstInitDialog* m_dialog = nullptr;
    UINT m_progressText = 0;
};
