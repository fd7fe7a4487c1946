/*
 * Mutates seed texts with a seeded random engine and feeds the results to a fuzz entry point.
 * Replay first runs the seeds unchanged, then asks Mutator for variants of texts from a pool, and
 * puts some variants back so that changes pile up.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zvtest {

// Replays a generated corpus through the same entry points as the libFuzzer
// targets, so that every build runs a bounded fuzz pass under its
// sanitizers. The engine's raw output is used, never a distribution, so the
// sequence is the same with every standard library.
class Mutator
{
public:
    Mutator(uint32_t seed, std::string alphabet) : mEngine(seed), mAlphabet(std::move(alphabet)) {}

    // Applies one to four random edits to a copy of the input. Each edit draws from the same
    // engine, so an added or removed draw changes everything that follows.
    std::string Mutate(const std::string& input)
    {
        std::string text = input;
        int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps; ++i) {
            // A position inside the text, or 0 when it is empty; Next must not be called with a
            // bound of 0.
            size_t at = text.empty() ? 0 : Next(static_cast<uint32_t>(text.size()));
            switch (Next(6)) {
            case 0:
                if (!text.empty()) {
                    text[at] = static_cast<char>(Next(256));
                }
                break;
            case 1:
                text.insert(at, 1, mAlphabet[Next(static_cast<uint32_t>(mAlphabet.size()))]);
                break;
            case 2:
                if (!text.empty()) {
                    // Removes one to four bytes; erase stops at the end when fewer are left.
                    text.erase(at, 1 + Next(4));
                }
                break;
            case 3: {
                // Doubles a piece starting at the position. With 10 bytes and position 7 the
                // length is 1 to 3, so the piece stays inside the text.
                size_t length = text.empty() ? 0 : 1 + Next(static_cast<uint32_t>(text.size() - at));
                text.insert(at, text.substr(at, length));
                break;
            }
            case 4:
                text.resize(at);
                break;
            default:
                text.insert(at, std::string(1 + Next(8), mAlphabet[Next(static_cast<uint32_t>(mAlphabet.size()))]));
                break;
            }
        }
        // Four doublings can make a text 16 times as long, so the result is cut before it can
        // return to the pool and grow again.
        return text.size() > 4096 ? text.substr(0, 4096) : text;
    }

private:
    // The bound must not be 0, so the alphabet has to hold at least one character.
    uint32_t Next(uint32_t bound) { return static_cast<uint32_t>(mEngine() % bound); }

    std::mt19937 mEngine;
    std::string mAlphabet;
};

// Needs at least one seed, because the pool size is used as a divisor. The bytes handed to entry
// are valid only during the call.
template<typename TEntry>
void Replay(const std::vector<std::string>& seeds, const std::string& alphabet, uint32_t seed, TEntry entry)
{
    Mutator mutator(seed, alphabet);
    std::vector<std::string> pool = seeds;
    for (const std::string& text : seeds) {
        entry(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    for (int i = 0; i < 3000; ++i) {
        std::string text = mutator.Mutate(pool[static_cast<size_t>(i) % pool.size()]);
        entry(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // Every seventh variant joins the pool until it holds 64 texts. Starting with one seed,
        // the last one joins at round 434, and the pool stays fixed after that.
        if (i % 7 == 0 && pool.size() < 64) {
            pool.push_back(text);
        }
    }
}

}  // namespace zvtest
