/*
 * Checks the stream forms of a graph overlay and of the legend settings. Streams of the older
 * overlay versions are put together field by field, since Write is seen here to produce version 3,
 * while current records go through Write and back through Read. A read that succeeds must consume
 * exactly the record; one that fails must set the stream's fail state or return false and leave
 * the object's fields as they were.
 */
#include "reportsys/style/GraphLegendSettings.h"
#include "reportsys/style/RSGraphOverlayData.h"

#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The 17 bytes that end version 1 and 2 records: one byte for visible, then four 32-bit values, of
// which the first comes back as lineColour and the last as yAxisId. Visible is 0 because a new
// overlay has 1, so the read has to change it.
void WriteTail(std::ostream& os) {
    NStream::Write(os, BYTE{0});
    for (std::int32_t v : {11, 2, 3, 4})
        NStream::Write(os, v);
}

TEST(GraphOverlay, NewRecord) {
    CRSGraphOverlayData overlay;
    EXPECT_EQ(overlay.kind, 0);
    EXPECT_EQ(overlay.xValue, 0);
    EXPECT_EQ(overlay.visible, 1);
    EXPECT_EQ(overlay.lineColour, 0);
    EXPECT_EQ(overlay.yAxisId, 0);
}

TEST(GraphOverlay, VersionOneIsAStraightLine) {
    std::ostringstream os;
    NStream::Write(os, BYTE{1});
    NStream::Write(os, 2.0); // slope
    NStream::Write(os, 5.0); // intercept
    WriteTail(os);
    CRSGraphOverlayData overlay;
    // Version 1 stores neither kind nor xValue, so Read must set both back to 0 instead of keeping
    // what the object held.
    overlay.kind = 9;
    overlay.xValue = 9;
    std::istringstream is(os.str());
    ASSERT_TRUE(overlay.Read(is));
    EXPECT_EQ(overlay.kind, 0);
    EXPECT_EQ(overlay.xValue, 0);
    // 2 * 3 + 5 = 11.
    EXPECT_EQ(overlay.function.Evaluate(3), 11.0);
    EXPECT_EQ(overlay.visible, 0);
    EXPECT_EQ(overlay.lineColour, 11);
    EXPECT_EQ(overlay.yAxisId, 4);
    EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(os.str().size()));
}

TEST(GraphOverlay, VersionTwoAddsKindAndXValue) {
    std::ostringstream os;
    NStream::Write(os, BYTE{2});
    // The kind comes before the slope and intercept, and xValue after them.
    NStream::Write(os, WORD{1});
    NStream::Write(os, -1.0);
    NStream::Write(os, 4.0);
    NStream::Write(os, 7.5);
    WriteTail(os);
    CRSGraphOverlayData overlay;
    std::istringstream is(os.str());
    ASSERT_TRUE(overlay.Read(is));
    EXPECT_EQ(overlay.kind, 1);
    EXPECT_EQ(overlay.xValue, 7.5);
    EXPECT_EQ(overlay.function.Evaluate(1), 3.0);
}

TEST(GraphOverlay, VersionThreeRoundTrip) {
    CRSGraphOverlayData overlay;
    overlay.kind = 2;
    overlay.function = CPolynomial(1, 2, 3);
    overlay.xValue = 0.25;
    overlay.visible = 0;
    overlay.lineColour = 0x00FF00;
    overlay.lineStyle = 2;
    overlay.xAxisId = 100;
    overlay.yAxisId = 200;
    std::ostringstream os;
    ASSERT_TRUE(overlay.Write(os));
    EXPECT_EQ(os.str()[0], 3);

    CRSGraphOverlayData read;
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(read.kind, 2);
    // Coefficients run from the constant upwards: 1 + 2 * 2 + 3 * 4 = 17. The reverse order would
    // give 11.
    EXPECT_EQ(read.function.Evaluate(2), 17.0);
    EXPECT_EQ(read.xValue, 0.25);
    EXPECT_EQ(read.visible, 0);
    EXPECT_EQ(read.lineColour, 0x00FF00);
    EXPECT_EQ(read.lineStyle, 2);
    EXPECT_EQ(read.xAxisId, 100);
    EXPECT_EQ(read.yAxisId, 200);
    EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(os.str().size()));
}

TEST(GraphOverlay, UnknownVersionsAndShortRecordsFail) {
    for (BYTE version : {BYTE{0}, BYTE{4}, BYTE{255}}) {
        std::string bytes(1, static_cast<char>(version));
        // Longer than a whole version 1 record (34 bytes) or version 2 record (44), so these reads
        // do not fail merely for lack of such a record's bytes.
        bytes += std::string(64, '\0');
        CRSGraphOverlayData overlay;
        overlay.kind = 7;
        std::istringstream is(bytes);
        EXPECT_FALSE(overlay.Read(is)) << int(version);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(overlay.kind, 7);
    }
    CRSGraphOverlayData overlay;
    std::ostringstream os;
    overlay.Write(os);
    CRSGraphOverlayData read;
    read.xValue = 3;
    std::istringstream cut(os.str().substr(0, os.str().size() - 1));
    EXPECT_FALSE(read.Read(cut));
    // The record was cut only in its last byte, yet xValue is not the 0 that was written: fields
    // are stored once everything has been read.
    EXPECT_EQ(read.xValue, 3);
}

TEST(GraphLegend, NewSettingsUseStyleNine) {
    GraphLegendSettings legend(3);
    EXPECT_EQ(legend.position, 3u);
    EXPECT_EQ(legend.font.useDefault, 1);
    EXPECT_EQ(legend.font.styleIndex, 9);
}

TEST(GraphLegend, RoundTripAndVersionCheck) {
    GraphLegendSettings legend(2);
    legend.font.useDefault = 0;
    legend.font.style.red = 10;
    legend.font.style.green = 20;
    legend.font.style.blue = 30;
    std::ostringstream os;
    ASSERT_TRUE(legend.Write(os));
    // One version byte, one position byte and the font's 51 bytes.
    ASSERT_EQ(os.str().size(), 2u + 51);
    EXPECT_EQ(os.str().substr(0, 2), std::string("\x01\x02", 2));

    GraphLegendSettings read(0x0100);
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    // The stream holds only the low byte of the position, 0x02; the high byte stays as the object
    // had it, so 0x0100 becomes 0x0102.
    EXPECT_EQ(read.position, 0x0102u);
    EXPECT_EQ(read.font.useDefault, 0);
    EXPECT_EQ(read.font.GetColor(), 10u + 20u * 256 + 30u * 65536);

    // The values on either side of the one accepted version, 1.
    for (char version : {'\x00', '\x02'}) {
        std::string bad = os.str();
        bad[0] = version;
        GraphLegendSettings other(5);
        std::istringstream bis(bad);
        EXPECT_FALSE(other.Read(bis));
        EXPECT_TRUE(bis.fail());
        EXPECT_EQ(other.position, 5u);
        EXPECT_EQ(other.font.styleIndex, 9);
    }
}

} // namespace
