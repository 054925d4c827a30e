/*
 * Checks the slot that holds one replaceable implementation of an interface and falls back to a
 * default when it is empty. ISeam is a minimal interface, Fixed stands for an installed
 * implementation, and Fallback is the default that logs its use. The slot is static and does not
 * own what it points to, so tests install stack objects and the fixture clears it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "framework/Installable.h"

namespace {

// A seam of one question; its default answers 0 and notes that nothing is installed.
class ISeam : public Installable<ISeam> {
  public:
    virtual ~ISeam() = default;
    static ISeam& Default();
    virtual int Answer() = 0;
};

class Fixed final : public ISeam {
  public:
    explicit Fixed(int value) : value_(value) {}
    int Answer() override { return value_; }

  private:
    int value_;
};

class Fallback final : public ISeam {
  public:
    int Answer() override {
        // The call goes through here on every answer; the limit of one log line is kept inside
        // NoteDefault.
        NoteDefault("ISeam", "the answer is 0");
        return 0;
    }
};

// Defined after Fallback because it needs the complete type. The function-local static lives on
// after the call, so the returned reference stays valid.
ISeam& ISeam::Default() {
    static Fallback fallback;
    return fallback;
}

class InstallableTest : public ::testing::Test {
  protected:
    // A test may end with a local object still installed, so the pointer is cleared before the
    // next test can use it.
    void TearDown() override { ISeam::Install(nullptr); }
    engine::LogCapture log_;
};

TEST_F(InstallableTest, GetAnswersTheInstalledImplementationAndOnlyItsOwnUninstallTakesItAway) {
    Fixed one(1);
    Fixed two(2);
    EXPECT_EQ(ISeam::Installed(), nullptr);
    EXPECT_EQ(ISeam::Get().Answer(), 0);

    ISeam::Install(&one);
    EXPECT_EQ(ISeam::Installed(), &one);
    EXPECT_EQ(ISeam::Get().Answer(), 1);
    ISeam::Install(&two);
    // A late uninstall of the one replaced leaves the newer in place.
    ISeam::Uninstall(&one);
    EXPECT_EQ(ISeam::Get().Answer(), 2);
    // Null does not match the installed object, so it is no shortcut for clearing the slot.
    ISeam::Uninstall(nullptr);
    EXPECT_EQ(ISeam::Get().Answer(), 2);
    ISeam::Uninstall(&two);
    EXPECT_EQ(ISeam::Installed(), nullptr);
    EXPECT_EQ(ISeam::Get().Answer(), 0);
}

TEST_F(InstallableTest, TheDefaultLogsOnceUntilAnImplementationComesAndGoes) {
    // An earlier test may have used up the single note. Installing null makes it due again, and
    // Clear drops what was captured so far.
    ISeam::Install(nullptr);
    log_.Clear();
    ISeam::Get().Answer();
    ISeam::Get().Answer();
    EXPECT_EQ(log_.Count("ISeam: nothing installed, the answer is 0"), 1);

    Fixed one(1);
    ISeam::Install(&one);
    ISeam::Get().Answer();
    EXPECT_EQ(log_.Count("ISeam: nothing installed"), 1);
    ISeam::Uninstall(&one);
    ISeam::Get().Answer();
    ISeam::Get().Answer();
    // Two calls add one line, not two: the note became due again when the implementation came and
    // went.
    EXPECT_EQ(log_.Count("ISeam: nothing installed"), 2);
}

TEST_F(InstallableTest, AScopedInstallPutsBackWhatWasThereUnlessSomethingNewerCame) {
    Fixed outer(1);
    Fixed inner(2);
    Fixed newer(3);
    ISeam::Install(&outer);
    {
        ScopedInstall<ISeam> scope(&inner);
        EXPECT_EQ(ISeam::Get().Answer(), 2);
    }
    EXPECT_EQ(ISeam::Installed(), &outer);
    {
        ScopedInstall<ISeam> scope(&inner);
        // On leaving the scope, inner is no longer the installed object, so outer is not put back
        // over newer.
        ISeam::Install(&newer);
    }
    EXPECT_EQ(ISeam::Installed(), &newer);
}

}  // namespace
