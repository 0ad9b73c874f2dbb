#pragma once
// A fresh, empty program folder for one test: HGPORO_HOME points at it while the fixture
// lives, and the folder goes with everything in it afterwards.
#include <optional>
#include <string>

class CTempHome {
public:
    CTempHome();
    ~CTempHome();
    CTempHome(const CTempHome&) = delete;
    CTempHome& operator=(const CTempHome&) = delete;

    // The folder, UTF-8, without a trailing separator.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::optional<std::string> m_previousHome;
};
