/*
 * Gives the font tests a temporary folder, a log file and a font manager of their own, along with
 * helpers to make fonts, register font bytes, count log entries and catch messages. SetUp opens
 * the log inside the folder and builds the manager over a file manager; TearDown finalises the
 * manager and then resets the logger, and the members are destroyed after that. A fixture that
 * overrides SetUp has to call this one first.
 */
#pragma once

#include "FontTestSupport.h"

#include "Base/Logger.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/FreeTypeFont.h"
#include "IO/FileManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace zvtest {

class TempFolder
{
public:
    TempFolder()
    {
        // The counter separates folders made by one process, even within one clock tick; the time
        // stamp separates runs.
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        mPath = std::filesystem::temp_directory_path() /
                ("zvfont-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder()
    {
        // With an error code, remove_all reports failures there instead of throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    // A copy would delete the same folder a second time, while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name = "") const
    {
        return name.empty() ? mPath.string() : (mPath / name).make_preferred().string();
    }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = Path(name);
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // A missing file reads as an empty string, so CountLogLines then gives 0.
    std::string Read(const std::string& name) const
    {
        std::ifstream file(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path mPath;
};

// A font manager over a file manager, finalised after each test, and a
// log file of the test's own.
class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zv::Logger::Initialize(mFolder.Path("log.txt").c_str()));
        mFileManager = zv::RefPtr<zv::FileManager>(new zv::FileManager(zv::FileManager::ConfigData()), false);
        mManager = zv::RefPtr<zv::FontManager>(new zv::FontManager(), false);
        mManager->Initialize(mFileManager.Get());
    }
    void TearDown() override
    {
        mManager->Finalize();
        // Initialised again without a path before mFolder's destructor deletes the folder with the
        // log.
        zv::Logger::Initialize(nullptr);
    }

    zv::RefPtr<zv::FreeTypeFont> MakeFont(const char* family, int size, bool bold = false, bool italic = false,
                                          bool antiAlias = true)
    {
        zv::RefPtr<zv::FreeTypeFont> font(new zv::FreeTypeFont(mManager.Get()), false);
        font->SetName(family);
        font->SetSize(size);
        font->SetBold(bold);
        font->SetItalic(italic);
        font->SetAntiAlias(antiAlias);
        return font;
    }
    void Register(const Bytes& bytes) { mManager->RegisterFontData(bytes.data(), bytes.size()); }
    int CountLogLines(const std::string& text) const
    {
        const std::string log = mFolder.Read("log.txt");
        int count = 0;
        // Counts occurrences, not lines: a text found twice in one line counts twice.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

    // Members are destroyed in reverse order: the manager, then the file manager, and the folder
    // last.
    TempFolder mFolder;
    zv::RefPtr<zv::FileManager> mFileManager;
    zv::RefPtr<zv::FontManager> mManager;
};

// The message of what the call raises as TException, or "" when it raises
// nothing.
template <typename TException, typename TCall>
std::string MessageOf(TCall&& call)
{
    // An exception of another type passes through and fails the test.
    try {
        call();
    } catch (const TException& e) {
        return e.GetMessage();
    }
    return "";
}

}  // namespace zvtest
