// Writes the enhanced metafile the tests play, with an independent metafile writer (libEMF), so
// that the player is checked against files it did not write itself. Test only: this program
// never links libEMF. Usage: hgemfgen OUTPUT.emf
#include <libEMF/emf.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    // The picture frame in hundredths of a millimetre.
    RECT frame = {0, 0, 5000, 2500};
    // The description is two texts, each ended by a zero, and a zero after them.
    HDC dc = CreateEnhMetaFileA(0, argv[1], &frame, "hgporo\0test picture\0");
    if (!dc)
        return 1;
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(dc, blue);
    Rectangle(dc, 10, 10, 60, 60);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    Ellipse(dc, 120, 10, 180, 70);
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    SelectObject(dc, green);
    POINT triangle[3] = {{80, 80}, {100, 95}, {60, 95}};
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
    DeleteObject(blue);
    DeleteObject(red);
    DeleteObject(green);
    const char text[] = "Logo";
    ExtTextOutA(dc, 10, 70, 0, nullptr, text, 4, nullptr);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    if (!metafile)
        return 1;
    DeleteEnhMetaFile(metafile);
    return 0;
}
