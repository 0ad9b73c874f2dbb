/*
 * Icons are decoded from the resource module on first request and kept in a cache by id, and the
 * handle given out is the address of the cached entry. The queries and the toolkit conversion read
 * through that handle and accept null.
 */
#include "platform/window/Icons.h"

#include "platform/runtime/Resources.h"
#include "platform/window/IconsNative.h"
#include "platform/window/WndNative.h"

#include <map>
#include <memory>

namespace NPlatform {
namespace {

std::map<UINT, std::unique_ptr<SIconImage>>& IconCache() {
    // Allocated once and never deleted, so handles stay valid even while other static objects are
    // destroyed at exit.
    static auto* cache = new std::map<UINT, std::unique_ptr<SIconImage>>;
    return *cache;
}

} // namespace

QImage LoadResourceImage(UINT id, const char16_t* type) {
    const NRes::SFileResource* file = NRes::FindFileResource(id, type);
    if (!file || !file->data || file->size == 0)
        return {};
    QImage image;
    // Data that cannot be decoded leaves the image null, so callers see it as they see a missing
    // resource.
    image.loadFromData(file->data, static_cast<int>(file->size));
    return image;
}

HICON LoadIcon(UINT iconId) {
    auto& cache = IconCache();
    const auto found = cache.find(iconId);
    if (found != cache.end())
        return found->second.get();
    QImage image = LoadResourceImage(iconId, u"ICON");
    // A failure is not cached, so the next call for this id looks it up again.
    if (image.isNull())
        return nullptr;
    auto icon = std::make_unique<SIconImage>();
    icon->id = iconId;
    icon->image = image.convertToFormat(QImage::Format_ARGB32);
    return cache.emplace(iconId, std::move(icon)).first->second.get();
}

CSize GetIconSize(HICON icon) {
    return icon ? CSize(icon->image.width(), icon->image.height()) : CSize(0, 0);
}

COLORREF GetIconPixel(HICON icon, int x, int y) {
    if (!icon || !icon->image.valid(x, y))
        return CLR_INVALID;
    const QColor colour = icon->image.pixelColor(x, y);
    // Only full transparency counts as no colour; a partly transparent pixel still gives its
    // colour.
    return colour.alpha() == 0 ? CLR_INVALID : FromQColor(colour);
}

QIcon ToQIcon(HICON icon) {
    return icon ? QIcon(QPixmap::fromImage(icon->image)) : QIcon();
}

} // namespace NPlatform
