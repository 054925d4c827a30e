// A dialogue window for tests: records every call as one line, keeps each step's completion until the
// test releases it, and answers questions with the answer the test set (0 leaves the question open).
// Install puts it in the panel's place; the destructor of the guard takes it away.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/GameStory.h"
#include "level/TalkWindow.h"

struct ScriptedTalk : ITalkWindow {
    std::vector<std::string> calls;
    // Completions of the steps still waiting, oldest first.
    std::deque<Callback> pending;
    std::function<void(int)> question;
    int answer = 0;
    bool skipVisible = false;
    Callback skip;

    template <class E>
    static std::string N(E value) {
        return std::string(engine::reflect::EnumName(value));
    }
    // A step without a completion is not queued, so each Release matches a step that really waits.
    // Such a Show or Hide is the one logged with "now".
    void Keep(Callback callback) {
        if (callback)
            pending.push_back(std::move(callback));
    }
    // Runs the oldest completion; false when none waits.
    bool Release() {
        if (pending.empty())
            return false;
        // Taken off the queue before it runs, because it may start the next step, which queues its
        // own completion, or call Release again, which would otherwise run this one twice.
        Callback next = std::move(pending.front());
        pending.pop_front();
        next();
        return true;
    }

    void SetSkip(Callback skipEvent) override {
        // Read before the move below, which may leave skipEvent empty. An empty callback hides the
        // skip button.
        skipVisible = static_cast<bool>(skipEvent);
        skip = std::move(skipEvent);
    }
    void ActorShow(const std::string& head, const std::string& name, HeadShowPos pos, HeadShowType type,
                   Callback callback) override {
        calls.push_back("Show " + name + " " + head + " " + N(pos) + " " + N(type) +
                        (callback ? "" : " now"));
        Keep(std::move(callback));
    }
    void ActorHide(HeadShowPos pos, HeadHideType type, Callback callback) override {
        calls.push_back("Hide " + N(pos) + " " + N(type) + (callback ? "" : " now"));
        Keep(std::move(callback));
    }
    void ActorMove(HeadMoveType type, Callback callback, bool onSkip) override {
        // Here "now" comes from onSkip, not from a missing callback as in Show and Hide, so a move
        // logged with it can still leave a completion to release.
        calls.push_back("Move " + N(type) + (onSkip ? " now" : ""));
        Keep(std::move(callback));
    }
    void ActorTalk(HeadShowPos pos, const std::string& words, bool isThink, Callback callback) override {
        calls.push_back(std::string(isThink ? "Think " : "Talk ") + N(pos) + " " + words);
        Keep(std::move(callback));
    }
    void ActorTalkOnce(const std::string& head, const std::string& name, HeadShowPos pos,
                       const std::string& words, Callback callback) override {
        calls.push_back("TalkOnce " + name + " " + head + " " + N(pos) + " " + words);
        Keep(std::move(callback));
    }
    void Narrator(NarratorPos pos, const std::string& words, Callback callback) override {
        calls.push_back("Narrator " + N(pos) + " " + words);
        Keep(std::move(callback));
    }
    void ShowOptions(const std::string& text, const std::string& o1, const std::string& o2,
                     const std::string& o3, std::function<void(int)> action) override {
        // Logged before any answer is given, so lines caused by the answer come after it. An
        // unused option leaves its place empty, as in "Options Go? [Yes|No|]".
        calls.push_back("Options " + text + " [" + o1 + "|" + o2 + "|" + o3 + "]");
        question = std::move(action);
        // A set answer is given at once, inside this call. With 0 the test calls question itself
        // when it is ready.
        if (answer > 0 && question)
            question(answer);
    }
    // Only logged: pending completions and an open question stay for the test to use.
    void Close() override { calls.push_back("Close"); }
};

// Shares ownership of the window, so calls can be read for as long as the guard lives. On leaving
// it installs null, not an earlier window.
struct ScriptedTalkGuard {
    std::shared_ptr<ScriptedTalk> window = std::make_shared<ScriptedTalk>();
    ScriptedTalkGuard() { TalkWindow::Install(window); }
    ~ScriptedTalkGuard() { TalkWindow::Install(nullptr); }
    ScriptedTalk* operator->() const { return window.get(); }
};
