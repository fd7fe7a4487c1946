/*
 * Checks the store of message texts: the built-in Japanese ones, lookup with and without a
 * fallback, replacement, and loading from XML. All tests work on one shared store, reached through
 * static calls or through its manager, and what a test adds stays there for the next. New texts
 * therefore go under keys of their own, and the test that replaces a built-in text puts it back.
 */
#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Base/ResourceManager.h"
#include "IO/PathName.h"
#include "Xml/XmlException.h"
#include "BuiltInText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <typeinfo>

namespace {

struct TextCase
{
    const char* key;
    const char* utf8;
};

// The expected texts are spelled out again here, so an accidental change in the library shows up
// as a mismatch. The {0} and {1} in the last row are part of the stored text; GetString returns
// them unfilled.
const TextCase BuiltInTexts[] = {
    {"UnknownError", u8"不明なエラーが発生しました。"},
    {"VerifyError", u8"前提条件の検証エラーです。"},
    {"ArgumentError", u8"引数に無効な値が渡されました。"},
    {"InvalidOperationError", u8"オブジェクトの状態に対して無効な呼び出しが行われました。"},
    {"NotImplementedError", u8"未実装の機能を呼び出しました。"},
    {"OutOfMemoryError", u8"十分なメモリ領域がありません。"},
    {"OutOfRangeError", u8"値が有効な範囲にありません。"},
    {"KeyNotFoundError", u8"指定されたキーは存在しませんでした。"},
    {"OverflowError", u8"数値演算によるオーバーフローが発生しました。"},
    {"IOError", u8"I/Oエラーが発生しました。"},
    {"FileNotFoundError", u8"指定されたファイルが見つかりません。"},
    {"DirectoryNotFoundError", u8"指定されたディレクトリが見つかりません。"},
    {"InvalidFormatError", u8"入力データの形式が不正、あるいはサポートされていません。"},
    {"EndOfStreamError", u8"ストリームの末尾を越えてアクセスしようとしました。"},
    {"EncodingError", u8"マッピングできない文字または不正シーケンスが見つかりました。"},
    {"SystemError", u8"ランタイム機能の呼び出しで予期しないエラーが発生しました。"},
    {"Win32Error", u8"WindowsAPI の呼び出しでエラーが発生しました。"},
    {"ComError", u8"COM の呼び出しでエラーが発生しました。"},
    {"OpenGLError", u8"OpenGL の呼び出しでエラーが発生しました。"},
    {"XmlException", u8"不正な XML フォーマットです。"},
    {"Xml_TagMismatch", u8"開始タグ '{0}' と終了タグ '{1}' が対応していません。"},
};

TEST(InternalResource, HoldsEveryBuiltInTextByteForByte)
{
    for (const TextCase& c : BuiltInTexts) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(zvtest::ExpectedBuiltInText(c.utf8), zv::InternalResource::GetString(c.key));
    }
}

TEST(InternalResource, KeyConstantsNameTheirKeys)
{
    EXPECT_STREQ("ArgumentError", zv::InternalResource::ArgumentError);
    EXPECT_STREQ("Xml_TagMismatch", zv::InternalResource::Xml_TagMismatch);
}

TEST(InternalResource, MissingKeyThrowsKeyNotFoundWithTwoLines)
{
    try {
        zv::InternalResource::GetString("NoSuchKey");
        FAIL() << "nothing thrown";
    } catch (const zv::Exception& e) {
        EXPECT_EQ(typeid(zv::KeyNotFoundException), typeid(e));
        EXPECT_EQ(zvtest::ExpectedBuiltInText(u8"指定されたキーは存在しませんでした。") +
                      "\nNot found resource key.\n",
                  e.GetMessage());
        // A line above 0 shows that the throw recorded its source position.
        EXPECT_GT(e.GetSourceFileLine(), 0);
    }
}

TEST(InternalResource, DefaultTextIsReturnedWithoutAddingTheKey)
{
    EXPECT_STREQ("fallback", zv::InternalResource::GetString("AbsentKey", "fallback"));
    // The same key without a fallback: had the first call stored "fallback", this one would return
    // it instead of throwing.
    EXPECT_THROW(zv::InternalResource::GetString("AbsentKey"), zv::KeyNotFoundException);
}

TEST(InternalResource, SetStringReplacesTheTextLaterExceptionsShow)
{
    // Copied into a string first, because the returned pointer may refer to the very text that is
    // about to be replaced.
    const std::string original = zv::InternalResource::GetString(zv::InternalResource::OverflowError);
    zv::InternalResource::SetString(zv::InternalResource::OverflowError, "Replaced overflow text");
    // The temporary exception ends with this statement, so its message is copied. The original
    // text goes back before the check, which leaves the store restored whatever the result.
    std::string message = zv::OverflowException().GetMessage();
    zv::InternalResource::SetString(zv::InternalResource::OverflowError, original.c_str());
    EXPECT_EQ("Replaced overflow text\n", message);

    zv::InternalResource::SetString("EngineAddedKey", "added");
    EXPECT_STREQ("added", zv::InternalResource::GetString("EngineAddedKey"));
}

// A file of its own in the temporary directory, removed afterwards.
class TextFile
{
public:
    TextFile(const char* name, const char* content)
        : mPath((std::filesystem::temp_directory_path() / name).string())
    {
        // The temporary stream closes at the end of this statement, so the content is written out
        // before a loader opens the file. Binary mode keeps the line feeds as given.
        std::ofstream(mPath, std::ios::binary) << content;
    }
    ~TextFile() { std::filesystem::remove(mPath); }
    const std::string& GetPath() const { return mPath; }

private:
    std::string mPath;
};

TEST(InternalResource, LoadsTextsFromAnXmlFile)
{
    TextFile file("zv-texts-test.xml",
                  "<?xml version=\"1.0\"?>\n"
                  "<texts>\n"
                  "  <string name=\"XmlLoadedA\">first &amp; text</string>\n"
                  "  <!-- no name: stores under the previous one -->\n"
                  "  <string>second</string>\n"
                  "  <string lang=\"en\" name=\"XmlLoadedB\">third</string>\n"
                  "</texts>\n");
    zv::ResourceManager& manager = zv::InternalResource::GetManager();
    manager.LoadXmlFile(zv::PathName(zv::String(file.GetPath().c_str())));
    // The nameless element reuses the key XmlLoadedA, so "second" replaces "first & text": the
    // later value wins. XmlLoadedB shows that the name is found even when another attribute comes
    // before it.
    EXPECT_STREQ("second", manager.GetString("XmlLoadedA"));
    EXPECT_STREQ("third", manager.GetString("XmlLoadedB"));
}

TEST(InternalResource, XmlErrorsKeepWhatWasStored)
{
    // The first element is complete before the mismatched </strin>. Texts are stored while the
    // file is read and are not undone on an error, so XmlKept survives the exception.
    TextFile file("zv-texts-broken.xml", "<texts><string name=\"XmlKept\">kept</string><string name=\"x\">y</strin></texts>");
    zv::ResourceManager& manager = zv::InternalResource::GetManager();
    EXPECT_THROW(manager.LoadXmlFile(zv::PathName(zv::String(file.GetPath().c_str()))), zv::XmlException);
    EXPECT_STREQ("kept", manager.GetString("XmlKept"));
    // Only the base class is named, so the test does not pin down which exception a missing file
    // raises.
    EXPECT_THROW(manager.LoadXmlFile(zv::PathName(zv::String("no-such-dir/none.xml"))), zv::Exception);
}

}  // namespace
