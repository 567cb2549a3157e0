#include "engine/frame_marks.h"

namespace engine {
namespace {

// A bound so that a process nobody reads the marks of keeps a small list.
constexpr size_t kMaxMarks = 256;

std::vector<std::string>& marks() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

void addFrameMark(const std::string& mark) {
    if (marks().size() < kMaxMarks) marks().push_back(mark);
}

std::vector<std::string> takeFrameMarks() {
    std::vector<std::string> taken;
    taken.swap(marks());
    return taken;
}

}  // namespace engine
