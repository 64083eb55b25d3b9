#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 text cut to at most maxBytes without splitting a character: how the
// form hands a control's text to a handler that reads only so much of it.
std::string Utf8Prefix(std::string_view text, std::size_t maxBytes);
