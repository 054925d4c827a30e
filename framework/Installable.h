// Installable: the one form of a seam through which a lower layer reaches an implementation that lives
// above it (docs/layers.md). The interface I derives from Installable<I> and declares
// `static I& Default();`, the implementation that answers while none is installed: it logs what it
// skips (NoteDefault, once until the next install) and completes, so a run without the upper layer
// still goes to its end. game/ installs the implementations at start-up (game/GameWiring.cpp) and
// keeps them alive while installed; Uninstall(impl) takes impl away only while it is the installed
// one, so a late uninstall never takes a newer implementation away. Get() answers the installed
// implementation or the default; Installed() answers null when none is installed. ScopedInstall puts
// an implementation in for a scope and what was there before back at its end (tests). Main thread
// only.
#pragma once

#include <string_view>

#include "framework/LogUtils.h"

template <class I>
class Installable {
  public:
    // Null takes away whatever is installed.
    static void Install(I* impl) {
        installed_ = impl;
        defaultNoted_ = false;
    }
    static void Uninstall(const I* impl) {
        if (impl && installed_ == impl)
            Install(nullptr);
    }
    static I* Installed() { return installed_; }
    static I& Get() { return installed_ ? *installed_ : I::Default(); }

  protected:
    Installable() = default;
    ~Installable() = default;

    // The default's line: the first call without an implementation logs the seam and what it skips;
    // later calls stay quiet until an implementation comes and goes again.
    static void NoteDefault(std::string_view seam, std::string_view skipped) {
        if (defaultNoted_)
            return;
        defaultNoted_ = true;
        LogUtils::Log(std::string(seam) + ": nothing installed, " + std::string(skipped));
    }

  private:
    static inline I* installed_ = nullptr;
    static inline bool defaultNoted_ = false;
};

// An implementation installed for the life of this object; what was installed before comes back at its
// end, unless something else has been installed meanwhile.
template <class I>
class ScopedInstall {
  public:
    explicit ScopedInstall(I* impl) : impl_(impl), previous_(I::Installed()) { I::Install(impl); }
    ~ScopedInstall() {
        if (I::Installed() == impl_)
            I::Install(previous_);
    }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

  private:
    I* impl_;
    I* previous_;
};
