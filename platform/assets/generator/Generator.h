#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Sounds.h"
#include "platform/audio/AudioClip.h"

namespace assetgen {

namespace fs = std::filesystem;

class Generator {
  public:
    Generator(fs::path out, bool rewrite) : out_(std::move(out)), rewrite_(rewrite) {}

    // Writes `path` (relative, with extension) unless it is already there.
    void Image(const std::string& path, int w, int h, const std::function<void(Canvas&)>& draw) {
        fs::path file = out_ / path;
        if (!rewrite_ && fs::exists(file)) {
            ++skipped_;
            return;
        }
        Canvas canvas(w, h);
        draw(canvas);
        if (canvas.SavePng(file))
            ++written_;
        else
            ++failed_;
    }

    void Sound(const std::string& path, const std::function<std::vector<std::int16_t>()>& make) {
        fs::path file = out_ / path;
        if (!rewrite_ && fs::exists(file)) {
            ++skipped_;
            return;
        }
        auto bytes = platform::audio::EncodeWav(make(), kSampleRate, 1);
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream o(file, std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (o)
            ++written_;
        else
            ++failed_;
    }

    // Copies `from` to `path` when the copy is missing or older.
    void Copy(const fs::path& from, const std::string& path) {
        fs::path file = out_ / path;
        std::error_code ec;
        if (fs::exists(file, ec) && fs::last_write_time(file, ec) >= fs::last_write_time(from, ec)) {
            ++skipped_;
            return;
        }
        fs::create_directories(file.parent_path(), ec);
        if (fs::copy_file(from, file, fs::copy_options::overwrite_existing, ec))
            ++written_;
        else
            ++failed_;
    }

    // The project's data folder (catalogue, animation data), for groups drawn from data.
    const fs::path& DataDir() const { return dataDir_; }
    void SetDataDir(fs::path dir) { dataDir_ = std::move(dir); }

    int written_ = 0, skipped_ = 0, failed_ = 0;

  private:
    fs::path out_;
    fs::path dataDir_ = "data";
    bool rewrite_;
};

// A group of placeholder files drawn by a source file of its own. Its version joins the stamp, so
// changing one group's drawing rewrites the files.
struct ArtSet {
    const char* name;
    const char* version;
    void (*make)(Generator&);
};
std::vector<ArtSet>& ArtSets();
// Called from a static initialiser in the group's file.
bool RegisterArtSet(const char* name, const char* version, void (*make)(Generator&));

}  // namespace assetgen
