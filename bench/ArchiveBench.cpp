// Reading one 100 MB entry of an enciphered package through the file
// manager in 64 KiB pieces, as a ratio to a plain loop that reads the
// package file as the engine does: the entry's bytes in the same pieces,
// each sought to and read with stdio, then deciphered in place by nettle
// (Camellia-128, each block on its own). Nettle deciphering the bytes in
// memory is shown beside it. The package is written at start into a
// temporary folder and read once, so every side reads from the page cache.
// Both reading sides must give the entry's bytes.

#include "ArchiveFormat.h"
#include "ArchiveWriter.h"
#include "RatioReporter.h"

#include "IO/FileManager.h"
#include "IO/Stream.h"

#include <benchmark/benchmark.h>
#include <nettle/camellia.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr size_t EntrySize = 100u << 20;
constexpr size_t PieceSize = 64u << 10;
const char* const Password = "bench-password";

uint64_t Sum(const uint8_t* bytes, size_t count)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum = sum * 31 + bytes[i];
    }
    return sum;
}

struct Fixture
{
    std::filesystem::path directory;
    std::string packagePath;
    std::string entryPath;
    // Where the entry's bytes start in the package: the entry table, the
    // entry's header block and its name.
    uint64_t dataOffset = 0;
    std::FILE* package = nullptr;
    uint64_t plainSum = 0;
    zv::RefPtr<zv::FileManager> manager;
    std::vector<uint8_t> cipherText;
    camellia128_ctx decryptKey;

    Fixture()
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        directory = std::filesystem::temp_directory_path() / ("zvbench-" + std::to_string(stamp));
        std::filesystem::create_directories(directory);
        std::vector<uint8_t> data(EntrySize);
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
        }
        zvpack::ArchiveWriter writer;
        writer.AddEntry({'b', 'i', 'g', '.', 'b', 'i', 'n'}, data);
        packagePath = (directory / "pack.dat").string();
        writer.Write(packagePath, Password);
        dataOffset = zv::ArchiveFormat::EntriesOffset + zv::ArchiveFormat::BlockSize +
                     zv::ArchiveFormat::NameAreaSize(7);
        package = std::fopen(packagePath.c_str(), "rb");
        if (package == nullptr) {
            std::fprintf(stderr, "ArchiveBench: the package cannot be opened\n");
            std::exit(1);
        }
        plainSum = Sum(data.data(), data.size());
        entryPath = (directory / "pack" / "big.bin").string();

        zv::FileManager::ConfigData config;
        config.accessPriority = zv::FileAccessPriority::ArchiveOnly;
        manager = zv::NewObject<zv::FileManager>(config);
        manager->RegisterArchive(zv::PathName(packagePath.c_str()), zv::String(Password));

        uint8_t key[16] = {};
        std::memcpy(key, Password, std::min<size_t>(std::strlen(Password), sizeof(key)));
        camellia128_set_decrypt_key(&decryptKey, key);
        // The peer works on the same enciphered bytes, taken from the file
        // once so that its page cache is warm for the engine too.
        cipherText.resize(EntrySize);
        zv::RefPtr<zv::Stream> warm = manager->CreateFileStream(entryPath.c_str());
        std::vector<uint8_t> piece(PieceSize);
        while (warm->Read(piece.data(), piece.size()) > 0) {
        }
        camellia128_ctx encryptKey;
        camellia128_set_encrypt_key(&encryptKey, key);
        camellia128_crypt(&encryptKey, EntrySize, cipherText.data(), data.data());
    }

    ~Fixture()
    {
        std::fclose(package);
        manager = nullptr;
        std::error_code error;
        std::filesystem::remove_all(directory, error);
    }
};

Fixture* gFixture = nullptr;

// One read of the entry through the engine; the bytes' sum when asked.
size_t ReadThroughEngine(std::vector<uint8_t>& piece, uint64_t* sum)
{
    zv::RefPtr<zv::Stream> stream = gFixture->manager->CreateFileStream(gFixture->entryPath.c_str());
    size_t total = 0;
    for (size_t got; (got = stream->Read(piece.data(), piece.size())) > 0;) {
        if (sum != nullptr) {
            for (size_t i = 0; i < got; ++i) {
                *sum = *sum * 31 + piece[i];
            }
        }
        total += got;
    }
    return total;
}

// The same pieces read from the package file and deciphered in place.
size_t ReadThroughStdio(std::vector<uint8_t>& piece, uint64_t* sum)
{
    size_t total = 0;
    for (uint64_t position = 0; position < EntrySize; position += PieceSize) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(PieceSize, EntrySize - position));
        if (std::fseek(gFixture->package, static_cast<long>(gFixture->dataOffset + position), SEEK_SET) != 0) {
            break;
        }
        const size_t got = std::fread(piece.data(), 1, want, gFixture->package);
        camellia128_crypt(&gFixture->decryptKey, got, piece.data(), piece.data());
        if (sum != nullptr) {
            for (size_t i = 0; i < got; ++i) {
                *sum = *sum * 31 + piece[i];
            }
        }
        total += got;
        if (got < want) {
            break;
        }
    }
    return total;
}

void EngineRead(benchmark::State& state)
{
    std::vector<uint8_t> piece(PieceSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadThroughEngine(piece, nullptr));
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(EntrySize));
}

void StdioRead(benchmark::State& state)
{
    std::vector<uint8_t> piece(PieceSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadThroughStdio(piece, nullptr));
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(EntrySize));
}

void NettleDecrypt(benchmark::State& state)
{
    std::vector<uint8_t> plain(EntrySize);
    for (auto _ : state) {
        camellia128_crypt(&gFixture->decryptKey, EntrySize, plain.data(), gFixture->cipherText.data());
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(EntrySize));
}

}  // namespace

int main(int argc, char** argv)
{
    Fixture fixture;
    gFixture = &fixture;
    {
        std::vector<uint8_t> piece(PieceSize);
        uint64_t engineSum = 0, stdioSum = 0;
        const size_t engineBytes = ReadThroughEngine(piece, &engineSum);
        const size_t stdioBytes = ReadThroughStdio(piece, &stdioSum);
        const bool same = engineBytes == EntrySize && stdioBytes == EntrySize && engineSum == fixture.plainSum &&
                          stdioSum == fixture.plainSum;
        std::printf("entry read %s (engine %zu bytes, stdio and nettle %zu bytes)\n",
                    same ? "as written by both sides" : "DIFFERS", engineBytes, stdioBytes);
        if (!same) {
            return 1;
        }
    }
    benchmark::RegisterBenchmark("ArchiveRead/zv", EngineRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ArchiveRead/stdio_nettle", StdioRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ArchiveRead/nettle_in_memory", NettleDecrypt)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    // Each repetition reads the whole 100 MB entry, so a few are enough.
    if (!RatioReporter::RunAll(argc, argv, reporter, 5)) {
        return 1;
    }
    std::printf("\n100 MB entry in 64 KiB pieces, engine / peer time (1.0: no overhead)\n");
    reporter.PrintRatio("archive read vs stdio + nettle", "ArchiveRead/zv", "ArchiveRead/stdio_nettle",
                        RatioReporter::Kind::Time, 1.0);
    reporter.PrintRatio("archive read vs deciphering in memory", "ArchiveRead/zv", "ArchiveRead/nettle_in_memory",
                        RatioReporter::Kind::Time, 0.0);
    gFixture = nullptr;
    return 0;
}
