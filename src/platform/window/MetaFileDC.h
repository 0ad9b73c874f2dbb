#pragma once
// A device context that records what is drawn into it instead of painting pixels: the copy
// command draws a graph into one and puts the recording on the clipboard, where drawing and
// office programs paste it as a scalable picture (SVG) or as pixels (PNG), whichever they take.
#include "platform/window/DeviceContext.h"

#include <memory>
#include <string>

// What a CMetaFileDC recorded: a picture that can be drawn again at any size.
class CMetaFilePicture {
public:
    CMetaFilePicture();
    ~CMetaFilePicture();
    CMetaFilePicture(const CMetaFilePicture&) = delete;
    CMetaFilePicture& operator=(const CMetaFilePicture&) = delete;

    // The picture's frame in pixels of the device it was recorded for.
    CRect GetBounds() const;
    const std::u16string& GetDescription() const;
    // The picture as an SVG document (UTF-8), its frame as the view box.
    std::string ToSvg() const;
    // The picture drawn on white at its frame's size, as PNG bytes; empty for an empty frame.
    std::string ToPng() const;

    struct SImpl;
    SImpl* Impl() const { return m_impl.get(); }

private:
    std::unique_ptr<SImpl> m_impl;
};

class CMetaFileDC : public CDC {
public:
    CMetaFileDC();
    ~CMetaFileDC() override;

    // Starts a recording. reference: the device the drawing is measured for (its resolution and
    // size answer GetDeviceCaps; null for the screen). fileName must be null: recordings are kept
    // in memory only. bounds: the picture's frame in pixels of the reference device; null makes
    // the frame what was drawn. FALSE with a file name or while a recording is open.
    BOOL CreateEnhanced(CDC* reference, const WCHAR* fileName, const RECT* bounds, const WCHAR* description);
    // Ends the recording and hands it over; null when none was open.
    std::unique_ptr<CMetaFilePicture> CloseEnhanced();

private:
    struct SRecording;
    std::unique_ptr<SRecording> m_recording;
};

namespace NPlatform {

// Empties the clipboard and puts the picture on it as SVG ("image/svg+xml") and as PNG at once.
// False when there is no clipboard.
bool SetClipboardPicture(const CMetaFilePicture& picture);

} // namespace NPlatform
