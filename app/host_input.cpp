#include "host_input.h"

#include "engine/input_queue.h"
#include "engine/log.h"
#include "engine/user_default.h"

namespace host {

using engine::InputEvent;
using engine::InputQueue;
using engine::KeyCode;
using Kind = engine::ScriptedInput::Kind;

namespace {

void pushBackKey(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    e.key = KeyCode::BACK;
    InputQueue::instance().push(e);
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file) {
        engine::platformLog(engine::LogLevel::Error, "main", "cannot create the record file %s",
                            path.c_str());
        return nullptr;
    }
    std::fputs("# torvanelle input recording: replay with --input\n", file);
    engine::platformLog(engine::LogLevel::Info, "main", "recording input to %s", path.c_str());
    return std::unique_ptr<InputRecorder>(new InputRecorder(file));
}

InputRecorder::~InputRecorder() { std::fclose(file_); }

void InputRecorder::write(const engine::ScriptedInput& event) {
    std::fputs((engine::formatInputLine(event) + "\n").c_str(), file_);
}

void InputRecorder::writeStartTime(int64_t seconds) {
    std::fputs((engine::formatStartTimeLine(seconds) + "\n").c_str(), file_);
}

void InputRecorder::endFrame() { std::fflush(file_); }

engine::ScriptedInput HostInput::event(Kind kind) const {
    engine::ScriptedInput e;
    e.frame = frame_;
    e.kind = kind;
    return e;
}

void HostInput::touch(Kind kind, int id, engine::Vec2 location) {
    engine::ScriptedInput e = event(kind);
    e.id = id;
    e.location = location;
    apply(e);
}

void HostInput::apply(const engine::ScriptedInput& e) {
    if (recorder_) {
        engine::ScriptedInput stamped = e;
        stamped.frame = frame_;
        recorder_->write(stamped);
    }
    InputQueue& queue = InputQueue::instance();
    switch (e.kind) {
        case Kind::Down:
            queue.touchDown(e.id, e.location);
            break;
        case Kind::Move:
            queue.touchMove(e.id, e.location);
            break;
        case Kind::Up:
            queue.touchUp(e.id, e.location);
            break;
        case Kind::Cancel:
            queue.touchCancel(e.id, e.location);
            break;
        case Kind::BackKey:
            pushBackKey(InputEvent::Kind::KeyPressed);
            pushBackKey(InputEvent::Kind::KeyReleased);
            break;
        case Kind::BackKeyPress:
            pushBackKey(InputEvent::Kind::KeyPressed);
            break;
        case Kind::BackKeyRelease:
            pushBackKey(InputEvent::Kind::KeyReleased);
            break;
        case Kind::Background:
            engine::platformLog(engine::LogLevel::Info, "main", "to the background");
            app_.applicationDidEnterBackground();
            // A phone may end a process in the background without a word: saves are on disk first.
            engine::UserDefault::getInstance()->waitForWrites();
            break;
        case Kind::Foreground:
            engine::platformLog(engine::LogLevel::Info, "main", "back to the foreground");
            app_.applicationWillEnterForeground();
            break;
    }
}

void HostInput::feed(const std::vector<engine::ScriptedInput>& script, size_t& next) {
    for (; next < script.size() && script[next].frame <= frame_; ++next) apply(script[next]);
}

}  // namespace host
