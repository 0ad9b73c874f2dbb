#pragma once
// A test working on files in a fresh program folder: their paths there, and writing and reading
// them whole.
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

class CHomeFilesTest : public testing::Test {
protected:
    std::string Local(const std::string& name) const { return m_home.Path() + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Local(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(Local(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CTempHome m_home;
};
