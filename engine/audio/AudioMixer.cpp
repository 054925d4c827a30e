/*
 * Builds a tree of volume groups from JSON text and turns their decibel settings into linear
 * gains. FromJson fills groups_ in file order and links each group to a parent already in that
 * list, so Gain can later follow the raw parent pointers to the root. SetFloat and GetFloat reach
 * the same stored decibels through a parameter name. No gain is cached, so a changed volume counts
 * in the next Gain call of that group and of its descendants.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

float AudioMixer::DecibelsToGain(float dB) {
    // -20 dB gives 10^-1 = 0.1. At -80 dB the formula would still give 0.0001, so the cut makes it
    // true silence.
    return dB <= -80 ? 0.0f : std::pow(10.0f, dB / 20);
}

float AudioMixerGroup::Gain() const {
    float gain = AudioMixer::DecibelsToGain(volume_);
    // A group at -20 dB under a parent at -20 dB gets 0.1 * 0.1 = 0.01; one ancestor at -80 dB or
    // less makes the whole product zero.
    for (const AudioMixerGroup* p = parent_; p; p = p->parent_)
        gain *= AudioMixer::DecibelsToGain(p->volume_);
    return gain;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, std::string_view source) {
    auto mixer = std::make_shared<AudioMixer>();
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check rejects.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("groups") || !doc["groups"].is_array()) {
        Log::Warning("[Error] AudioMixer cannot read " + std::string(source));
        return nullptr;
    }
    for (const auto& g : doc["groups"]) {
        if (!g.is_object() || !g.contains("path") || !g["path"].is_string()) {
            Log::Warning("[Error] AudioMixer group without a path in " + std::string(source));
            return nullptr;
        }
        auto group = std::make_unique<AudioMixerGroup>();
        group->path_ = g["path"].get<std::string>();
        const auto slash = group->path_.rfind('/');
        group->name_ = slash == std::string::npos ? group->path_ : group->path_.substr(slash + 1);
        group->parameter_ = g.value("parameter", std::string());
        group->volume_ = g.value("volume", 0.0f);
        group->stream_ = g.value("stream", false);
        group->mixer_ = mixer.get();
        // "Master/Music/Boss" needs an earlier group whose full path is "Master/Music"; a path
        // without a slash is a root.
        if (slash != std::string::npos) {
            const std::string parentPath = group->path_.substr(0, slash);
            for (const auto& other : mixer->groups_) {
                if (other->path_ == parentPath)
                    group->parent_ = other.get();
            }
            if (!group->parent_) {
                Log::Warning("[Error] AudioMixer group " + group->path_ + " comes before its parent in " +
                             std::string(source));
                return nullptr;
            }
        }
        mixer->groups_.push_back(std::move(group));
    }
    return mixer;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) {
    std::vector<AudioMixerGroup*> found;
    for (const auto& g : groups_) {
        // A plain text prefix that ignores slashes: "Master/Mu" also matches "Master/Music".
        if (g->path_.starts_with(subPath))
            found.push_back(g.get());
    }
    return found;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    for (const auto& g : groups_) {
        // The empty check keeps groups without a parameter out of reach. When two groups share a
        // parameter, the first in file order answers.
        if (!g->parameter_.empty() && g->parameter_ == parameter) {
            g->volume_ = dB;
            return true;
        }
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    for (const auto& g : groups_) {
        if (!g->parameter_.empty() && g->parameter_ == parameter) {
            dB = g->volume_;
            return true;
        }
    }
    return false;
}

}  // namespace engine
