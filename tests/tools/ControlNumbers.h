#pragma once
// The numbers of a dialog control that the parsed script and the compiled tables both hold: its
// id, place, size and styles.
#include <gtest/gtest.h>

template <class TActual, class TExpected>
void ExpectSameControlNumbers(const TActual& c, const TExpected& e) {
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.cx, e.cx);
    EXPECT_EQ(c.cy, e.cy);
    EXPECT_EQ(c.style, e.style);
    EXPECT_EQ(c.exStyle, e.exStyle);
}
