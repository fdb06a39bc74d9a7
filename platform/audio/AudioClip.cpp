/*
 * Turns WAV data into clips that the mixers can play or time. File loading and generated silence
 * both end in FromWavBytes, so each clip holds an image SDL has already parsed once. That parse
 * supplies the rate, channel count and length; its decoded samples are dropped and the file bytes
 * are kept for playback.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <fstream>
#include <iterator>

namespace platform::audio {

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWavBytes(std::move(bytes), file.stem().string(), error);
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::vector<std::uint8_t> bytes, std::string name,
                                                   std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = name + ": empty or oversized WAV";
        return nullptr;
    }
    // The reader uses `bytes` in place, so the vector may move into the clip only after the load.
    // Its size parameter is an int, hence the INT32_MAX limit above.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the reader on success and failure alike.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        if (error) *error = name + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_FreeWAV(buffer);
    // `length` counts decoded bytes. 16-bit stereo has 4-byte frames, so 176400 bytes at 44100 Hz
    // last 1 s. Zero divisors are refused first.
    int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (spec.freq <= 0 || frameBytes <= 0) {
        if (error) *error = name + ": WAV without a sample format";
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->wav_ = std::move(bytes);
    clip->frequency_ = spec.freq;
    clip->channels_ = spec.channels;
    clip->length_ = static_cast<float>(static_cast<double>(length) / frameBytes / spec.freq);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, float seconds, int frequency) {
    // Rounds to the nearest frame: 1.5 s at 22050 Hz gives 33075.
    size_t frames = seconds > 0 ? static_cast<size_t>(seconds * frequency + 0.5f) : 0;
    std::vector<std::int16_t> samples(frames, 0);
    return FromWavBytes(EncodeWav(samples, frequency, 1), std::move(name));
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int frequency, int channels) {
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    put32(36 + data);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(frequency));
    put32(static_cast<std::uint32_t>(frequency * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(data);
    for (auto s : samples) put16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace platform::audio
