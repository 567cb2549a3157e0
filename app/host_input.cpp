/*
 * Turns window events and replayed script events into the same calls on the input queue and the
 * application. Everything passes through one apply step, which records an event before delivering
 * it, so a recording keeps the order of delivery. The recorder gathers lines in memory and hands
 * them to the file once a frame. The host must keep the frame number current, because it both
 * stamps recorded events and decides which script events are due.
 */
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

// The recorder is built only once the file is open, so `file_` is set until close() resets it. The
// header line is merely queued and goes out with the first write.
std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path, std::string& error) {
    std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
    if (!file) return nullptr;
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(path, std::move(file)));
    recorder->pending_ = "# torvanelle input recording: replay with --input\n";
    engine::platformLog(engine::LogLevel::Info, "main", "recording input to %s", path.c_str());
    return recorder;
}

void InputRecorder::write(const engine::ScriptedInput& event) {
    pending_ += engine::formatInputLine(event);
    pending_ += '\n';
}

void InputRecorder::writeStartTime(int64_t seconds) {
    pending_ += engine::formatStartTimeLine(seconds);
    pending_ += '\n';
}

void InputRecorder::endFrame() {
    // The count advances even for a frame without input, or the number in the failure message
    // would drift.
    ++frame_;
    if (pending_.empty() || reported_) return;
    if (!file_->write(pending_)) reportFailure();
    pending_.clear();
}

// Logs only the first failure. endFrame has already advanced the counter when it calls this, hence
// the minus one: a failure while ending the first frame names frame 0.
void InputRecorder::reportFailure() {
    if (reported_) return;
    reported_ = true;
    engine::platformLog(engine::LogLevel::Error, "main",
                        "the record file %s could not be written (%s): the recording stops "
                        "before frame %d",
                        path_.c_str(), file_->problem().c_str(), frame_ - 1);
}

// May be called again: once the file is gone it just repeats the outcome. The file is closed even
// after a failed write, and lines queued since the last endFrame are written first.
bool InputRecorder::close() {
    if (!file_) return !reported_;
    if (!pending_.empty() && !reported_ && !file_->write(pending_)) reportFailure();
    pending_.clear();
    std::string error;
    if (!file_->close(error)) reportFailure();
    file_.reset();
    return !reported_;
}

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
        // The stamp is the frame of delivery, not the script's own: an event marked 10 but fed at
        // frame 12 is recorded as 12.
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
            // One script event stands for a whole key stroke, so press and release are queued
            // together, in that order.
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
    // Needs the script sorted by frame, since it stops at the first later event. Using <= also
    // delivers events whose frame has already passed: at frame 5, events for 3, 5, 5 and 8 apply
    // the first three and leave `next` at 3.
    for (; next < script.size() && script[next].frame <= frame_; ++next) apply(script[next]);
}

}  // namespace host
