#pragma once
// The structure of a GIF file as the splash picture needs it: the logical screen, the
// background colour, and each graphic block (graphic control extension through image data) cut
// out as a GIF file of its own, with where it goes, how long it stays and how it is disposed.
#include "platform/window/Geometry.h"

#include <cstddef>
#include <vector>

struct SGifFrameData {
    // A stand-alone GIF holding this frame only, its logical screen the frame's size.
    std::vector<BYTE> file;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Hundredths of a second; 0 without a graphic control extension.
    WORD delay = 0;
    // 0 or 1 leave the frame, 2 restores the background, 3 the picture before it.
    BYTE disposal = 0;
};

struct SGifInfo {
    int width = 0;
    int height = 0;
    bool hasBackground = false;
    COLORREF background = 0;
    std::vector<SGifFrameData> frames;
};

// Whether the data begins with the signature GIF87a or GIF89a.
bool IsGifData(const BYTE* data, std::size_t size);
// Walks the blocks until the trailer, an unknown block, a zero length or a block that reaches
// beyond the data. False when the data is not a GIF.
bool ParseGif(const BYTE* data, std::size_t size, SGifInfo& info);
