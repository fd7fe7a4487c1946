// Reading one 100 MB entry of an enciphered package through the file
// manager in 64 KiB pieces, as a ratio to nettle deciphering the same bytes
// in memory. The package is written at start into a temporary folder and
// read once, so both sides run from memory.

#include "ArchiveWriter.h"
#include "RatioReporter.h"

#include "IO/FileManager.h"
#include "IO/Stream.h"

#include <benchmark/benchmark.h>
#include <nettle/camellia.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr size_t EntrySize = 100u << 20;
constexpr size_t PieceSize = 64u << 10;
const char* const Password = "bench-password";

struct Fixture
{
    std::filesystem::path directory;
    std::string entryPath;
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
        const std::string package = (directory / "pack.dat").string();
        writer.Write(package, Password);
        entryPath = (directory / "pack" / "big.bin").string();

        zv::FileManager::ConfigData config;
        config.accessPriority = zv::FileAccessPriority::ArchiveOnly;
        manager = zv::NewObject<zv::FileManager>(config);
        manager->RegisterArchive(zv::PathName(package.c_str()), zv::String(Password));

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
        manager = nullptr;
        std::error_code error;
        std::filesystem::remove_all(directory, error);
    }
};

Fixture* gFixture = nullptr;

void EngineRead(benchmark::State& state)
{
    std::vector<uint8_t> piece(PieceSize);
    for (auto _ : state) {
        zv::RefPtr<zv::Stream> stream = gFixture->manager->CreateFileStream(gFixture->entryPath.c_str());
        size_t total = 0;
        for (size_t got; (got = stream->Read(piece.data(), piece.size())) > 0;) {
            total += got;
        }
        benchmark::DoNotOptimize(total);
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
    benchmark::RegisterBenchmark("ArchiveRead/zv", EngineRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ArchiveRead/nettle", NettleDecrypt)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    // Each repetition reads the whole 100 MB entry, so a few are enough.
    if (!RatioReporter::RunAll(argc, argv, reporter, 5)) {
        return 1;
    }
    std::printf("\n100 MB entry in 64 KiB pieces, engine / nettle time (1.0: no overhead)\n");
    reporter.PrintRatio("archive read", "ArchiveRead/zv", "ArchiveRead/nettle", RatioReporter::Kind::Time, 1.0);
    gFixture = nullptr;
    return 0;
}
