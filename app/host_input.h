#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/geometry.h"
#include "engine/input_script.h"

namespace host {

// Writes every event the host hands to the game, one line each in the input-file format, so
// that --input plays the session again. Lines reach the file at the end of each frame.
class InputRecorder {
public:
    // Null (with a log line) when the file cannot be created.
    static std::unique_ptr<InputRecorder> open(const std::string& path);
    ~InputRecorder();

    void write(const engine::ScriptedInput& event);
    // The frame clock's start, as the comment line --input reads it back from.
    void writeStartTime(int64_t seconds);
    void endFrame();

private:
    explicit InputRecorder(std::FILE* file) : file_(file) {}
    std::FILE* file_;
};

// The one door through which window and replayed input reach the game: touches and keys go to
// the input queue, background and foreground to the application; each is recorded when asked.
class HostInput {
public:
    HostInput(engine::Application& app, InputRecorder* recorder) : app_(app), recorder_(recorder) {}

    // The frame the next events belong to: the next one the director runs.
    void setFrame(int frame) { frame_ = frame; }
    void apply(const engine::ScriptedInput& event);
    void touch(engine::ScriptedInput::Kind kind, int id, engine::Vec2 location);
    void key(engine::ScriptedInput::Kind kind) { apply(event(kind)); }
    void background() { apply(event(engine::ScriptedInput::Kind::Background)); }
    void foreground() { apply(event(engine::ScriptedInput::Kind::Foreground)); }

    // Feeds the script's events of the current frame; `next` moves past them.
    void feed(const std::vector<engine::ScriptedInput>& script, size_t& next);

private:
    engine::ScriptedInput event(engine::ScriptedInput::Kind kind) const;

    engine::Application& app_;
    InputRecorder* recorder_;
    int frame_ = 0;
};

}  // namespace host
