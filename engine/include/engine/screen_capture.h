#pragma once

#include <functional>
#include <string>

#include "engine/render_texture.h"

namespace engine {

// Draws the running scene as it stands (the whole visible area) into `fileName` in the writable
// folder (a full path is taken as it is). The call-back gets (succeeded, full path) in the task
// phase of a later frame.
PendingCallback captureScreen(
    const std::function<void(bool succeeded, const std::string& fullPath)>& callback,
    const std::string& fileName);

// The running scene drawn now into an off-screen picture of the visible size (opaque black
// behind it); empty without a running scene. For tests that check a few pixels.
Image snapshotRunningScene();

// Tests: make every capture fail, as when the picture cannot be written.
void setScreenCaptureFailsForTesting(bool fail);

}  // namespace engine
