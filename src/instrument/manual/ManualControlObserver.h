#pragma once
// Lets the owner of a manual-control view follow its selection and learn when it goes away.
class CManualControlViewBase;

class CManualControlObserver {
public:
    CManualControlObserver() = default;
    // Leaves the attached view.
    virtual ~CManualControlObserver();
    CManualControlObserver(const CManualControlObserver&) = delete;
    CManualControlObserver& operator=(const CManualControlObserver&) = delete;

    // The view is going: both forget each other.
    virtual void OnViewDestroyed(CManualControlViewBase* view);
    // index: the new current widget, -1 for none.
    virtual void OnSelectionChanged(int /*index*/) {}

    void AttachView(CManualControlViewBase* view);
    CManualControlViewBase* GetView() const { return m_view; }

private:
    CManualControlViewBase* m_view = nullptr;
};
