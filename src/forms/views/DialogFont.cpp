// Forms and their windows: the event server, views, form views and dialogs, view frames and the
// small dialogs built on them.

#include "forms/views/DialogFont.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/Resources.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Dialog.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

constexpr UINT kTemplateMeasureFailed = 1771;
constexpr const WCHAR* kDialogFace = u"MS Shell Dlg";

TEXTMETRIC MetricsOf(CFont* font) {
    CDC dc;
    dc.SelectObject(font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    return metrics;
}

// One shared font with its metrics, made on first use.
struct SSharedFont {
    explicit SSharedFont(bool heavy) {
        if (heavy)
            CreateHeavy();
        else
            font.CreatePointFont(80, kDialogFace);
        metrics = MetricsOf(&font);
    }

    void CreateHeavy() {
        LOGFONT logFont;
        logFont.lfHeight = 80;
        logFont.lfWeight = FW_HEAVY;
        logFont.lfCharSet = 0;
        logFont.lfOutPrecision = 3;
        logFont.lfClipPrecision = 2;
        logFont.lfQuality = 2;
        logFont.lfPitchAndFamily = 0;
        const std::u16string_view face(kDialogFace);
        std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), logFont.lfFaceName);
        font.CreatePointFontIndirect(&logFont);
    }

    CFont font;
    TEXTMETRIC metrics{};
};

SSharedFont& DialogFont() {
    static SSharedFont shared(false);
    return shared;
}

SSharedFont& DialogLogFont() {
    static SSharedFont shared(true);
    return shared;
}

} // namespace

CFont* GetDialogFont() {
    return &DialogFont().font;
}

const TEXTMETRIC& GetDialogFontMetrics() {
    return DialogFont().metrics;
}

CFont* GetDialogLogFont() {
    return &DialogLogFont().font;
}

const TEXTMETRIC& GetDialogTextMetrics() {
    return DialogLogFont().metrics;
}

SDialogTemplateSize MeasureDialogTemplate(UINT templateId) {
    // Worked out from the template in its own font, as the dialog would be built; no window is
    // needed, so a view can be sized before the main window exists.
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(templateId);
    if (!dialog) {
        PostUserMessage(CStr(FormatFromResource(kTemplateMeasureFailed) % templateId));
        return {};
    }
    const RECT pixels = NPlatform::DialogUnitsToPixels(RECT{0, 0, dialog->cx, dialog->cy},
                                                       NPlatform::DialogBaseUnits(*dialog));
    return {static_cast<int>(pixels.right - pixels.left), static_cast<int>(pixels.bottom - pixels.top), true};
}

CSize MeasureDialogTemplateSize(UINT templateId) {
    const SDialogTemplateSize size = MeasureDialogTemplate(templateId);
    return {size.width, size.height};
}
