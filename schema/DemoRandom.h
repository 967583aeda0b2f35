#pragma once

#include <cstdint>

namespace schema {

// SplitMix64: a small generator whose sequence depends only on its seed, on every platform
// and library (the standard distributions do not promise that), so demo data repeats.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number from lo to hi, both included.
    int Between(int lo, int hi)
    {
        const std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo) + 1;
        return int(std::int64_t(lo) + std::int64_t(Next() % span));
    }

    // A number in [lo, hi).
    double Real(double lo, double hi)
    {
        return lo + (hi - lo) * (double(Next() >> 11) * (1.0 / 9007199254740992.0));
    }

    // True with the given chance (0..1).
    bool Chance(double p) { return Real(0.0, 1.0) < p; }

    // A seed for a separate stream, derived from this seed and a label.
    static std::uint64_t Mix(std::uint64_t seed, std::uint64_t label)
    {
        DemoRandom r(seed ^ (label * 0xD1B54A32D192ED03ULL));
        return r.Next();
    }

private:
    std::uint64_t state_;
};

}  // namespace schema
