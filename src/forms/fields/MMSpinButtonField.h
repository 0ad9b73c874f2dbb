#pragma once
// A spin button with a numeric edit beside it (its buddy), bound to one value inside a range. The
// arrows and the typed text both change the buddy; half a second after its text last changed the
// value is committed, pulled into the range, stored and shown again. So a user may type "25"
// without fighting the field: it becomes the maximum once the typing rests.
#include "core/runtime/TimeOneShot.h"
#include "forms/fields/FieldSubclass.h"
#include "forms/fields/MMField.h"
#include "forms/fields/MMNumericEditField.h"
#include "platform/controls/SpinButtonCtrl.h"

#include <memory>

template <class T> class CMMSpinButtonField;

template <>
class CMMSpinButtonField<unsigned short> : public CSpinButtonCtrl, public CMMField, public CTimeOneShotEvH {
public:
    // How long the buddy's text rests before it is committed.
    static constexpr DWORD kCommitDelayMs = 500;

    // The buddy edit: a number without unit over the field's value. A number outside the range is
    // no error while typing (the commit pulls it in), so that every change restarts the timer.
    class CFixedNumericEditField : public CMMNumericEditField<unsigned short> {
    public:
        CFixedNumericEditField(int controlId, unsigned short* value, CMMSpinButtonField* spin);

        int Validate() override;
        // Leaving the buddy commits through the spin, so that the stored value is in range.
        int CommitChange() override;
        // The buddy's own commit, without the spin's clamp.
        int CommitText() { return CMMNumericEditField<unsigned short>::CommitChange(); }

    private:
        CMMSpinButtonField* m_spin;
    };

    // buddyId 0 makes a spin without a buddy. value must outlive the field. Range 1 to 10.
    CMMSpinButtonField(int spinId, int buddyId, unsigned short* value);
    ~CMMSpinButtonField() override;

    // Applies to the control and the buddy at once when they exist, else when they attach.
    void SetRange(unsigned short minimum, unsigned short maximum);
    unsigned short GetMinimum() const { return m_minimum; }
    unsigned short GetMaximum() const { return m_maximum; }
    unsigned short GetValue() const { return m_value ? *m_value : 0; }
    CFixedNumericEditField* GetBuddy() const { return m_buddy.get(); }
    bool IsCommitPending() const { return m_timer.IsArmed(); }
    // Drops a commit that is still waiting (a cancelled form).
    void CancelPendingCommit() { m_timer.Stop(); }

    // A text change of the buddy: (re)starts the commit timer.
    INT OnBuddyChanged(zEvent* event);
    // Pulls the buddy's number into the range, stores it, raises kind 4 and shows it again.
    void CommitFromBuddy();
    void OnTimeOut() override;

    using CMMField::SetFocus;
    HG_MM_FIELD_WINDOW_OVERRIDES;
    void Hide() override;
    // A commit while the timer runs (the form's OK, a lost focus) does not lose the typed number.
    int CommitChange() override;
    void Refresh() override;
    void ReleaseControls() override;

private:
    unsigned short Clamp(unsigned short value) const;

    unsigned short* m_value;
    unsigned short m_minimum = 1;
    unsigned short m_maximum = 10;
    unsigned short m_last = 1;
    CTimeOneShot m_timer;
    std::unique_ptr<CFixedNumericEditField> m_buddy;
    CFieldSubclass m_subclass;
    bool m_committing = false;
};
