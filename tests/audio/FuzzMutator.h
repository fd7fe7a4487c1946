#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace audiotest {

using Bytes = std::vector<uint8_t>;

// Mutates fuzz seeds for the bounded replays of the audio readers. The
// engine's raw output is used, never a distribution, so the sequence is the
// same with every standard library.
class Mutator
{
public:
    explicit Mutator(uint32_t seed) : mEngine(seed) {}

    Bytes Mutate(const Bytes& input)
    {
        Bytes bytes = input;
        const int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps && !bytes.empty(); ++i) {
            const size_t at = Next(static_cast<uint32_t>(bytes.size()));
            switch (Next(4)) {
            case 0:
                bytes[at] = static_cast<uint8_t>(Next(256));
                break;
            case 1:
                // A size or format field set to an extreme.
                if (at + 4 <= bytes.size()) {
                    const uint32_t extremes[] = {0, 1, 15, 17, 0x7FFFFFFF, 0xFFFFFFFFu, 0xFFFFFFF0u};
                    const uint32_t value = extremes[Next(7)];
                    for (int b = 0; b < 4; ++b) {
                        bytes[at / 2 * 2 + b < bytes.size() ? at / 2 * 2 + b : at] = static_cast<uint8_t>(value >> (8 * b));
                    }
                }
                break;
            case 2:
                bytes.resize(at);
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 8, static_cast<uint8_t>(Next(256)));
                break;
            }
        }
        return bytes;
    }

private:
    uint32_t Next(uint32_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(mEngine() % bound); }

    std::mt19937 mEngine;
};

}  // namespace audiotest
