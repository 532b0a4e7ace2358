#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Picture.h"

namespace engine {

// Painted pictures kept on disk between runs, one file a picture, so that a start paints only
// what changed. An entry holds the art version it was painted for, its size and a checksum of
// its pixels; one that does not match in every respect is painted again and replaced, never
// shown. Entries are written to a temporary name and renamed, so a reader never sees half a file.
//
// Safe to use from the painting workers at once.
class PictureCache {
public:
    // artVersion: changes whenever the code that paints pictures changes what it paints.
    PictureCache(std::string directory, std::string artVersion);

    // $XDG_CACHE_HOME/<appFolder>, else ~/.cache/<appFolder>; empty when neither is known.
    static std::string defaultDirectory(const std::string& appFolder);

    // The cache painting goes through in this process, or null: pictures are then painted
    // every time. The app sets it once, before the first picture is drawn.
    static void setActive(PictureCache* cache);
    static PictureCache* active();

    // Fills into (already width x height) from the entry for key, or paints it and stores it.
    void fill(std::string_view key, PixelBuffer& into, const Picture::Painter& painter);

    // The file an entry lives in.
    std::string entryPath(std::string_view key, int width, int height) const;
    const std::string& directory() const { return dir_; }

    std::uint64_t painted() const { return painted_; }
    std::uint64_t loaded() const { return loaded_; }

private:
    bool load(const std::string& path, PixelBuffer& into) const;
    void save(const std::string& path, const PixelBuffer& px) const;

    std::string dir_;
    std::string version_;
    std::atomic<std::uint64_t> painted_{0};
    std::atomic<std::uint64_t> loaded_{0};
    mutable std::atomic<std::uint64_t> serial_{0};
};

}  // namespace engine
