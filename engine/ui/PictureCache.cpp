/*
 * Serves a picture's pixels from a disk entry when a matching one exists, and otherwise runs the
 * painter and stores what it made. Picture::paint is the way in: it hands a picture with a key to
 * the active cache, whose fill tries load first and falls back to the painter and save. save and
 * load share the Header layout and must change together. A failed read or write is not reported to
 * the caller; the picture is simply painted.
 */
#include "engine/ui/PictureCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Change this whenever Header or the pixel layout changes, or load will accept entries in the old
// layout.
constexpr char kMagic[8] = {'V', 'B', 'P', 'I', 'C', 'v', '1', '\n'};

// Not owned: the cache must outlive the painting that goes through it.
std::atomic<PictureCache*> g_active{nullptr};

// FNV-1a, 64 bits: enough to tell a damaged entry from a sound one.
std::uint64_t checksum(const std::uint8_t* p, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Written and read as raw memory, so entries follow the byte order of the machine that made them.
struct Header {
    char magic[8];
    std::uint64_t version;  // checksum of the art version text
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t sum;  // of the pixels
};

// Escapes every byte but ASCII letters, digits, '-' and '_', so "a/b" gives "a%2Fb" and a key
// cannot name another folder. '%' is escaped too, which keeps different keys apart.
std::string fileName(std::string_view key) {
    std::string out;
    for (char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (plain) {
            out += c;
        } else {
            char hex[4];
            // Without the cast a negative char would widen to eight hex digits and be cut to fit.
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

}  // namespace

PictureCache::PictureCache(std::string directory, std::string artVersion)
    : dir_(std::move(directory)), version_(std::move(artVersion)) {}

std::string PictureCache::defaultDirectory(const std::string& appFolder) {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') return std::string(x) + "/" + appFolder;
    if (const char* h = std::getenv("HOME"); h && *h == '/') return std::string(h) + "/.cache/" + appFolder;
    return "";
}

void PictureCache::setActive(PictureCache* cache) { g_active = cache; }
PictureCache* PictureCache::active() { return g_active; }

std::string PictureCache::entryPath(std::string_view key, int width, int height) const {
    return dir_ + "/" + fileName(key) + "-" + std::to_string(width) + "x" + std::to_string(height) + ".pic";
}

void PictureCache::fill(std::string_view key, PixelBuffer& into, const Picture::Painter& painter) {
    const std::string path = entryPath(key, into.width, into.height);
    if (load(path, into)) {
        ++loaded_;
        return;
    }
    // A failed load leaves the buffer as the caller passed it, so clear it: the painter starts
    // from transparent black.
    std::fill(into.rgba.begin(), into.rgba.end(), std::uint8_t{0});
    if (painter) painter(into);
    ++painted_;
    save(path, into);
}

bool PictureCache::load(const std::string& path, PixelBuffer& into) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    const auto version = checksum(reinterpret_cast<const std::uint8_t*>(version_.data()), version_.size());
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != version ||
        h.width != static_cast<std::uint32_t>(into.width) || h.height != static_cast<std::uint32_t>(into.height))
        return false;
    // Read into a spare buffer: a short or damaged entry must leave nothing behind.
    std::vector<std::uint8_t> pixels(into.rgba.size());
    if (!in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()))) return false;
    if (in.peek() != std::char_traits<char>::eof()) return false;  // longer than its header says
    if (checksum(pixels.data(), pixels.size()) != h.sum) return false;
    into.rgba = std::move(pixels);
    return true;
}

void PictureCache::save(const std::string& path, const PixelBuffer& px) const {
    // A cache that cannot be written costs a repaint next time, nothing more.
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // The process id and the counter keep two writers of one entry, in different processes or
    // threads, off each other's temporary file.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial_++);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = checksum(reinterpret_cast<const std::uint8_t*>(version_.data()), version_.size());
    h.width = static_cast<std::uint32_t>(px.width);
    h.height = static_cast<std::uint32_t>(px.height);
    h.sum = checksum(px.rgba.data(), px.rgba.size());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(px.rgba.data()), static_cast<std::streamsize>(px.rgba.size()));
        // Buffered bytes may fail to reach the file until close, so the stream is tested after it.
        out.close();
        if (!out) {
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

// Runs with the picture's mutex held by pixels(), so a painter must not ask the same picture for
// its pixels.
void Picture::paint(PixelBuffer& into) const {
    PictureCache* cache = cacheKey.empty() ? nullptr : PictureCache::active();
    if (cache)
        cache->fill(cacheKey, into, painter_);
    else if (painter_)
        painter_(into);
}

}  // namespace engine
