#pragma once
// The progress of one unit's start-up: the unit's boot and application texts and a status line.
// Cancelling it ends the unit's start-up through the hook its host hands in.
#include "forms/views/MMFormDialog.h"

#include <functional>

class CMMStaticField;

class CCommInstInitDialog : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1105;
    static constexpr UINT kIdsCaption = 1997;
    static constexpr int kBootText = 1016;
    static constexpr int kApplicationText = 1032;
    static constexpr int kStatusText = 1044;

    CCommInstInitDialog(std::function<void()> cancelStartup, const CStr& unitDescription);
    ~CCommInstInitDialog() override;

    void SetStatus(const CStr& text);
    void SetIdentTexts(const CStr& boot, const CStr& application);
    const CStr& GetStatus() const { return m_status; }
    // The host goes first; the dialog then only closes.
    void ForgetHost() { m_cancelStartup = nullptr; }

    void OnCancel() override;

private:
    std::function<void()> m_cancelStartup;
    CMMStaticField* m_boot;
    CMMStaticField* m_application;
    CMMStaticField* m_statusField;
    CStr m_status;
};
