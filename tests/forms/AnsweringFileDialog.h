#pragma once
// The system file dialog as a test answers it: with the paths it is given, or cancelled when it has
// none; what the selector asked with (the initial file, the masks offered) is kept for the test.
#include "forms/files/FileSelector.h"
#include "platform/window/FileDialog.h"

#include <functional>
#include <vector>

// A system file dialog the selectors ask for as long as it lives; the one before it afterwards.
class CInstalledFileDialog : public ISystemFileDialog {
public:
    CInstalledFileDialog() : m_previous(CFileSelector::SetSystemFileDialog(this)) {}
    ~CInstalledFileDialog() override { CFileSelector::SetSystemFileDialog(m_previous); }
    CInstalledFileDialog(const CInstalledFileDialog&) = delete;
    CInstalledFileDialog& operator=(const CInstalledFileDialog&) = delete;

private:
    ISystemFileDialog* m_previous;
};

class CAnsweringFileDialog : public CInstalledFileDialog {
public:
    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override {
        ++asked;
        initial = selector.GetInitialFile().GetPath();
        masks.clear();
        for (const FileFilterEntry& entry : selector.GetFilters().entries)
            masks.push_back(entry.mask);
        if (onAsk)
            onAsk();
        if (paths.empty())
            return 2;
        chosen = paths;
        return 1;
    }
    // One path chosen; an empty one cancels.
    void Answer(const CStr& path) {
        paths.clear();
        if (!path.IsEmpty())
            paths.push_back(path);
    }

    std::vector<CStr> paths;
    CStr initial;
    std::vector<CStr> masks;
    std::function<void()> onAsk;
    int asked = 0;
};
