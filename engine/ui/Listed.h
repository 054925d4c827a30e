// A mix-in for the few interface components (canvases, masks) that the per-frame draw and hit tests
// ask about on every object: each instance keeps itself on a list of its kind, so "does this object
// hold one?" is a walk over a handful of entries instead of a cast of every component of every
// object. Copies (Instantiate) list themselves too; an entry leaves the list when it is deleted, and
// a destroyed one that is not yet deleted is skipped by its IsAlive. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine::ui {

template <class T>
class Listed {
  public:
    // What go->GetComponent<T>() gives, asked of the list first.
    static T* On(const GameObject* go) {
        for (Listed* l : List()) {
            T* t = static_cast<T*>(l);
            if (t->gameObject() == go && t->IsAlive())
                return go->template GetComponent<T>();
        }
        return nullptr;
    }

  protected:
    // Every listed instance not yet deleted, live or not, in the order they were made; the kind's own
    // statics cast each entry to T.
    static const std::vector<Listed*>& Instances() { return List(); }

    Listed() { List().push_back(this); }
    Listed(const Listed&) : Listed() {}
    Listed& operator=(const Listed&) { return *this; }
    ~Listed() {
        auto& list = List();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

  private:
    static std::vector<Listed*>& List() {
        static std::vector<Listed*> list;
        return list;
    }
};

}  // namespace engine::ui
