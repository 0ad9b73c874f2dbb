#pragma once
// What the calibration and temperature-monitor tests share: a fresh program folder with one
// configured unit, a message service that keeps the modeless windows it opened (so that their
// text can be asked for and changed), and an event log that records its entries.
#include "support/TempHome.h"

#include "app/instlog/InstLogBase.h"
#include "core/runtime/UserMessage.h"
#include "instrument/InstConfigT410.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace NCalTest {

class CWindowMessages : public IUserMessageService {
public:
    CWindowMessages() { m_previous = InstallUserMessageService(this); }
    ~CWindowMessages() override { InstallUserMessageService(m_previous); }

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.push_back(text);
        kinds.push_back(kind);
        if (kind == UMK_STATUS_ONCE || kind == UMK_STATUS)
            windows.push_back(text);
        if (kind != UMK_YES_NO && kind != UMK_YES_NO_CANCEL && kind != UMK_OK_CANCEL)
            return 0;
        if (answers.empty())
            return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override {
        auto it = std::find(windows.begin(), windows.end(), oldText);
        if (it == windows.end())
            return false;
        *it = newText;
        return true;
    }
    // The operator closes the window showing text.
    void Close(const CStr& text) { std::erase(windows, text); }

    // Shown texts that contain the text of string id with its first placeholder left empty.
    int Count(UINT id) const {
        const std::u16string part = FirstPart(id);
        int count = 0;
        for (const CStr& text : shown)
            count += text.Value().find(part) != std::u16string::npos ? 1 : 0;
        return count;
    }
    static std::u16string FirstPart(UINT id) {
        // The fixed text up to the first placeholder after the first one.
        std::u16string text = CStr(id).Value();
        const auto first = text.find(u"%1%");
        std::u16string rest = first == std::u16string::npos ? text : text.substr(first + 3);
        const auto next = rest.find(u'%');
        return next == std::u16string::npos ? rest : rest.substr(0, next);
    }

    std::vector<CStr> shown;
    std::vector<int> kinds;
    std::vector<CStr> windows;
    std::deque<int> answers;
    int defaultAnswer = 0;

private:
    IUserMessageService* m_previous = nullptr;
};

class CRecordingLog : public NInstLog::CInstLogBase {
public:
    struct SRecord {
        int category;
        CStr text;
    };
    void AddFormattedEntry(const NInstLog::EventDescPtr&, const CDateTime&, const std::vector<double>&,
                           int) override {}
    void AddEntry(int category, const CDateTime&, const CStr& text, int) override {
        entries.push_back({category, text});
    }
    NInstLog::CIterator CreateIterator(int, const NInstLog::SFilter&) override { return {}; }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}

    std::vector<SRecord> entries;
};

// One unit configured in a fresh program folder, its Hardware folder made.
class CUnitHome {
public:
    explicit CUnitHome(const std::string& serial = "ABC1", const std::string& model = "T410") {
        std::ofstream(m_home.Path() + "/hgporo.INI")
            << "[private]\nUnits=1\n[Unit 1]\nSerial=" << serial << "\nModel=" << model << "\n";
        config = std::make_shared<CInstConfigT410>(1, nullptr);
        config->SetModelCode(ModelCodeOf(CStr(std::u16string(model.begin(), model.end()))));
        std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
    }
    const std::string& Path() const { return m_home.Path(); }
    std::string HardwarePath(const std::string& name) const {
        return config->GetHardwareFolder().GetLocalPath() + "/" + name;
    }

private:
    CTempHome m_home;

public:
    std::shared_ptr<CInstConfigT410> config;
};

} // namespace NCalTest
