#pragma once

#include <string>
#include <vector>

namespace engine {

// The system fonts that draw the glyphs a pack font lacks, best first (Latin, then Japanese),
// as files. Asked of fontconfig once per process; a family it does not have is left out.
const std::vector<std::string>& systemFallbackFonts();

}  // namespace engine
