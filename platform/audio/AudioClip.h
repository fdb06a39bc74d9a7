#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// A sound: the WAV file's bytes and what its header says (rate, channels, length). The device
// mixer decodes it on first play; the silent mixer only needs its length.
class AudioClip {
  public:
    // Null with `error` set when the file cannot be read or is no WAV SDL understands.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file,
                                              std::string* error = nullptr);
    static std::shared_ptr<AudioClip> FromWavBytes(std::vector<std::uint8_t> bytes, std::string name,
                                                   std::string* error = nullptr);
    // A clip of silence of a given length (tests, stand-ins).
    static std::shared_ptr<AudioClip> Silence(std::string name, float seconds, int frequency = 22050);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    const std::vector<std::uint8_t>& wav() const { return wav_; }

    // The device mixer's decoded copy (opaque here).
    std::shared_ptr<void>& deviceData() const { return device_; }

  private:
    AudioClip() = default;
    std::string name_;
    std::vector<std::uint8_t> wav_;
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    mutable std::shared_ptr<void> device_;
};

// Writes 16-bit PCM samples as a WAV file image.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int frequency, int channels);

}  // namespace platform::audio
