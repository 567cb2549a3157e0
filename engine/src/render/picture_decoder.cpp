/*
 * Reads picture files, checks them and decodes them into surfaces, either on the spot through
 * decodePictureFile or ahead of need on one worker thread. A path given to ahead moves from queue_
 * to current_ to done_, and take or forget removes it. mutex_ guards all three, and the worker
 * lets go of it while it decodes. wake_ tells the worker of new work or of the end; finished_
 * tells waiting callers that a decode is over.
 */
#include "picture_decoder.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/picture_header.h"

namespace engine {
namespace {

std::atomic<uint64_t> g_decoderRuns{0};

// The whole file, when it is a regular file of at most `most` bytes.
bool readWhole(const std::string& path, size_t most, std::vector<uint8_t>& bytes,
               std::string& problem) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = "cannot be read";
        return false;
    }
    // stat follows links, so a link to a regular file passes; a directory, pipe or device is
    // turned away before fopen, which could block on a pipe.
    if (!S_ISREG(info.st_mode)) {
        problem = "is not a file";
        return false;
    }
    // Compared before the buffer is sized, so an oversized file costs no memory.
    if (uint64_t(info.st_size) > most) {
        problem = "refused before reading (" + std::to_string(info.st_size) + " bytes, at most " +
                  std::to_string(most) + ")";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        problem = "cannot be read";
        return false;
    }
    bytes.resize(size_t(info.st_size));
    // An empty vector may have a null data(), so an empty file skips fread and counts as read
    // whole. A file that shrank since the stat reads short and fails below.
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) {
        problem = "cannot be read whole";
        return false;
    }
    return true;
}

}  // namespace

DecodedPicture::DecodedPicture(DecodedPicture&& other) noexcept
    : surface(other.surface), traits(other.traits), problem(std::move(other.problem)) {
    // Only one of the two may free the surface, so the source gives up its pointer.
    other.surface = nullptr;
}

DecodedPicture& DecodedPicture::operator=(DecodedPicture&& other) noexcept {
    if (this != &other) {
        if (surface) SDL_FreeSurface(surface);
        surface = other.surface;
        traits = other.traits;
        problem = std::move(other.problem);
        other.surface = nullptr;
    }
    return *this;
}

DecodedPicture::~DecodedPicture() {
    if (surface) SDL_FreeSurface(surface);
}

SDL_Surface* DecodedPicture::release() { return std::exchange(surface, nullptr); }

DecodedPicture decodePictureFile(const std::string& path, bool outside) {
    DecodedPicture picture;
    std::vector<uint8_t> bytes;
    // Pictures from the pack have no size cap: size_t(-1) is the largest value there is.
    if (!readWhole(path, outside ? kMaxOutsidePictureBytes : size_t(-1), bytes, picture.problem))
        return picture;
    std::optional<PictureHeader> header;
    if (outside) {
        // Its size is known before any decoder allocates for it.
        std::string why;
        if (!outsidePictureAllowed(bytes.data(), bytes.size(), &why)) {
            picture.problem = "refused before decoding (" + why + ")";
            return picture;
        }
        // The check above returns only a verdict, so the header is read again to choose the
        // decoder below.
        header = readPictureHeader(bytes.data(), bytes.size());
    }
    ++g_decoderRuns;
    SDL_RWops* source =
        SDL_RWFromConstMem(bytes.data(), int(std::min<size_t>(bytes.size(), INT32_MAX)));
    SDL_Surface* surface = nullptr;
    if (source && header) {
        // The format comes from the same header that passed the check, so IMG_Load_RW's own
        // probing cannot settle on another decoder for an outside file.
        surface = header->format == PictureHeader::Format::Png ? IMG_LoadPNG_RW(source)
                                                               : IMG_LoadJPG_RW(source);
        // These two loaders leave the source open; in the other branch IMG_Load_RW closes it
        // itself because of its second argument.
        SDL_RWclose(source);
    } else if (source) {
        surface = IMG_Load_RW(source, 1);
    }
    surface = toCanvasLayout(surface);
    if (!surface) {
        picture.problem = "does not decode";
        return picture;
    }
    picture.surface = surface;
    picture.traits = examinePixels(surface);
    return picture;
}

uint64_t pictureDecoderRuns() { return g_decoderRuns.load(); }

PictureDecoder::~PictureDecoder() { stop(); }

void PictureDecoder::ahead(const std::string& path, bool outside) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A path is held in at most one place: queued, being decoded or done. Asking again changes
    // nothing, not even its place in the queue.
    if (done_.count(path) || current_ == path) return;
    if (std::any_of(queue_.begin(), queue_.end(), [&](const auto& e) { return e.first == path; }))
        return;
    if (noWorker_) return;
    // True on the first request and again after stop has joined the worker.
    if (!worker_.joinable()) {
        // The decoders' libraries are set up here, once, rather than lazily on the worker.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        try {
            worker_ = std::thread(&PictureDecoder::run, this);
        } catch (const std::system_error& error) {
            // Without a worker every picture is decoded when it is needed, as it would be.
            platformLog(LogLevel::Warn, "resources", "no thread to decode pictures ahead: %s",
                        error.what());
            // Nothing resets this, so a failed start is not tried again by this object.
            noWorker_ = true;
            return;
        }
    }
    queue_.emplace_back(path, outside);
    wake_.notify_one();
}

std::optional<DecodedPicture> PictureDecoder::take(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waiting lets go of the mutex, which the worker needs to store its result. Looking into done_
    // before the wait would miss a picture that is just being finished.
    finished_.wait(lock, [&] { return current_ != path; });
    if (auto it = done_.find(path); it != done_.end()) {
        DecodedPicture picture = std::move(it->second);
        done_.erase(it);
        return picture;
    }
    auto queued =
        std::find_if(queue_.begin(), queue_.end(), [&](const auto& e) { return e.first == path; });
    if (queued != queue_.end()) queue_.erase(queued);
    return std::nullopt;
}

bool PictureDecoder::ready(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.count(path) != 0;
}

bool PictureDecoder::expected(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.count(path) != 0 || current_ == path ||
           std::any_of(queue_.begin(), queue_.end(),
                       [&](const auto& e) { return e.first == path; });
}

void PictureDecoder::forget(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return current_ != path; });
    done_.erase(path);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const auto& e) { return e.first == path; }),
                 queue_.end());
}

void PictureDecoder::finishAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return queue_.empty() && current_.empty(); });
}

void PictureDecoder::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the worker cannot test its condition, miss the change and
        // then sleep through the notification.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    done_.clear();
    // Reset only after the join: cleared earlier, the old worker could miss the order to end and
    // the join would wait for ever.
    stopping_ = false;
}

void PictureDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto [path, outside] = std::move(queue_.front());
        queue_.pop_front();
        // Set before the mutex is let go, so a path that has left the queue is still seen by take,
        // forget and expected.
        current_ = path;
        lock.unlock();
        DecodedPicture picture = decodePictureFile(path, outside);
        lock.lock();
        current_.clear();
        // A failed decode is stored too, with its problem, so take hands over the failure instead
        // of making the caller decode again. Results that arrive during a stop are dropped.
        if (!stopping_) done_.insert_or_assign(path, std::move(picture));
        ++decoded_;
        finished_.notify_all();
    }
}

}  // namespace engine
