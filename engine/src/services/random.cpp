/*
 * Provides two random number generators behind free functions, each replaceable by a caller's own
 * source. All functions share one lazily built set of generators and overrides, and nothing here
 * locks it. An installed override wins over any seed.
 */
#include "engine/random.h"

#include <random>

namespace engine {

void Pcg32::seed(uint64_t s) {
    state_ = 0;
    // Gives 109; the increment has to be odd for the generator to reach its full period.
    inc_ = (54u << 1) | 1u;
    next();
    state_ += s;
    next();
}

uint32_t Pcg32::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five state bits. The mask keeps the left shift at 0 when rot is 0,
    // since shifting by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

void Lcg48::seed(long s) { x_ = ((static_cast<uint64_t>(s) & 0xFFFFFFFFULL) << 16) | 0x330EULL; }

long Lcg48::next() {
    x_ = (0x5DEECE66DULL * x_ + 0xBULL) & ((1ULL << 48) - 1);
    // Keeps the top 31 of 48 bits, so results run from 0 to 2147483647.
    return static_cast<long>(x_ >> 17);
}

namespace {

struct Sources {
    Pcg32 pcg;
    bool pcgSeeded = false;
    std::function<uint32_t()> pcgOverride;
    Lcg48 lcg;
    std::function<long()> lcgOverride;
    bool lcgFixed = false;
    long lcgFixedSeed = 0;
};

Sources& sources() {
    static Sources s;
    return s;
}

}  // namespace

uint32_t arc4random() {
    Sources& s = sources();
    if (s.pcgOverride) return s.pcgOverride();
    if (!s.pcgSeeded) {
        std::random_device entropy;
        uint64_t seed = (static_cast<uint64_t>(entropy()) << 32) | entropy();
        s.pcg.seed(seed);
        s.pcgSeeded = true;
    }
    return s.pcg.next();
}

void seedArc4random(uint64_t seed) {
    sources().pcg.seed(seed);
    sources().pcgSeeded = true;
}

void setArc4randomSource(std::function<uint32_t()> source) {
    sources().pcgOverride = std::move(source);
}

long lrand48() {
    Sources& s = sources();
    if (s.lcgOverride) return s.lcgOverride();
    return s.lcg.next();
}

void srand48(long seed) {
    Sources& s = sources();
    // After fixRandomSeeds() the caller's seed is ignored, but the sequence still restarts from
    // the fixed one.
    s.lcg.seed(s.lcgFixed ? s.lcgFixedSeed : seed);
}

void fixRandomSeeds(uint64_t seed) {
    Sources& s = sources();
    seedArc4random(seed);
    s.lcgFixed = true;
    s.lcgFixedSeed = static_cast<long>(seed);
    s.lcg.seed(s.lcgFixedSeed);
}

void setLrand48Source(std::function<long()> source) { sources().lcgOverride = std::move(source); }

}  // namespace engine
