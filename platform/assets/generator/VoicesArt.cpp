// The characters' spoken voice lines: each caption of the voice profiles is spoken in Brazilian
// Portuguese by the speech synthesiser when one is installed, else a short babble of tones stands
// for it, one syllable-like blip per word. The profiles themselves go with the clips.
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Generator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

constexpr const char* kSynthesiser = "espeak-ng";

// The profiles are the catalogue's data file, beside the animation data folder the generator is
// given as its second argument.
fs::path ProfilesFile() {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(cmdline, arg, '\0');) args.push_back(arg);
    if (args.size() >= 3) {
        fs::path anim = fs::path(args[2]);
        if (!anim.has_filename()) anim = anim.parent_path();
        return anim.parent_path() / "catalogue" / "voices.json";
    }
    return fs::path("data") / "catalogue" / "voices.json";
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

const bool kHasSynthesiser = OnPath(kSynthesiser);

// Runs the synthesiser with an argument list (no shell), writing a WAV file.
bool Speak(const std::string& text, int pitch, const fs::path& wav) {
    std::string pitchArg = std::to_string(pitch);
    // A leading space keeps a caption from ever being read as an option.
    std::string said = " " + text;
    std::vector<std::string> args{kSynthesiser, "-v",     "pt-br", "-s",         "155",
                                  "-p",         pitchArg, "-w",    wav.string(), said};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, kSynthesiser, nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file's sound as mono 16-bit samples at the generator's rate; empty when SDL cannot read it.
Samples ReadWav(const fs::path& file) {
    SDL_AudioSpec have;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &have, &buffer, &length)) return {};
    SDL_AudioCVT cvt;
    Samples out;
    if (SDL_BuildAudioCVT(&cvt, have.format, have.channels, have.freq, AUDIO_S16SYS, 1,
                          assetgen::kSampleRate) >= 0) {
        std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        std::copy(buffer, buffer + length, work.begin());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            out.resize(static_cast<std::size_t>(cvt.len_cvt) / 2);
            std::memcpy(out.data(), work.data(), out.size() * 2);
        }
    }
    SDL_FreeWAV(buffer);
    return out;
}

// A clip path stays inside the resources folder: relative, '/'-separated, no empty, "." or ".." part.
bool IsInsideResources(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..") return false;
    return path.back() != '/';
}

// One blip per word, rising and falling like speech, at the voice's own pitch.
Samples Babble(const std::string& text, float baseHz) {
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        bool letter = c != ' ' && c != ',' && c != '.' && c != '!' && c != '?';
        if (letter && !inWord) ++words;
        inWord = letter;
    }
    if (words == 0) words = 1;
    constexpr float kWord = 0.22f, kGap = 0.06f;
    const int perWord = static_cast<int>(kWord * assetgen::kSampleRate);
    const int gap = static_cast<int>(kGap * assetgen::kSampleRate);
    Samples out(static_cast<std::size_t>(words * (perWord + gap)), 0);
    for (int w = 0; w < words; ++w) {
        float hz = baseHz * (1.0f + 0.12f * static_cast<float>((w * 7) % 3 - 1));
        for (int i = 0; i < perWord; ++i) {
            float t = static_cast<float>(i) / assetgen::kSampleRate;
            float env = std::sin(3.14159265f * static_cast<float>(i) / static_cast<float>(perWord));
            float wave = std::sin(2 * 3.14159265f * hz * t) + 0.3f * std::sin(4 * 3.14159265f * hz * t);
            out[static_cast<std::size_t>(w * (perWord + gap) + i)] =
                static_cast<std::int16_t>(wave * env * assetgen::kPeak * 0.7f * 32767.0f);
        }
    }
    return out;
}

Samples Line(const std::string& text, int voice) {
    if (kHasSynthesiser) {
        fs::path tmp = fs::temp_directory_path() / ("truco-voice-" + std::to_string(::getpid()) + ".wav");
        Samples spoken;
        if (Speak(text, 25 + (voice * 37) % 60, tmp)) spoken = ReadWav(tmp);
        std::error_code ec;
        fs::remove(tmp, ec);
        if (!spoken.empty()) {
            // Down to the peak every generated sound keeps, so lines mix with the effects.
            int peak = 1;
            for (auto v : spoken) peak = std::max(peak, std::abs(static_cast<int>(v)));
            float scale = std::min(1.0f, assetgen::kPeak * 32767.0f / static_cast<float>(peak));
            for (auto& v : spoken) v = static_cast<std::int16_t>(static_cast<float>(v) * scale);
            return spoken;
        }
        std::fprintf(stderr, "voices: the synthesiser could not speak \"%s\"; a tone stands in\n",
                     text.c_str());
    }
    return Babble(text, 140.0f + static_cast<float>((voice * 53) % 160));
}

void Make(assetgen::Generator& g) {
    fs::path file = ProfilesFile();
    std::ifstream in(file);
    nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (!in || root.is_discarded() || !root.contains("profiles") || !root["profiles"].is_array()) {
        std::fprintf(stderr, "voices: %s is missing or no voice profile list\n", file.c_str());
        ++g.failed_;
        return;
    }
    g.Copy(file, "Voices/voices.json");
    // A line is spoken once; a changed caption is spoken again when this group's version changes.
    const auto& profiles = root["profiles"];
    for (std::size_t voice = 0; voice < profiles.size(); ++voice) {
        if (!profiles[voice].is_object()) continue;
        for (const auto& [kind, lines] : profiles[voice].items()) {
            if (!lines.is_object() || !lines.contains("clips") || !lines.contains("texts")) continue;
            const auto& clips = lines["clips"];
            const auto& texts = lines["texts"];
            if (!clips.is_array() || !texts.is_array()) continue;
            for (std::size_t i = 0; i < clips.size() && i < texts.size(); ++i) {
                if (!clips[i].is_string() || !texts[i].is_string()) continue;
                if (!IsInsideResources(clips[i].get<std::string>())) {
                    std::fprintf(stderr, "voices: clip path \"%s\" leaves the resources; skipped\n",
                                 clips[i].get<std::string>().c_str());
                    ++g.failed_;
                    continue;
                }
                std::string text = texts[i].get<std::string>();
                int v = static_cast<int>(voice);
                g.Sound(clips[i].get<std::string>() + ".wav", [text, v] { return Line(text, v); });
            }
        }
    }
}

// The version says which way the lines were made, so installing the synthesiser speaks them anew.
const bool registered = assetgen::RegisterArtSet("voices", kHasSynthesiser ? "2-spoken" : "2-tones", Make);

}  // namespace
