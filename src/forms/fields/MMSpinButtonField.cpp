/*
 * Keeps a spin control, its buddy edit and one stored value in step. A text change in the buddy
 * reaches OnBuddyChanged, which starts the timer; the time-out, the buddy's CommitChange or the
 * field's own then leads to CommitFromBuddy, which parses, clamps, stores and shows the number.
 * While m_committing is set, changes in the buddy count as the field's own and start no timer.
 * m_last holds the number last committed or loaded, so that a commit can tell whether anything
 * changed.
 */
#include "forms/fields/MMSpinButtonField.h"

#include "forms/views/MMBaseView.h"

namespace {

// A whole number without unit, as the user types it.
const SNumberFormat kWholeNumber{0, 0, NUMBER_FIXED};

// Marks a stretch in which the field changes the buddy itself.
class CCommitGuard {
public:
    // The former value is restored, not false, so that an inner guard leaves the flag set for the
    // outer one.
    explicit CCommitGuard(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~CCommitGuard() { m_flag = m_previous; }
    CCommitGuard(const CCommitGuard&) = delete;
    CCommitGuard& operator=(const CCommitGuard&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

using CSpinField = CMMSpinButtonField<unsigned short>;

CSpinField::CFixedNumericEditField::CFixedNumericEditField(int controlId, unsigned short* value,
                                                           CMMSpinButtonField* spin)
    : CMMNumericEditField<unsigned short>(controlId, value, kWholeNumber, kWholeNumber), m_spin(spin) {}

int CSpinField::CFixedNumericEditField::Validate() {
    const int code = CMMNumericEditField<unsigned short>::Validate();
    return code == FIELD_ERROR_NUMBER ? FIELD_ERROR_NONE : code;
}

int CSpinField::CFixedNumericEditField::CommitChange() {
    if (!m_spin)
        return CommitText();
    // CommitFromBuddy uses CommitText on the buddy; calling this method from there would recurse
    // without end.
    m_spin->CommitFromBuddy();
    return 1;
}

CSpinField::CMMSpinButtonField(int spinId, int buddyId, unsigned short* value)
    : CMMField(spinId), m_value(value), m_last(m_minimum) {
    m_timer.SetEventHandler(this);
    if (buddyId == 0)
        return;
    m_buddy = std::make_unique<CFixedNumericEditField>(buddyId, value, this);
    m_buddy->SetLimits(m_minimum, m_maximum);
    const auto id = static_cast<DWORD>(buddyId);
    m_buddy->Subscribe(this, &CMMSpinButtonField::OnBuddyChanged, FIELD_EVENT_VALID_CHANGE, id, id);
}

CSpinField::~CMMSpinButtonField() {
    // The timer and the buddy's events are cut off first, so that neither calls into a field that
    // is being destroyed.
    m_timer.Stop();
    m_timer.SetEventHandler(nullptr);
    if (m_buddy)
        m_buddy->Unsubscribe(this, FIELD_EVENT_VALID_CHANGE);
}

void CSpinField::SetRange(unsigned short minimum, unsigned short maximum) {
    // Ignoring a reversed range keeps the order that Clamp relies on. The stored value is not
    // touched here; the next commit pulls it in.
    if (minimum > maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    if (m_buddy) {
        CCommitGuard guard(m_committing);
        m_buddy->SetLimits(minimum, maximum);
    }
    if (GetSafeHwnd())
        SetRange32(minimum, maximum);
}

unsigned short CSpinField::Clamp(unsigned short value) const {
    if (value > m_maximum)
        return m_maximum;
    if (value < m_minimum)
        return m_minimum;
    return value;
}

INT CSpinField::OnBuddyChanged(zEvent* /*event*/) {
    if (!m_committing)
        m_timer.Start(kCommitDelayMs);
    return 0;
}

void CSpinField::OnTimeOut() {
    CommitFromBuddy();
}

void CSpinField::CommitFromBuddy() {
    m_timer.Stop();
    if (!m_value)
        return;
    CCommitGuard guard(m_committing);
    // Text that does not parse leaves the stored value in place. A number out of range is taken
    // and clamped, so 0 in a range of 1 to 10 becomes 1.
    unsigned short value = *m_value;
    if (m_buddy) {
        unsigned short typed = 0;
        const int code = m_buddy->ParseValue(typed);
        if (code == FIELD_ERROR_NONE || code == FIELD_ERROR_NUMBER)
            value = typed;
        m_buddy->CommitText();
    }
    value = Clamp(value);
    // CommitText can already have written the typed number to *m_value, so comparing with that
    // alone could miss a change: with 3 stored and 7 typed both may be 7 by now, but m_last is
    // still 3.
    const bool changed = *m_value != value || m_last != value;
    *m_value = value;
    m_last = value;
    if (GetSafeHwnd())
        SetPos32(value);
    if (changed)
        NotifyOwnerModified();
    Fire(static_cast<CMMField*>(this), FIELD_EVENT_COMMITTED, static_cast<DWORD>(m_controlId));
    if (m_buddy) {
        m_buddy->Refresh();
        m_buddy->SetDirty(false);
    }
}

bool CSpinField::Attach(CMMBaseView* view) {
    if (GetSafeHwnd())
        return true;
    if (!m_subclass.Subclass(*this, *this, view))
        return false;
    CCommitGuard guard(m_committing);
    if (m_buddy && m_buddy->Attach(view)) {
        SetBuddy(m_buddy.get());
        m_buddy->SetLimits(m_minimum, m_maximum);
    }
    // The range goes in before the position, because the control pulls a position into its current
    // range.
    SetRange32(m_minimum, m_maximum);
    m_last = m_value ? *m_value : m_minimum;
    // A stored value out of range puts the arrows at the minimum; *m_value keeps it until a
    // commit.
    if (m_last < m_minimum || m_last > m_maximum)
        m_last = m_minimum;
    SetPos32(m_last);
    if (m_buddy)
        m_buddy->Refresh();
    ReapplyStates();
    return true;
}

CWnd* CSpinField::GetControl() {
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CSpinField::GetWnd() {
    return this;
}

std::vector<CWnd*> CSpinField::GetWindows() {
    std::vector<CWnd*> windows;
    if (GetSafeHwnd())
        windows.push_back(this);
    if (m_buddy && m_buddy->GetSafeHwnd())
        windows.push_back(m_buddy.get());
    return windows;
}

void CSpinField::Enable(bool enable) {
    CMMField::Enable(enable);
    if (m_buddy)
        m_buddy->Enable(enable);
}

void CSpinField::Show(bool show) {
    CMMField::Show(show);
    if (m_buddy)
        m_buddy->Show(show);
}

void CSpinField::Hide() {
    Show(false);
}

int CSpinField::CommitChange() {
    if (m_timer.IsArmed() || (m_buddy && m_buddy->IsDirty())) {
        CommitFromBuddy();
        return 1;
    }
    return CMMField::CommitChange();
}

void CSpinField::Refresh() {
    CCommitGuard guard(m_committing);
    // Takes over a value set elsewhere, so that the next commit does not report it as a change.
    if (m_value)
        m_last = *m_value;
    if (GetSafeHwnd() && m_last >= m_minimum && m_last <= m_maximum)
        SetPos32(m_last);
    if (m_buddy)
        m_buddy->Refresh();
}

void CSpinField::ReleaseControls() {
    // A commit still waiting is dropped here, before the controls are released.
    m_timer.Stop();
    m_subclass.Release(this);
    if (m_buddy)
        m_buddy->ReleaseControls();
}
