#pragma once
// Small GIF files made byte by byte: frames of one pixel (colour 0 or 1 of a two-colour global
// table) placed on a larger logical screen, each with its delay and disposal.
#include <string>
#include <vector>

struct SGifTestFrame {
    int left = 0;
    int top = 0;
    int colour = 0; // 0 red, 1 blue
    int delay = 0;  // hundredths of a second
    int disposal = 1;
    bool controlBlock = true; // with a graphic control extension
};

inline void AppendWord(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline std::string MakeTestGif(int width, int height, const std::vector<SGifTestFrame>& frames) {
    std::string gif = "GIF89a";
    AppendWord(gif, width);
    AppendWord(gif, height);
    // A global table of two colours; background index 1.
    gif += '\x80';
    gif += '\x01';
    gif += '\x00';
    gif += std::string("\xFF\x00\x00\x00\x00\xFF", 6);
    // A comment on the way, which the frames do not take.
    gif += std::string("\x21\xFE\x02hi\x00", 6);
    for (const SGifTestFrame& frame : frames) {
        if (frame.controlBlock) {
            gif += std::string("\x21\xF9\x04", 3);
            gif += static_cast<char>((frame.disposal & 7) << 2);
            AppendWord(gif, frame.delay);
            gif += '\x00';
            gif += '\x00';
        }
        gif += '\x2C';
        AppendWord(gif, frame.left);
        AppendWord(gif, frame.top);
        AppendWord(gif, 1);
        AppendWord(gif, 1);
        gif += '\x00';
        // Code size 2: clear, the colour, end.
        gif += '\x02';
        gif += '\x02';
        gif += frame.colour == 0 ? '\x44' : '\x4C';
        gif += '\x01';
        gif += '\x00';
    }
    gif += ';';
    return gif;
}
