// The unit's information file: UTF-16 little-endian with a byte-order mark, CR LF line ends,
// the heading lines, an empty line and a rule of 80 dashes.
#include "support/TempHome.h"

#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Joins each pair of bytes low byte first, so 0x2D 0x00 gives u'-'. A last byte without a partner
// is dropped, and a byte-order mark would come out as a character, so the caller cuts it off
// first.
std::u16string Decode(const std::string& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

TEST(InfoFileTest, WritesUtf16WithBomAndTheHeadingLines) {
    CTempHome home;
    auto config = std::make_shared<CInstConfigT410>(1, nullptr);
    CInstrumentSystemT300 unit(nullptr);
    unit.SetConfig(config);
    const std::string path = config->GetInfoFileSpec().GetLocalPath();
    { std::ofstream(path) << "an older and much longer file that must not survive in any part"; }
    // The path already holds other text at this point. The checks on the first two bytes and on
    // the tail fail if any of it is left at either end.
    ASSERT_TRUE(unit.WriteInfoFile());

    // Binary mode keeps CR LF and the mark as they are on disk.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    const std::u16string text = Decode(bytes.substr(2));
    const std::u16string expectedStart = CStr(UINT(2599)).Value() + u"\r\n" + CStr(UINT(2600)).Value();
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    const std::u16string serialLine = CStr(UINT(2601)).Value() + config->GetSerial().Value() + u"\r\n";
    EXPECT_NE(text.find(serialLine), std::u16string::npos);
    const std::u16string tail = u"\r\n\r\n" + std::u16string(80, u'-') + u"\r\n";
    // Both sizes are unsigned: with a text shorter than the 86 characters of the tail, the
    // subtraction below would wrap round.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "no calibration items without a calibration";
}

} // namespace
