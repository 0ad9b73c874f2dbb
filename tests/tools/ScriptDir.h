#pragma once
// A fresh folder for scripts written by a test, removed afterwards.
#include "RcModel.h"

#include <filesystem>
#include <string>
#include <string_view>

class CScriptDir {
public:
    CScriptDir();
    ~CScriptDir();
    CScriptDir(const CScriptDir&) = delete;
    CScriptDir& operator=(const CScriptDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path Write(const std::string& name, std::string_view text) const;
    NRc::SScript Parse(const std::string& name) const;

private:
    std::filesystem::path m_path;
};
