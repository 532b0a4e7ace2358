/*
 * Turns a frame of ARGB pixels into a complete PNG in memory and then hands it to OutputFile in
 * one write. Rows are filtered into one buffer, which is compressed by the system's zlib or,
 * failing that, wrapped in stored blocks, and the result goes out as a single IDAT chunk between
 * IHDR and IEND. The zlib functions and the checksum table are function-local statics, built at
 * first use and kept for the process.
 */
#include "engine/backend/SoftPng.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "engine/store/OutputFile.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine::soft {

namespace {

// zlib's compress2 and compressBound, from the system's library (a PNG writer is needed only by
// the rare run that saves a frame, so a run that never saves never maps it).
struct Zlib {
    using Bound = unsigned long (*)(unsigned long);
    using Compress = int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);
    Bound bound = nullptr;
    Compress compress = nullptr;
};

// Either both pointers are set or neither, so a caller need test only one. The library is never
// closed, since the pointers lead into it.
const Zlib& zlib() {
    static const Zlib z = [] {
        Zlib out;
#if !defined(__EMSCRIPTEN__)
        if (void* lib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL)) {
            out.bound = reinterpret_cast<Zlib::Bound>(dlsym(lib, "compressBound"));
            out.compress = reinterpret_cast<Zlib::Compress>(dlsym(lib, "compress2"));
            if (!out.bound || !out.compress) out = Zlib{};
        }
#endif
        return out;
    }();
    return z;
}

// The CRC that PNG chunks carry, a byte at a time from a table. Inverting on entry and on exit
// cancels out between calls, so passing an earlier result as crc continues it over further bytes.
std::uint32_t crc32(const unsigned char* p, std::size_t n, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// A zlib stream of stored blocks, for a system without zlib.
std::vector<unsigned char> storedStream(const std::vector<unsigned char>& data) {
    // The two-byte zlib header: read as one big-endian number it must divide by 31, and 0x7801 is
    // 30721 = 31 * 991.
    std::vector<unsigned char> out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty data still yields the final block a stream must have.
    do {
        // A stored block's length has 16 bits. 70000 bytes become a block of 65535 with flag 0,
        // then one of 4465 with flag 1.
        const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + n == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<unsigned char>(n & 0xFF));
        out.push_back(static_cast<unsigned char>(n >> 8));
        // The length is repeated with its bits inverted, low byte first like the length itself; a
        // decoder rejects the block if the two disagree.
        out.push_back(static_cast<unsigned char>(~n & 0xFF));
        out.push_back(static_cast<unsigned char>((~n >> 8) & 0xFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        // Adler-32 of the uncompressed data: b adds up the values of a already updated, so the
        // order of these two lines matters. The single byte 1 gives a = 2, b = 2.
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = b << 16 | a;
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(adler >> s));
    return out;
}

void putBig(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// The length counts the data alone, while the CRC covers the four type letters too, hence from is
// taken after the length and n + 4 bytes are summed.
void chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t n) {
    putBig(out, static_cast<std::uint32_t>(n));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    putBig(out, crc32(out.data() + from, n + 4));
}

}  // namespace

bool writeRgbPng(const std::string& path, const std::uint32_t* argb, int width, int height, int pitch,
                 std::string& why) {
    if (!argb || width <= 0 || height <= 0 || pitch < width) {
        why = "no frame";
        return false;
    }
    // Each row filtered by its left neighbour (PNG's filter 1), which the flat areas of a frame
    // compress best with.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3 + 1;
    // One filter byte and three colour bytes per pixel: a row 2 pixels wide takes 7 bytes.
    std::vector<unsigned char> raw(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        unsigned char* out = raw.data() + rowBytes * static_cast<std::size_t>(y);
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * pitch;
        *out++ = 1;
        // Starts again at zero for each row, as the filter takes the missing neighbour of the
        // first pixel to be 0.
        std::uint32_t left = 0;
        for (int x = 0; x < width; ++x) {
            // Differences wrap modulo 256: 0x10 after 0x20 is stored as 0xF0, and the reader's
            // addition wraps back. Masking also removes the bits of higher channels, and alpha is
            // not written.
            const std::uint32_t p = row[x];
            *out++ = static_cast<unsigned char>(((p >> 16) - (left >> 16)) & 0xFF);
            *out++ = static_cast<unsigned char>(((p >> 8) - (left >> 8)) & 0xFF);
            *out++ = static_cast<unsigned char>((p - left) & 0xFF);
            left = p;
        }
    }
    std::vector<unsigned char> packed;
    if (const Zlib& z = zlib(); z.compress) {
        // Goes in as the buffer's capacity and comes back as the size really used, to which packed
        // is then cut.
        unsigned long n = z.bound(static_cast<unsigned long>(raw.size()));
        packed.resize(n);
        if (z.compress(packed.data(), &n, raw.data(), static_cast<unsigned long>(raw.size()), 6) == 0)
            packed.resize(n);
        else
            packed.clear();
    }
    // Reached without zlib and also when compressing failed, as that leaves packed empty.
    if (packed.empty()) packed = storedStream(raw);

    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBig(header, static_cast<std::uint32_t>(width));
    putBig(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
    chunk(file, "IHDR", header.data(), header.size());
    chunk(file, "IDAT", packed.data(), packed.size());
    chunk(file, "IEND", nullptr, 0);

    try {
        OutputFile out(path);
        out.write({reinterpret_cast<const char*>(file.data()), file.size()});
        // Comes last, so a write that throws skips it and ends in the handler below.
        out.commit();
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

}  // namespace engine::soft
