#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/geometry.h"
#include "engine/input_script.h"
#include "output_file.h"

namespace host {

// Writes every event the host hands to the game, one line each in the input-file format, so
// that --input plays the session again. Lines reach the file at the end of each frame; a file
// that cannot take them keeps the frames written in full, and the recording stops there.
class InputRecorder {
public:
    // Null with the reason when the file cannot be made (see OutputFile).
    static std::unique_ptr<InputRecorder> open(const std::string& path, std::string& error);

    void write(const engine::ScriptedInput& event);
    // The frame clock's start, as the comment line --input reads it back from.
    void writeStartTime(int64_t seconds);
    void endFrame();
    // Closes the file. False (logged) when some of the session could not be written.
    bool close();

private:
    InputRecorder(std::string path, std::unique_ptr<OutputFile> file)
        : path_(std::move(path)), file_(std::move(file)) {}
    void reportFailure();

    std::string path_;
    std::unique_ptr<OutputFile> file_;
    std::string pending_;
    int frame_ = 0;
    bool reported_ = false;
};

// The one door through which window and replayed input reach the game: touches and keys go to
// the input queue, background and foreground to the application; each is recorded when asked.
class HostInput {
public:
    HostInput(engine::Application& app, InputRecorder* recorder) : app_(app), recorder_(recorder) {}

    // The frame the next events belong to: the next one the director runs.
    void setFrame(int frame) { frame_ = frame; }
    int frame() const { return frame_; }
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
