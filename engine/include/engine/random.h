#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// The basic PCG32 generator (64-bit state, 32-bit output).
class Pcg32 {
public:
    Pcg32() { seed(0); }
    explicit Pcg32(uint64_t s) { seed(s); }
    void seed(uint64_t s);
    uint32_t next();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

// The POSIX 48-bit linear congruential generator behind lrand48/srand48: non-negative 31-bit
// results.
class Lcg48 {
public:
    Lcg48() { seed(0); }
    explicit Lcg48(long s) { seed(s); }
    void seed(long s);
    long next();

private:
    uint64_t x_ = 0;
};

// Replays a fixed list of values, then starts over (an empty list gives 0).
template <class T>
class ScriptedSequence {
public:
    explicit ScriptedSequence(std::vector<T> values) : values_(std::move(values)) {}
    T operator()() {
        if (values_.empty()) return T{};
        T v = values_[index_];
        index_ = (index_ + 1) % values_.size();
        return v;
    }

private:
    std::vector<T> values_;
    size_t index_ = 0;
};

// The game's two process-wide random sources (main thread only).
// The uniform 32-bit source: seeded from the system's entropy unless seeded.
uint32_t arc4random();
void seedArc4random(uint64_t seed);
// Replaces the source (a scripted sequence); empty: back to the generator.
void setArc4randomSource(std::function<uint32_t()> source);

// The 48-bit source.
long lrand48();
void srand48(long seed);
void setLrand48Source(std::function<long()> source);

// Fixes both sources for a reproducible run (--seed, tests): seeds them now, and every later
// srand48 call (the game seeds it with the clock) uses this seed instead of its own.
void fixRandomSeeds(uint64_t seed);

}  // namespace engine
