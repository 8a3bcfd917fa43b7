#pragma once

#include <cstdint>

namespace bench_support {

// Small deterministic generator, so every run measures the same data.
class Random {
public:
    std::uint64_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return m_state >> 33;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double price(int low, int high) { return low + below(high - low) + below(100) / 100.0; }

private:
    std::uint64_t m_state = 0x2545F4914F6CDD1DULL;
};

} // namespace bench_support
