#pragma once
// A push button of a form that runs its owner's action when clicked, after the button's own
// click handling; a form built in code wires its buttons to its own functions with it.
#include "forms/fields/MMButtonField.h"

#include <functional>
#include <utility>

class CMMActionButton : public CMMButtonField {
public:
    CMMActionButton(int controlId, std::function<void()> action)
        : CMMButtonField(controlId), m_action(std::move(action)) {}

    void OnClicked() override {
        CMMButtonField::OnClicked();
        if (m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};
