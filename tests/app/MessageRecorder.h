/*
 * Each recorder installs itself when built and puts the service it found back when destroyed, so
 * nested recorders must end in the reverse order of their making.
 */
#pragma once
// Stands in for the message service: notes every message and answers from a queue.
#include "core/runtime/UserMessage.h"

#include <deque>
#include <vector>

class CMessageRecorder : public IUserMessageService {
public:
    struct SMessage {
        int kind;
        CStr text;
        HWND parent;
    };

    CMessageRecorder() : m_previous(InstallUserMessageService(this)) {}
    ~CMessageRecorder() override { InstallUserMessageService(m_previous); }
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    int Show(int kind, const CStr& text, HWND parent, DWORD) override {
        messages.push_back({kind, text, parent});
        // With no answer queued, the reply depends on the kind of message, so a test queues
        // answers only where the choice matters to it.
        if (answers.empty())
            return UnshownAnswer(kind);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<SMessage> messages;
    std::deque<int> answers;

private:
    IUserMessageService* m_previous;
};
