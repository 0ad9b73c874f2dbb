"""Encodes pictures as PNG files for the image scripts beside this one, with the standard library
only, so that a shape can be redrawn on any machine with Python."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _png(width, height, bit_depth, colour_type, raw):
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + _chunk(b"IHDR", header)
        + _chunk(b"IDAT", zlib.compress(raw, 9))
        + _chunk(b"IEND", b"")
    )


def png_rgba(width, height, rows):
    """rows: lists of (r, g, b, a) pixels."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    return _png(width, height, 8, 6, raw)


def png_mono(width, height, rows):
    """rows: lists of 0 (black) / 1 (white) pixels."""
    raw = b""
    for row in rows:
        line = bytearray((width + 7) // 8)
        for x, bit in enumerate(row):
            if bit:
                line[x // 8] |= 0x80 >> (x % 8)
        raw += b"\x00" + bytes(line)
    return _png(width, height, 1, 0, raw)
