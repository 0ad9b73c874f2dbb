// The module source the program compiles for a script job is the two Python files that the
// module's own tests run, byte for byte, report module first.
#include "udr/python/StoredModules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& name) {
    std::ifstream stream(std::string(HGUDR_PYTHON_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(stream.good()) << name;
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(StoredModulesTest, SourceIsTheTwoFilesJoinedInOrder) {
    const std::string report = ReadFile("qvn.py");
    const std::string control = ReadFile("qvncontrol.py");
    ASSERT_FALSE(report.empty());
    ASSERT_FALSE(control.empty());
    EXPECT_EQ(NStoredModules::ReportModule(), report);
    EXPECT_EQ(NStoredModules::ControlPart(), control);
    EXPECT_EQ(NStoredModules::Source(), report + control);
}

TEST(StoredModulesTest, TextsHoldNoTerminatorOrForeignByte) {
    // The run hands the source to the interpreter as a C string: an embedded zero byte would cut
    // the module short.
    for (const char c : NStoredModules::Source()) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_NE(byte, 0u);
        ASSERT_LT(byte, 0x80u);
    }
}
