// The headless frames the screen tests draw: a software renderer without a window at the 1280×720 the
// screens are laid out for, the check that a screen's parts stand inside it, and the frame kept in
// the test's folder (and, with TAVREL_SHOTS set to a folder, copied there for a look).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Backend;
class GameObject;
}  // namespace engine

class TempDir;

namespace testsupport {

// The software renderer without a window, by default at 1280×720; null, with the backend's log
// line, when it cannot start.
std::unique_ptr<engine::Backend> HeadlessBackend(int width = 1280, int height = 720);

// Clears to the screens' dark backdrop, draws every canvas and presents the frame.
void DrawUi(engine::Backend& backend);

// Saves the frame presented last as `file` in `dir`, failing the test when it cannot; with
// TAVREL_SHOTS set to a folder the file is copied there too.
void KeepShot(engine::Backend& backend, const TempDir& dir, const std::string& file);

// Fails the test, naming `shot`, for each of `parts` that is missing, has no width or reaches
// outside the screen; then draws the frame and keeps it as `shot`.png. A missing part stops the
// shot before it is drawn.
void ShootInsideScreen(engine::Backend& backend, const TempDir& dir, const std::string& shot,
                       const std::vector<engine::GameObject*>& parts);

}  // namespace testsupport
