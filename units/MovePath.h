// A unit's route: a last-in-first-out stack of steps, each a position and the facing with which the
// unit enters it. Routes are built from their far end back toward the start, so popping walks them
// from the start outward. TopFirst() reads the steps in walking order without consuming them (the
// path marks draw them so).
#pragma once

#include <optional>
#include <vector>

#include "framework/GameTypes.h"

template <class T>
struct MoveNode {
    T Pos{};
    ActorDir Dir = ActorDir::Up;
};

template <class T>
class MovePath {
  public:
    std::vector<MoveNode<T>> Nodes;  // bottom first; the top is the next step

    void PushNode(const T& pos, ActorDir dir) { Nodes.push_back({pos, dir}); }
    // The top step, or none when the path is empty.
    std::optional<MoveNode<T>> PopNode() {
        if (Nodes.empty())
            return std::nullopt;
        MoveNode<T> top = Nodes.back();
        Nodes.pop_back();
        return top;
    }
    // The steps from the top (the next one) to the bottom (the target), leaving the path as it is.
    // A plain pair of reverse iterators: clang's ranges over this standard library do not compile.
    struct Steps {
        typename std::vector<MoveNode<T>>::const_reverse_iterator first, last;
        auto begin() const { return first; }
        auto end() const { return last; }
    };
    Steps TopFirst() const { return {Nodes.rbegin(), Nodes.rend()}; }
    int Count() const { return static_cast<int>(Nodes.size()); }
    void Clear() { Nodes.clear(); }
};
