#pragma once
// The clipboard's text.
#include <string>
#include <string_view>

namespace NPlatform {

std::u16string GetClipboardText();
void SetClipboardText(std::u16string_view text);

} // namespace NPlatform
