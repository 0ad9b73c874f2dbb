#pragma once
// A stand-in for the script documents that the step list page imports from: here a script file
// is a step list's own stream, written by the test. The opener holds the file open as long as the
// page holds the opened script, counts what it opened and what is still open, and tells of a file
// it cannot read the way a document reports its file error. It is installed while it lives.
// A second stand-in answers the file selector's question in place of the system file dialog.
#include "core/runtime/UserMessage.h"
#include "forms/files/FileSelector.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrScriptOpener.h"

#include <fstream>
#include <memory>
#include <string>

class CScrTestOpenedScript : public IScrOpenedScript {
public:
    CScrTestOpenedScript(int variant, int& live) : m_script(variant), m_live(live) { ++m_live; }
    ~CScrTestOpenedScript() override { --m_live; }
    CScrTestOpenedScript(const CScrTestOpenedScript&) = delete;
    CScrTestOpenedScript& operator=(const CScrTestOpenedScript&) = delete;

    const CScrAnlScript& GetScript() const override { return m_script; }

    CScrAnlScript m_script;
    std::ifstream m_file;

private:
    int& m_live;
};

class CScrTestScriptOpener : public IScrScriptOpener {
public:
    CScrTestScriptOpener() : m_previous(SetScrScriptOpener(this)) {}
    ~CScrTestScriptOpener() override { SetScrScriptOpener(m_previous); }
    CScrTestScriptOpener(const CScrTestScriptOpener&) = delete;
    CScrTestScriptOpener& operator=(const CScrTestScriptOpener&) = delete;

    std::unique_ptr<IScrOpenedScript> Open(int variant, const CFileSpec& file) override {
        ++opened;
        lastVariant = variant;
        auto document = std::make_unique<CScrTestOpenedScript>(variant, live);
        document->m_file.open(file.GetLocalPath(), std::ios::binary);
        if (!document->m_file || !document->m_script.Read(document->m_file)) {
            CStr text(u"Cannot read ");
            text += file.GetPath();
            PostUserMessage(text);
            return nullptr;
        }
        return document;
    }

    // Writes the list as a file this opener reads.
    static void Write(const std::string& path, CScrAnlScript& script) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        script.Write(out);
    }

    int opened = 0;
    int live = 0;
    int lastVariant = -1;

private:
    IScrScriptOpener* m_previous;
};

class CScrTestFileDialog : public ISystemFileDialog {
public:
    CScrTestFileDialog() : m_previous(CFileSelector::SetSystemFileDialog(this)) {}
    ~CScrTestFileDialog() override { CFileSelector::SetSystemFileDialog(m_previous); }
    CScrTestFileDialog(const CScrTestFileDialog&) = delete;
    CScrTestFileDialog& operator=(const CScrTestFileDialog&) = delete;

    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override {
        ++asked;
        title = selector.GetRecord().title;
        okLabel = selector.GetRecord().okLabel;
        mask = selector.GetRecord().mask;
        multiSelect = selector.GetRecord().multiSelect != 0;
        if (answer.empty())
            return 2;
        chosen.emplace_back(answer);
        return 1;
    }

    // The path chosen; empty cancels.
    std::u16string answer;
    int asked = 0;
    CStr title;
    CStr okLabel;
    CStr mask;
    bool multiSelect = true;

private:
    ISystemFileDialog* m_previous;
};
