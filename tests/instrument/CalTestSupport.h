/*
 * Stands in for the operator, the event log and the installed unit while instrument code runs in a
 * test. A CWindowMessages is the program's message service for as long as it lives: it answers
 * questions from a queue the test fills beforehand and keeps what was shown for later checks. A
 * CUnitHome writes the INI file first and makes the configuration second, because the
 * configuration takes its settings from that file when it is constructed.
 */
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

// Each instance puts back the service it found, so nested instances must end in the reverse order
// of their making; otherwise a destroyed one could be installed again.
class CWindowMessages : public IUserMessageService {
public:
    CWindowMessages() { m_previous = InstallUserMessageService(this); }
    ~CWindowMessages() override { InstallUserMessageService(m_previous); }

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.push_back(text);
        kinds.push_back(kind);
        if (kind == UMK_STATUS_ONCE || kind == UMK_STATUS)
            windows.push_back(text);
        // Only the question kinds take an answer. A notice returns 0 and leaves the queue alone,
        // so a test queues one answer per question, in the order asked.
        if (kind != UMK_YES_NO && kind != UMK_YES_NO_CANCEL && kind != UMK_OK_CANCEL)
            return 0;
        if (answers.empty())
            return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Changes the first open window whose text equals oldText exactly. The list of shown texts
    // keeps the first wording, so Count does not see the new one.
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override {
        auto it = std::find(windows.begin(), windows.end(), oldText);
        if (it == windows.end())
            return false;
        *it = newText;
        return true;
    }
    // The operator closes the window showing text.
    void Close(const CStr& text) { std::erase(windows, text); }

    // Shown texts made from string id: its fixed pieces, in order.
    int Count(UINT id) const {
        int count = 0;
        for (const CStr& text : shown)
            count += Matches(text, id) ? 1 : 0;
        return count;
    }
    // Looks for the fixed pieces one after another, each behind the end of the last. With the
    // format "Unit %1% at %2% C" and the text "Unit 3 at 25 C", "Unit " ends at 5, " at " is found
    // at 6 and " C" at 12. Text before the first piece or after the last is accepted, and an empty
    // format matches everything.
    static bool Matches(const CStr& text, UINT id) {
        const std::u16string format = CStr(id).Value();
        const std::u16string& value = text.Value();
        std::size_t at = 0;
        std::size_t from = 0;
        for (;;) {
            // The next placeholder: '%', digits, '%'.
            std::size_t next = std::u16string::npos;
            std::size_t close = 0;
            for (std::size_t i = from; i < format.size() && next == std::u16string::npos; ++i) {
                if (format[i] != u'%')
                    continue;
                std::size_t j = i + 1;
                while (j < format.size() && format[j] >= u'0' && format[j] <= u'9')
                    ++j;
                // At least one digit is required, so "%%" or a lone "%" stays part of the fixed
                // text.
                if (j > i + 1 && j < format.size() && format[j] == u'%') {
                    next = i;
                    close = j;
                }
            }
            const std::u16string piece =
                format.substr(from, next == std::u16string::npos ? std::u16string::npos : next - from);
            if (!piece.empty()) {
                at = value.find(piece, at);
                if (at == std::u16string::npos)
                    return false;
                at += piece.size();
            }
            if (next == std::u16string::npos)
                return true;
            from = close + 1;
        }
    }

    std::vector<CStr> shown;
    std::vector<int> kinds;
    std::vector<CStr> windows;
    std::deque<int> answers;
    int defaultAnswer = 0;

private:
    IUserMessageService* m_previous = nullptr;
};

// Keeps the category and text of plain entries; formatted entries are dropped and cannot be
// checked here.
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
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the configuration below reads it.
        std::ofstream(m_home.Path() + "/hgporo.INI")
            << "[private]\nUnits=1\n[Unit 1]\nSerial=" << serial << "\nModel=" << model << "\n";
        config = std::make_shared<CInstConfigT410>(1, nullptr);
        config->SetModelCode(ModelCodeOf(CStr(std::u16string(model.begin(), model.end()))));
        std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
    }
    const std::string& Path() const { return m_home.Path(); }
    std::string HardwarePath(const std::string& name) const {
        return (std::filesystem::path(config->GetHardwareFolder().GetLocalPath()) / name)
            .lexically_normal()
            .string();
    }

private:
    // Declared before config so that it is destroyed after it.
    CTempHome m_home;

public:
    std::shared_ptr<CInstConfigT410> config;
};

} // namespace NCalTest
