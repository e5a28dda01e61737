// door_printf's formatting: the conversions the game's texts use (%s %c %d %i %ld %lld %%,
// with the flags '-' and '0', widths, and precisions of strings) written here, anything
// else through vsnprintf. Either way the bytes are those vsnprintf writes.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace kit {

// Formats at out as vsnprintf(out, size, format, args) does (size > 0): at most size - 1
// bytes and a NUL after them. Returns the length up to the first NUL, as strlen(out).
std::size_t format_text(char* out, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

}  // namespace kit
