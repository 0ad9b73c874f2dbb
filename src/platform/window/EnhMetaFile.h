#pragma once
// Enhanced metafiles, played over a device context: the records report pictures and logos use
// (mapping, pens, brushes, fonts, lines, rectangles, ellipses, polygons, text). Other records
// are skipped by their size. A file is data: every record is checked (size, counts, object
// indices) and a bad one ends the playback with what was drawn before it.
#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"

#include <cstddef>
#include <cstdint>

// The largest metafile played.
constexpr std::size_t kMaxEnhMetaFileBytes = 64u << 20;

// Whether the bytes start as an enhanced metafile does (its header record and signature).
bool IsEnhMetaFile(const std::uint8_t* bytes, std::size_t size);
// Plays the metafile into the rectangle of the context (logical units), its picture frame
// stretched to it. FALSE when the bytes are no metafile or a record was bad (what came before
// it is drawn).
BOOL PlayEnhMetaFile(CDC* dc, const std::uint8_t* bytes, std::size_t size, const RECT& target);
