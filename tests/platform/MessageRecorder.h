#pragma once
// A message target for tests: notes every message it gets, in a log it may share with other
// targets so that the order across targets shows, and may act on one.
#include "platform/runtime/MessageLoop.h"

#include <functional>
#include <vector>

struct SNoted {
    int target;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SNoted&) const = default;
};

class CMessageRecorder : public NPlatform::CMsgTarget {
public:
    CMessageRecorder(int name, std::vector<SNoted>& log) : m_name(name), m_log(log) {}

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        m_log.push_back({m_name, msg, wParam, lParam});
        if (onMessage)
            return onMessage(msg, wParam, lParam);
        return 0;
    }

    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;

private:
    int m_name;
    std::vector<SNoted>& m_log;
};
