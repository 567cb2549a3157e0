#pragma once

#include <string>

#include "engine/image.h"

namespace host {

// The PNG file of `image`, in memory: the same bytes the engine's PNG writer puts in a file, so
// that the host can write them itself and check every write. Empty when it cannot encode.
std::string encodePng(const engine::Image& image);

}  // namespace host
