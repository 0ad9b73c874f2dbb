#pragma once
// An MDI child that makes its form views when it is created: the step list page's tests and
// benchmarks put the page's view into it.
#include "forms/views/MMViewFrame.h"

#include <functional>

namespace NStepsPageTest {

// The test page with the list and its buttons.
inline constexpr UINT kPageTemplate = 60381;

class CPageFrame : public CMMViewFrame {
public:
    explicit CPageFrame(std::function<void(CPageFrame&)> makeViews) : m_makeViews(std::move(makeViews)) {}
    bool OnCreateChild() override {
        m_makeViews(*this);
        return true;
    }

private:
    std::function<void(CPageFrame&)> m_makeViews;
};

} // namespace NStepsPageTest
