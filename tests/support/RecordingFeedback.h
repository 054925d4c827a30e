// A feedback that records every tip and floating number, installed while it lives.
#pragma once

#include <string>
#include <vector>

#include "units/IActorFeedback.h"

class RecordingFeedback : public IActorFeedback {
  public:
    struct Number {
        std::string text;
        NumberType type;
        engine::Vector3 worldPos;
        float delay;
    };

    RecordingFeedback() { Install(this); }
    ~RecordingFeedback() override { Install(nullptr); }
    RecordingFeedback(const RecordingFeedback&) = delete;
    RecordingFeedback& operator=(const RecordingFeedback&) = delete;

    void AddMsg(const std::string& text) override { msgs.push_back(text); }
    void ShowNumber(const std::string& text, NumberType type, engine::Vector3 worldPos,
                    float delay) override {
        numbers.push_back({text, type, worldPos, delay});
    }

    std::vector<std::string> msgs;
    std::vector<Number> numbers;
};
