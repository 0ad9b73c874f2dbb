#pragma once
// The clipboard's text.
#include <string>
#include <string_view>

namespace NPlatform {

std::u16string GetClipboardText();
void SetClipboardText(std::u16string_view text);

} // namespace NPlatform

namespace NPlatform {

// The clipboard's data in a format given by its MIME type ("image/png", "image/svg+xml",
// "text/plain", ...); empty when it holds none in that format.
std::string GetClipboardData(std::string_view mimeType);

} // namespace NPlatform
