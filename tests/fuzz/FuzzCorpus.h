#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The committed seeds of the fuzz targets (tests/fuzz/corpus/<target>, made
// by tools/make-fuzz-corpus), for the replay tests, and a mutator that
// replays bounded, fixed-seed variations of them. The mutator uses the
// engine's raw output, never a distribution, so the sequence is the same
// with every standard library.
namespace zv::fuzz {

using SeedBytes = std::vector<uint8_t>;

inline std::filesystem::path FuzzCorpusFolder(const char* target)
{
#ifdef _WIN32
    // Under Wine the build machine's files are on Z:.
    return std::filesystem::path(std::string("Z:") + ZV_FUZZ_CORPUS_DIR) / target;
#else
    return std::filesystem::path(ZV_FUZZ_CORPUS_DIR) / target;
#endif
}

// In name order; empty when the folder is missing, which the tests treat
// as a failure.
inline std::vector<SeedBytes> ReadFuzzCorpus(const char* target)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FuzzCorpusFolder(target), error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<SeedBytes> seeds;
    for (const auto& path : files) {
        std::ifstream file(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return seeds;
}

class SeedMutator
{
public:
    explicit SeedMutator(uint32_t seed) : mEngine(seed) {}

    SeedBytes Mutate(const SeedBytes& input)
    {
        SeedBytes bytes = input;
        const int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps; ++i) {
            const size_t at = bytes.empty() ? 0 : Next(static_cast<uint32_t>(bytes.size()));
            switch (Next(6)) {
            case 0:
                if (!bytes.empty()) {
                    bytes[at] = static_cast<uint8_t>(Next(256));
                }
                break;
            case 1:
                if (!bytes.empty()) {
                    bytes[at] ^= static_cast<uint8_t>(1u << Next(8));
                }
                break;
            case 2:
                if (!bytes.empty()) {
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + Next(8))));
                }
                break;
            case 3: {
                const size_t length = bytes.empty() ? 0 : 1 + Next(static_cast<uint32_t>(std::min<size_t>(bytes.size() - at, 32)));
                const SeedBytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
                break;
            }
            case 4:
                bytes.resize(at);
                break;
            default: {
                // A 32-bit field set to an edge value.
                const uint32_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
                const uint32_t value = edges[Next(8)];
                for (size_t b = 0; b < 4 && at + b < bytes.size(); ++b) {
                    bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
                }
                break;
            }
            }
        }
        return bytes;
    }

private:
    uint32_t Next(uint32_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(mEngine() % bound); }

    std::mt19937 mEngine;
};

// Every seed of the target, then rounds mutations of each, through entry.
template <typename Entry>
size_t ReplayFuzzCorpus(const char* target, uint32_t seed, int rounds, Entry&& entry)
{
    const std::vector<SeedBytes> seeds = ReadFuzzCorpus(target);
    SeedMutator mutator(seed);
    for (const SeedBytes& bytes : seeds) {
        entry(bytes.data(), bytes.size());
        for (int i = 0; i < rounds; ++i) {
            const SeedBytes mutated = mutator.Mutate(bytes);
            entry(mutated.data(), mutated.size());
        }
    }
    return seeds.size();
}

// As ReplayFuzzCorpus, with the checksums of seven inputs in eight set anew
// by repair(data, size) before entry sees them, as the targets' custom
// mutators do, so that most changed inputs get past their checksums.
template <typename Repair, typename Entry>
size_t ReplayFuzzCorpusRepaired(const char* target, uint32_t seed, int rounds, Repair&& repair, Entry&& entry)
{
    int round = 0;
    return ReplayFuzzCorpus(target, seed, rounds, [&](const uint8_t* data, size_t size) {
        SeedBytes bytes(data, data + size);
        if (++round % 8 != 0) {
            repair(bytes.data(), bytes.size());
        }
        entry(bytes.data(), bytes.size());
    });
}

}  // namespace zv::fuzz
