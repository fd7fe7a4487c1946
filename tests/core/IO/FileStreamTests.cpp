/*
 * Runs zv::FileStream against a real file in a temporary directory. The fixture writes ten digits
 * to data.bin, and its Open helper turns a combination of mode flags into a stream on that file.
 * Results are checked in two ways: through the stream itself, or, once a block has ended and
 * released its stream, by reading the file's bytes back from disk. The inner blocks therefore
 * matter, because written bytes can wait in a buffer while a stream is open. The tests on refused
 * seeks and on mixed reads and writes inherit the same setup through a derived fixture.
 */
#include "IO/FileStream.h"

#include "Base/Exception.h"
#include "IOTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using zv::FileOpenMode;

// Gives each test a fresh ten-byte file in which a digit's value equals its offset, so a wrong
// position shows up in the bytes that are read.
class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPath = mDirectory.Path("data.bin");
        zvtest::WriteFileBytes(mPath, "0123456789");
    }

    // Takes an integer because flags joined with | are converted back to FileOpenMode here, which
    // also lets a test pass combinations that Create must refuse.
    zv::RefPtr<zv::FileStream> Open(int32_t mode) { return zv::FileStream::Create(mPath.c_str(), FileOpenMode(mode)); }

    zvtest::TempDirectory mDirectory;
    std::string mPath;
};

TEST_F(FileStreamTest, DeferredStreamOpensAtItsFirstOperation)
{
    auto stream = Open(FileOpenMode::Read | FileOpenMode::Deferring);
    EXPECT_FALSE(stream->IsOpen());
    // CanRead and CanWrite are answered from the requested mode alone; the second IsOpen check
    // shows that asking did not open the file.
    EXPECT_TRUE(stream->CanRead());
    EXPECT_FALSE(stream->CanWrite());
    EXPECT_FALSE(stream->IsOpen());
    // GetLength needs the file, so it is the call that performs the delayed open.
    EXPECT_EQ(10, stream->GetLength());
    EXPECT_TRUE(stream->IsOpen());
    char buffer[4] = {};
    EXPECT_EQ(4u, stream->Read(buffer, 4));
    EXPECT_EQ("0123", std::string(buffer, 4));
}

TEST_F(FileStreamTest, DeferredStreamReportsMissingFiles)
{
    const std::string missing = mDirectory.Path("missing.bin");
    try {
        // Deferring delays the open but not the check for existence: a missing file is reported by
        // Create itself.
        zv::FileStream::Create(missing.c_str(), FileOpenMode(FileOpenMode::Read | FileOpenMode::Deferring));
        FAIL() << "a missing deferred file was accepted";
    } catch (const zv::FileNotFoundException& exception) {
        EXPECT_NE(std::string::npos, std::string(exception.GetMessage()).find(missing));
    }

    // A file that vanishes before the first operation fails that operation.
    auto stream = Open(FileOpenMode::Read | FileOpenMode::Deferring);
    std::remove(mPath.c_str());
    char byte = 0;
    EXPECT_THROW(stream->Read(&byte, 1), zv::FileNotFoundException);
}

TEST_F(FileStreamTest, ModesWithoutAValidCombinationAreRefused)
{
    // Zero asks for neither reading nor writing, and the others ask for Append or Truncate without
    // Write. The cast gives the list a single element type, which the loop needs to deduce it.
    for (int32_t mode : {0, FileOpenMode::Read | FileOpenMode::Append, FileOpenMode::Read | FileOpenMode::Truncate,
                         int32_t(FileOpenMode::Append)}) {
        EXPECT_THROW(Open(mode), zv::ArgumentException) << mode;
    }
    // A missing parent directory is reported as a missing file, not with a separate directory
    // exception.
    EXPECT_THROW(zv::FileStream::Create(mDirectory.Path("none/x").c_str(), FileOpenMode(FileOpenMode::Read)),
                 zv::FileNotFoundException);
}

TEST_F(FileStreamTest, OpenModesKeepTruncateOrAppend)
{
    {
        // Write alone empties the existing file on opening, so the ten digits are gone before
        // anything is written.
        auto stream = Open(FileOpenMode::Write);
        EXPECT_EQ(0, stream->GetLength());
        stream->Write("ab", 2);
    }
    EXPECT_EQ("ab", zvtest::ReadFileBytes(mPath));
    {
        // ReadWrite keeps the content and starts at offset 0, so one written byte replaces the
        // first: "ab" becomes "Xb".
        auto stream = Open(FileOpenMode::ReadWrite);
        EXPECT_EQ(0, stream->GetPosition());
        EXPECT_EQ(2, stream->GetLength());
        stream->Write("X", 1);
    }
    EXPECT_EQ("Xb", zvtest::ReadFileBytes(mPath));
    {
        // Append places the bytes after the existing ones without a seek: "Xb" plus "cd" gives
        // "Xbcd".
        auto stream = Open(FileOpenMode::ReadWrite | FileOpenMode::Append);
        stream->Write("cd", 2);
    }
    EXPECT_EQ("Xbcd", zvtest::ReadFileBytes(mPath));
    {
        auto stream = Open(FileOpenMode::Write | FileOpenMode::Append);
        stream->Write("e", 1);
    }
    EXPECT_EQ("Xbcde", zvtest::ReadFileBytes(mPath));
    {
        // Truncate empties the file at opening; nothing is written here, and the file is still
        // empty afterwards.
        auto stream = Open(FileOpenMode::ReadWrite | FileOpenMode::Truncate);
        EXPECT_EQ(0, stream->GetLength());
    }
    EXPECT_EQ("", zvtest::ReadFileBytes(mPath));
}

TEST_F(FileStreamTest, SeeksPastTheEndAndReadsShort)
{
    auto stream = Open(FileOpenMode::Read);
    // Four bytes remain from offset 6 of 10, so a request for eight returns four and is not an
    // error.
    stream->Seek(6, zv::SeekOrigin::Begin);
    char buffer[8] = {};
    EXPECT_EQ(4u, stream->Read(buffer, 8));
    EXPECT_EQ("6789", std::string(buffer, 4));
    // A position past the end is accepted and kept as it is, not pulled back to 10; reading there
    // returns zero bytes.
    stream->Seek(25, zv::SeekOrigin::Begin);
    EXPECT_EQ(25, stream->GetPosition());
    EXPECT_EQ(0u, stream->Read(buffer, 8));
    // From the end, 10 - 3 gives 7, and the relative step after it gives 7 + 1 = 8.
    stream->Seek(-3, zv::SeekOrigin::End);
    EXPECT_EQ(7, stream->GetPosition());
    stream->Seek(1, zv::SeekOrigin::Current);
    EXPECT_EQ(8, stream->GetPosition());
}

TEST_F(FileStreamTest, LengthIsTheSizeOnDisk)
{
    auto stream = Open(FileOpenMode::ReadWrite);
    stream->Seek(0, zv::SeekOrigin::End);
    stream->Write("abc", 3);
    // The bytes still sit in the runtime's buffer.
    EXPECT_EQ(10, stream->GetLength());
    // Flush hands the three buffered bytes to the file, so the size on disk goes from 10 to 13.
    stream->Flush();
    EXPECT_EQ(13, stream->GetLength());
}

TEST_F(FileStreamTest, OperationsNeedAnOpenFile)
{
    // A stream built without Create has no file or path to open, so its operations throw instead
    // of opening something late.
    auto stream = zv::NewObject<zv::FileStream>();
    char byte = 0;
    EXPECT_THROW(stream->Read(&byte, 1), zv::InvalidOperationException);
    EXPECT_THROW(stream->GetLength(), zv::InvalidOperationException);

    auto open = Open(FileOpenMode::Read);
    // Close ends the use of the file but not the knowledge of its path, which can still be asked
    // for.
    open->Close();
    EXPECT_THROW(open->GetPosition(), zv::InvalidOperationException);
    EXPECT_EQ(zv::PathName(mPath.c_str()), open->GetFilePath());
    EXPECT_TRUE(open->GetFilePath().IsAbsolute());
}

TEST_F(FileStreamTest, NonAsciiFileName)
{
    const std::string path = mDirectory.Path(zvtest::NonAsciiName(".bin"));
    {
        auto stream = zv::FileStream::Create(path.c_str(), FileOpenMode(FileOpenMode::Write));
        stream->Write("xyz", 3);
    }
    // The deferred mode uses the name twice, for the check in Create and for the later open, so
    // both must cope with it.
    auto stream = zv::FileStream::Create(path.c_str(), FileOpenMode(FileOpenMode::Read | FileOpenMode::Deferring));
    EXPECT_EQ(3, stream->GetLength());
}

}  // namespace

namespace {

class FileStreamPositionTest : public FileStreamTest
{
};

}  // namespace

TEST_F(FileStreamPositionTest, SeekingBeforeTheStartIsAnError)
{
    auto stream = Open(FileOpenMode::Read);
    stream->Seek(4, zv::SeekOrigin::Begin);
    // Each case aims at offset -1, just before the start: 0 - 1, 4 - 5 and 10 - 11. The refusal
    // must leave the position at 4, so the cases can share one stream.
    const struct
    {
        int64_t offset;
        zv::SeekOrigin origin;
    } cases[] = {{-1, zv::SeekOrigin::Begin}, {-5, zv::SeekOrigin::Current}, {-11, zv::SeekOrigin::End}};
    for (const auto& c : cases) {
        EXPECT_THROW(stream->Seek(c.offset, c.origin), zv::IOException) << c.offset;
        EXPECT_EQ(4, stream->GetPosition()) << "a refused seek keeps the position";
    }
}

TEST_F(FileStreamPositionTest, ReadWriteStreamSwitchesDirectionInPlace)
{
    {
        // Read and Write joined keep the content. No Seek or Flush separates the calls, so the
        // stream itself must carry the position over: it reads "01", writes over "23", reads "45"
        // and writes over "67", ending at 8.
        auto stream = Open(FileOpenMode::Read | FileOpenMode::Write);
        char buffer[4] = {};
        ASSERT_EQ(2u, stream->Read(buffer, 2));
        stream->Write("AB", 2);
        ASSERT_EQ(2u, stream->Read(buffer, 2));
        EXPECT_EQ("45", std::string(buffer, 2));
        stream->Write("CD", 2);
        EXPECT_EQ(8, stream->GetPosition());
    }
    EXPECT_EQ("01AB45CD89", zvtest::ReadFileBytes(mPath));
}
