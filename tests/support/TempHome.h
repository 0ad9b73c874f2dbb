#pragma once
// A fresh, empty program folder for one test: HGPORO_HOME points at it while the fixture
// lives, and the folder goes with everything in it afterwards. In a child process that a test
// started on its own program folder (kSharedHomeVariable, see SelfChild.h), it is that folder,
// which the child neither makes nor removes.
#include <optional>
#include <string>

class CTempHome {
public:
    static constexpr const char* kSharedHomeVariable = "HGPORO_TEST_SHARED_HOME";

    CTempHome();
    ~CTempHome();
    CTempHome(const CTempHome&) = delete;
    CTempHome& operator=(const CTempHome&) = delete;

    // The folder, UTF-8, without a trailing separator.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::optional<std::string> m_previousHome;
    bool m_shared = false;
};
