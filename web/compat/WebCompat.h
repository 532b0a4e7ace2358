#pragma once
// Forced into every file of the browser build. Emscripten's C++ library of this release has
// std::from_chars for integers only; the game also parses decimal numbers with it.
#ifdef __cplusplus
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {
// The general format of from_chars: no blanks, no '+', no hexadecimal.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    from_chars_result r{first, errc::invalid_argument};
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first))) return r;
    const char* digits = first + (*first == '-');
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) last = digits + 1;
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return r;
    r.ptr = first + (end - text.c_str());
    if (errno == ERANGE) {
        r.ec = errc::result_out_of_range;
        return r;
    }
    r.ec = errc();
    value = v;
    return r;
}
}  // namespace std

// Linux's rename that keeps an existing name: the page's file system has none, and callers
// fall back to rename() on ENOSYS as on a file system without it.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
inline int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
#endif
#endif
