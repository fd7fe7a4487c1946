/*
 * Feeds small documents to the XML reader and compares the nodes, error positions and memory use
 * that come out. Most tests turn the reader's state into plain strings, through Describe for whole
 * nodes and MessageOf for failures, so that a table row can hold input and expected result side by
 * side. Attributes are visited by moving the reader onto them, and MoveToElement brings it back to
 * the element that owns them. The last tests compare in-place with streamed reading and read real
 * files.
 */
#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "IO/StringReader.h"
#include "Xml/XmlException.h"
#include "Xml/XmlFileReader.h"
#include "Xml/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using zv::XmlNodeType;
using zv::XmlReader;

// Copies by stored length and not up to a terminator, so a zero character inside the text would
// show up in a comparison.
std::string Str(const zv::String& text)
{
    return std::string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

// Each node as "Type name=value" with its attributes in brackets.
std::string Describe(XmlReader& reader)
{
    // Indexed by the numeric node type, so the order must follow the enum; "?" fills the numbers
    // that these tests have no name for.
    static const char* const names[] = {"None", "Element", "EndElement", "Attribute", "Comment", "Whitespace",
                                        "Text", "?", "EntityReference", "?", "?", "?", "ProcessingInstruction",
                                        "XmlDeclaration"};
    std::string text = names[reader.GetNodeType()];
    text += " " + Str(reader.GetName()) + "=" + Str(reader.GetValue());
    // Asked before the attribute moves, because the reader then stands on an attribute and not on
    // the element.
    if (reader.IsEmptyElement()) {
        text += " /";
    }
    if (reader.MoveToFirstAttribute()) {
        text += " [";
        do {
            text += Str(reader.GetName()) + "=" + Str(reader.GetValue()) + ";";
        } while (reader.MoveToNextAttribute());
        text += "]";
        // Returns to the element, so that the caller finds the reader where it was before the
        // description.
        reader.MoveToElement();
    }
    return text;
}

std::vector<std::string> ReadAll(const char* text)
{
    XmlReader reader{zv::String(text)};
    std::vector<std::string> nodes;
    while (reader.Read()) {
        nodes.push_back(Describe(reader));
    }
    // Past the end the reader has no current node, and reading again keeps returning false without
    // raising.
    EXPECT_EQ(XmlNodeType::None, reader.GetNodeType());
    EXPECT_FALSE(reader.Read());
    return nodes;
}

using Nodes = std::vector<std::string>;

TEST(XmlReader, NodeSequences)
{
    struct Case
    {
        const char* text;
        Nodes nodes;
    };
    // The five predefined entities and character references expand in place, while another name
    // such as nbsp becomes a node of its own and splits the text around it. In "<p>&nbsp;</p>" the
    // empty run before the reference is reported as an empty Whitespace node. A lone "&" stays as
    // written.
    const Case cases[] = {
        {"<a>&lt;a&gt;</a>", {"Element a=", "Text =<a>", "EndElement a="}},
        {"<p>a&nbsp;b</p>", {"Element p=", "Text =a", "EntityReference nbsp=", "Text =b", "EndElement p="}},
        {"<p>&nbsp;</p>", {"Element p=", "Whitespace =", "EntityReference nbsp=", "EndElement p="}},
        {"<r>\n  <e/></r>", {"Element r=", "Whitespace =\n  ", "Element e= /", "EndElement r="}},
        {"<e a=\"1\" b=\"2\"/><f/>", {"Element e= / [a=1;b=2;]", "Element f= /"}},
        {"<?xml version=\"1.0\"?><root x=\"&amp;&quot;&apos;\">t</root>",
         {"XmlDeclaration xml=", "Element root= [x=&\"';]", "Text =t", "EndElement root="}},
        {"<?style href=\"a\"?><a/>", {"ProcessingInstruction style=", "Element a= /"}},
        {"<!-- a-b --><a/>", {"Comment = a-b ", "Element a= /"}},
        {"<x1 9a=\"<&#10;\" a-b.c=\"\"></x1>", {"Element x1= [9a=<&#10;;a-b.c=;]", "EndElement x1="}},
        {"<a>x & y</a>", {"Element a=", "Text =x & y", "EndElement a="}},
        {"<n:a>\xE6\x97\xA5</n:a>", {"Element n:a=", "Text =\xE6\x97\xA5", "EndElement n:a="}},
        {"<a><!----></a>", {"Element a=", "Comment =", "EndElement a="}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nodes, ReadAll(c.text)) << c.text;
    }
}

// Values longer than any scratch space expand the same way, entities at
// both ends and a cut-off one included.
TEST(XmlReader, LongValuesExpandLikeShortOnes)
{
    const std::string middle(300, 'm');
    // The attribute ends in "&quot" and the text in "&lt", both without a semicolon. They must
    // come through unexpanded, while the complete entities beside them are replaced.
    const std::string text = "<a v=\"&lt;" + middle + "&amp;&quot\">&gt;" + middle + "&apos;&lt</a>";
    XmlReader reader{zv::String(text.c_str())};
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.MoveToFirstAttribute());
    // Here "&lt;" became "<" and "&amp;" became "&", followed by the untouched "&quot".
    EXPECT_EQ("<" + middle + "&&quot", Str(reader.GetValue()));
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(">" + middle + "'&lt", Str(reader.GetValue()));
}

// Reads until the reader fails and gives the message. A document that reads through gives "no
// error", which no expected message equals.
std::string MessageOf(const char* text)
{
    XmlReader reader{zv::String(text)};
    try {
        while (reader.Read()) {
        }
    } catch (const zv::XmlException& e) {
        // A second Read raises the same failure again.
        EXPECT_THROW(reader.Read(), zv::XmlException);
        return e.GetMessage();
    }
    return "no error";
}

TEST(XmlReader, ErrorsTellLineAndColumnOfTheFailingCharacter)
{
    struct Case
    {
        const char* text;
        const char* position;
    };
    const Case cases[] = {
        {"<a x=\"1\" y></a>", "(1, 11): "},
        {"<a>\n  <b x='1'/></a>", "(2, 8): "},
        {"<a>\r\n<!-- a--b --></a>", "(2, 9): "},
        {"<a>\n\n< b/></a>", "(3, 2): "},
        {"<a/ >", "(1, 4): "},
        {"<?pi a?b?>", "(1, 8): "},
        {"<a></a x>", "(1, 8): "},
        {"<a x=\"1", "(1, 8): "},
        {"<a", "(1, 3): "},
    };
    const std::string caption = zv::InternalResource::GetString(zv::InternalResource::XmlException);
    for (const Case& c : cases) {
        std::string message = MessageOf(c.text);
        // The whole message is compared: the caption, the position and nothing after it but the
        // line break.
        EXPECT_EQ(caption + "\n" + c.position + "\n", message) << c.text;
    }
}

TEST(XmlReader, TagMismatchNamesBothTags)
{
    std::string expected = zv::InternalResource::GetString(zv::InternalResource::Xml_TagMismatch);
    // Fills the resource's placeholders the way the reader should, so the test does not depend on
    // the language of the text.
    expected.replace(expected.find("{0}"), 3, "a");
    expected.replace(expected.find("{1}"), 3, "b");
    std::string message = MessageOf("<r>\n <a></b></r>");
    EXPECT_NE(std::string::npos, message.find("(2, 7): " + expected)) << message;
    EXPECT_EQ(0u, message.find(zv::InternalResource::GetString(zv::InternalResource::XmlException)));
    // The exact text, where the system code page can hold Japanese.
    zv::String exact;
    bool usedDefaultChar = false;
    exact.AssignCStr(ZV_W("\u958b\u59cb\u30bf\u30b0 'a' \u3068\u7d42\u4e86\u30bf\u30b0 'b' \u304c\u5bfe\u5fdc"
                          "\u3057\u3066\u3044\u307e\u305b\u3093\u3002"),
                     -1, &usedDefaultChar);
    // A code page without these characters would put substitutes into the expected text, so it is
    // compared only when the conversion lost nothing.
    if (!usedDefaultChar) {
        EXPECT_NE(std::string::npos, message.find(Str(exact))) << message;
    }
}

TEST(XmlReader, EndTagAtTopLevelIsOutOfRange)
{
    XmlReader reader{zv::String("</a>")};
    // With no element open there is no start tag to compare with, and the failure has a different
    // class from the tag mismatch above.
    EXPECT_THROW(reader.Read(), zv::OutOfRangeException);
}

TEST(XmlReader, AttributeMovesAndContent)
{
    XmlReader reader{zv::String("<?xml version=\"1.0\"?>\n<!--c--><s a=\"1\" b=\"2\">abc</s>")};
    // Passes over the declaration, the line break and the comment before stopping at the element.
    EXPECT_EQ(XmlNodeType::Element, reader.MoveToContent());
    EXPECT_TRUE(reader.IsStartElement("s"));
    EXPECT_FALSE(reader.IsStartElement("t"));
    EXPECT_EQ(2, reader.GetAttributeCount());
    ASSERT_TRUE(reader.MoveToFirstAttribute());
    ASSERT_TRUE(reader.MoveToNextAttribute());
    EXPECT_EQ("b", Str(reader.GetName()));
    // The failed move leaves the reader on "b"; that is why the next MoveToElement still has
    // somewhere to go and returns true.
    EXPECT_FALSE(reader.MoveToNextAttribute());
    EXPECT_TRUE(reader.MoveToElement());
    // Already on the element, so there is no move to make and the result is false.
    EXPECT_FALSE(reader.MoveToElement());
    ASSERT_TRUE(reader.MoveToFirstAttribute());
    EXPECT_EQ("a", Str(reader.GetName()));
    EXPECT_EQ(XmlNodeType::Attribute, reader.GetNodeType());
    // Called while standing on an attribute, it still gives the text of the owning element and
    // stops on the end tag.
    EXPECT_EQ("abc", Str(reader.ReadString()));
    EXPECT_EQ(XmlNodeType::EndElement, reader.GetNodeType());
    EXPECT_FALSE(reader.Read());
}

TEST(XmlReader, ReadStringCases)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Expanded entities join the string, but an unknown reference ends it: "a&x;b" gives only "a".
    const Case cases[] = {
        {"<s/>", ""},
        {"<s></s>", ""},
        {"<s>a&amp;b</s>", "a&b"},
        {"<s>a&x;b</s>", "a"},
    };
    for (const Case& c : cases) {
        XmlReader reader{zv::String(c.text)};
        ASSERT_TRUE(reader.Read());
        EXPECT_EQ(c.expected, Str(reader.ReadString())) << c.text;
    }
    // The input ends while the element is still open, so no end tag can close the string.
    XmlReader open{zv::String("<s>")};
    ASSERT_TRUE(open.Read());
    EXPECT_THROW(open.ReadString(), zv::InvalidOperationException);
}

TEST(XmlReader, ResourceTextFileShape)
{
    XmlReader reader{zv::String("<strings>\n  <string name=\"k1\">v1</string>\n  <string name=\"k2\"/>\n</strings>")};
    std::vector<std::string> pairs;
    while (reader.Read()) {
        if (reader.GetNodeType() == XmlNodeType::Element && reader.GetName() == "string") {
            std::string name;
            if (reader.MoveToFirstAttribute()) {
                name = Str(reader.GetValue());
                // Back on the element before its text is read, as a caller would normally do after
                // taking an attribute.
                reader.MoveToElement();
            }
            // Reading leaves the reader on the end tag of "k1", so the outer loop goes on with the
            // next node. The empty element "k2" gives an empty string and still makes a pair.
            pairs.push_back(name + "=" + Str(reader.ReadString()));
        }
    }
    EXPECT_EQ((std::vector<std::string>{"k1=v1", "k2="}), pairs);
}

// A document of `depth` nested levels, each with `items` children holding an
// attribute, text with a reference, and a comment after them.
std::string MakeDocument(int depth, int items)
{
    const std::string key(40, 'k');
    const std::string words(200, 't');
    std::string text = "<?xml version=\"1.0\"?>\n";
    for (int level = 0; level < depth; ++level) {
        // The remainder keeps the number to one digit, so tags are equally long at level 3 and
        // level 873 and the largest node does not grow with the counts. The item keys below do the
        // same.
        text += "<level depth=\"" + std::to_string(level % 10) + "\">\n";
        for (int i = 0; i < items; ++i) {
            // One item with its comment takes 689 bytes. The "&nbsp;" splits the text, so the
            // reader meets two long runs with an entity to expand in the first.
            text += "  <item key=\"" + key + std::to_string(i % 10) + "\">" + words + " &amp; &nbsp;" + words +
                    "</item>\n  <!-- " + words + " -->\n";
        }
    }
    for (int level = 0; level < depth; ++level) {
        text += "</level>\n";
    }
    return text;
}

// Makes the held byte count callable from the tests and takes over the base constructors, so both
// kinds of source can be passed.
class MeasuredXmlReader : public XmlReader
{
public:
    using XmlReader::GetHeldByteCount;
    using XmlReader::XmlReader;
};

// Reads every node, name and value of the document, in place or streamed,
// and gives the bytes the reader held at the end (its buffers only grow).
size_t HeldAfterReading(const std::string& text, bool streamed)
{
    zv::String source(text.c_str(), static_cast<int>(text.size()));
    // Declared before the reader so that it outlives it; the in-place mode leaves it unused.
    zv::RefPtr<zv::StringReader> inner(new zv::StringReader(source), false);
    std::unique_ptr<MeasuredXmlReader> reader =
        streamed ? std::make_unique<MeasuredXmlReader>(inner.Get()) : std::make_unique<MeasuredXmlReader>(source);
    size_t nodes = 0;
    size_t characters = 0;
    while (reader->Read()) {
        // Describing a node asks for its name, value and attributes, so the buffers behind them
        // are really used before the count is taken.
        characters += Describe(*reader).size();
        ++nodes;
    }
    EXPECT_GT(nodes, 0u);
    EXPECT_GT(characters, 0u);
    return reader->GetHeldByteCount();
}

TEST(XmlReader, MemoryGrowsWithDepthAndLargestNodeNotDocument)
{
    for (bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "in place");
        // A long flat document: 100 or 4,000 records hold the same.
        size_t shortFlat = HeldAfterReading(MakeDocument(1, 100), streamed);
        // About 2.7 million bytes of input, against a limit of 16,384 held bytes below.
        size_t longFlat = HeldAfterReading(MakeDocument(1, 4000), streamed);
        EXPECT_EQ(shortFlat, longFlat);
        EXPECT_LT(longFlat, 16u * 1024u);
        // A deep document: its content at each level adds nothing beyond
        // the largest node.
        std::string deepText = MakeDocument(1000, 4);
        // Same depth and same largest node as the deep document, with a quarter of the items. Any
        // difference would come from content kept per level.
        size_t bare = HeldAfterReading(MakeDocument(1000, 1), streamed);
        size_t deep = HeldAfterReading(deepText, streamed);
        EXPECT_EQ(bare, deep);
        // The text is about 2.78 million bytes, so the limit is near 87,000 bytes for 1,000 open
        // levels.
        EXPECT_LT(deep, deepText.size() / 32);
    }
}

// Writes its bytes to a file in the test's temporary folder and removes it
// at the end.
class TempFile
{
public:
    // TempDir ends with a separator, so the name is simply appended.
    TempFile(const char* name, const std::string& bytes) : mPath(testing::TempDir() + name)
    {
        // Binary mode keeps "\n" as one byte on Windows too, so the file holds exactly the bytes
        // given.
        FILE* file = std::fopen(mPath.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    ~TempFile() { std::remove(mPath.c_str()); }
    const std::string& GetPath() const { return mPath; }

private:
    std::string mPath;
};

TEST(XmlFileReader, ReadsUtf8FilesAndNamesThemInErrors)
{
    // Declared before its reader, so the file is removed only after the reader is destroyed.
    TempFile good("zv_xml_good.xml", "<?xml version=\"1.0\"?>\n<t>\xE6\x97\xA5\xE6\x9C\xAC</t>");
    zv::XmlFileReader reader{zv::PathName(good.GetPath().c_str())};
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(XmlNodeType::XmlDeclaration, reader.GetNodeType());
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(XmlNodeType::Whitespace, reader.GetNodeType());
    EXPECT_EQ(XmlNodeType::Element, reader.MoveToContent());
    ASSERT_TRUE(reader.Read());
    // The expected value goes through the engine's conversion from wide text, because the reader's
    // strings need not hold the file's UTF-8 bytes.
    EXPECT_EQ(Str(zv::String::FromCString(ZV_W("\u65e5\u672c"), -1)), Str(reader.GetValue()));

    TempFile bad("zv_xml_bad.xml", "<a>\n<b/ ></a>");
    zv::XmlFileReader badReader{zv::PathName(bad.GetPath().c_str())};
    try {
        while (badReader.Read()) {
        }
        ADD_FAILURE() << "no error";
    } catch (const zv::XmlException& e) {
        EXPECT_NE(std::string::npos, std::string(e.GetMessage()).find(bad.GetPath() + "(2, 4): "))
            << e.GetMessage();
    }
}

}  // namespace
