// The audio mixer: named groups in a tree ("Master", "Master/Music", "Master/Sound" ...), each with
// an exposed volume parameter in decibels. A source sent to a group plays at the product of the
// gains 10^(dB/20) of the group and its parents; -80 dB or less is silence. The mixer is content:
// read from a JSON file ({"groups": [{"path": "Master/Music", "parameter": "MusicVolume",
// "volume": 0, "stream": true}, ...]}, parents listed before children; "stream" marks the group
// whose clips play as the one music stream). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
  public:
    const std::string& name() const { return name_; }  // the last part of the path
    const std::string& path() const { return path_; }
    const AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* audioMixer() const { return mixer_; }
    // The linear gain of this group and its parents.
    float Gain() const;
    // Its clips play as the one music stream.
    bool streams() const { return stream_; }

  private:
    friend class AudioMixer;
    std::string name_, path_, parameter_;
    float volume_ = 0;
    bool stream_ = false;
    AudioMixerGroup* parent_ = nullptr;
    AudioMixer* mixer_ = nullptr;
};

class AudioMixer {
  public:
    // Null, with a warning naming `source`, when the text is not a mixer.
    static std::shared_ptr<AudioMixer> FromJson(std::string_view text, std::string_view source);

    // Groups whose path begins with `subPath`, in the mixer's order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath);
    // False for a parameter no group exposes.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& dB) const;

    static float DecibelsToGain(float dB);

  private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

}  // namespace engine
