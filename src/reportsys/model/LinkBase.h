#pragma once
// The observer link between a report model object (a report type or an item) and the windows that
// show it. The model side numbers each change with a code; while a batch of changes is held, the
// codes are collected (each once, in order) and delivered together when the hold ends.
#include "platform/runtime/WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T> class CLinkBase;

// The window side: knows the model object it is attached to, null when none.
template <class T> class CLinkView {
public:
    CLinkView() = default;
    CLinkView(const CLinkView&) = delete;
    CLinkView& operator=(const CLinkView&) = delete;
    // A window that goes first leaves no dangling entry in its model's view list.
    virtual ~CLinkView() {
        if (m_linkModel)
            m_linkModel->ForgetView(this);
    }

    T* GetLinkModel() const { return m_linkModel; }

    // Receives one change code of the attached model object.
    virtual void OnLinkChanged(DWORD code) = 0;

private:
    friend class CLinkBase<T>;
    T* m_linkModel = nullptr;
};

template <class T> class CLinkBase {
public:
    using View = CLinkView<T>;

    CLinkBase() = default;
    CLinkBase(const CLinkBase&) = delete;
    CLinkBase& operator=(const CLinkBase&) = delete;
    // The views live on; they only learn that their model object is gone.
    virtual ~CLinkBase() {
        for (View* view : m_views)
            view->m_linkModel = nullptr;
    }

    // Attaching a view twice lists it twice. A view moving from another model object leaves that
    // one's list, so that no list keeps a view that no longer points back.
    virtual void AttachView(View* view) {
        if (!view)
            return;
        if (view->m_linkModel && view->m_linkModel != this)
            view->m_linkModel->ForgetView(view);
        m_views.push_back(view);
        view->m_linkModel = static_cast<T*>(this);
    }

    // Removes the first entry of the view; null detaches every view. A view that is not attached
    // here is left alone.
    virtual void DetachView(View* view) {
        if (!view) {
            for (View* v : m_views)
                v->m_linkModel = nullptr;
            m_views.clear();
            return;
        }
        const auto it = std::find(m_views.begin(), m_views.end(), view);
        if (it == m_views.end())
            return;
        m_views.erase(it);
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            view->m_linkModel = nullptr;
    }

    virtual View* GetView(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_views.size())
            return nullptr;
        return m_views[static_cast<std::size_t>(index)];
    }
    virtual int GetViewCount() const { return static_cast<int>(m_views.size()); }

    virtual void NotifyView(View* view, DWORD code) {
        if (view)
            view->OnLinkChanged(code);
    }

    // Delivers the code now, queues it while held, and drops it when no view listens.
    void NotifyViews(DWORD code) {
        if (m_views.empty())
            return;
        if (m_holdCount == 0) {
            DeliverToAll(code);
            m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), code), m_pending.end());
            return;
        }
        if (code == 0)
            m_pending.clear();
        // Code 0 stands for a change of everything and covers whatever comes after it.
        if (std::find(m_pending.begin(), m_pending.end(), 0u) != m_pending.end())
            return;
        if (std::find(m_pending.begin(), m_pending.end(), code) == m_pending.end())
            m_pending.push_back(code);
    }

    void BeginUpdate() { ++m_holdCount; }
    // Lowers the hold (never below 0); at 0 the queued codes go out in queue order.
    void EndUpdate() {
        if (m_holdCount > 0)
            --m_holdCount;
        if (m_holdCount != 0 || m_views.empty())
            return;
        const std::vector<DWORD> codes = std::move(m_pending);
        m_pending.clear();
        for (DWORD code : codes)
            DeliverToAll(code);
    }

    DWORD GetHoldCount() const { return m_holdCount; }
    const std::vector<DWORD>& GetPendingCodes() const { return m_pending; }

private:
    friend class CLinkView<T>;

    // Every entry of the view goes.
    void ForgetView(View* view) {
        m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
        view->m_linkModel = nullptr;
    }

    // By position, so that a view detaching itself while it is told ends the round cleanly.
    void DeliverToAll(DWORD code) {
        for (std::size_t i = 0; i < m_views.size(); ++i)
            NotifyView(m_views[i], code);
    }

    std::vector<View*> m_views;
    std::vector<DWORD> m_pending;
    DWORD m_holdCount = 0;
};
