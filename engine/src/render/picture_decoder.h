#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "sdl_texture.h"

namespace engine {

// A picture file read and decoded into the canvas layout, with its traits found; or why not.
struct DecodedPicture {
    SDL_Surface* surface = nullptr;  // owned; null when the file gave no picture
    PictureTraits traits;
    std::string problem;  // for the log, when there is no picture

    DecodedPicture() = default;
    DecodedPicture(DecodedPicture&& other) noexcept;
    DecodedPicture& operator=(DecodedPicture&& other) noexcept;
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;
    ~DecodedPicture();
    // Hands the surface over.
    SDL_Surface* release();
};

// Reads and decodes one picture file; safe on any thread. A picture from outside the pack
// (`outside`) is refused before decoding unless its header is a PNG's or a JPEG's within the
// pixel cap, and it is decoded as the format its header gives.
DecodedPicture decodePictureFile(const std::string& path, bool outside);
// How many times a decoder was run on a file's bytes, on any thread.
uint64_t pictureDecoderRuns();

// Decodes pictures asked for ahead of use on a worker thread, in the order asked. The main
// thread takes each result when it needs the picture; one it needs before the worker has
// started on it is decoded on the spot instead, so what a frame shows never depends on how far
// the worker has got.
class PictureDecoder {
public:
    ~PictureDecoder();

    void ahead(const std::string& path, bool outside);
    // The picture decoded ahead: waits while the worker is on it. Nothing when it was not asked
    // for, or the worker has not started on it (it is no longer asked for: the caller decodes).
    std::optional<DecodedPicture> take(const std::string& path);
    // Decoded ahead and waiting to be taken.
    bool ready(const std::string& path);
    // Asked for and not yet taken or forgotten: queued, being decoded or ready.
    bool expected(const std::string& path);
    // No longer wanted: dropped from the queue, or its result freed.
    void forget(const std::string& path);
    // Waits until everything asked for is decoded.
    void finishAll();
    // Drops everything and ends the worker (a later `ahead` starts it again).
    void stop();
    uint64_t decodedAhead() const { return decoded_.load(); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::pair<std::string, bool>> queue_;
    std::string current_;  // being decoded now
    std::unordered_map<std::string, DecodedPicture> done_;
    bool stopping_ = false;
    bool noWorker_ = false;  // none could be started: everything is decoded when needed
    std::thread worker_;
    std::atomic<uint64_t> decoded_{0};
};

}  // namespace engine
