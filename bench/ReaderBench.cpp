// The JSON and XML readers on generated documents against the libraries
// that do the same job. The XML pull reader is compared with libxml2's pull
// reader, with expat, and with pugixml (a tree, shown without a goal) parsing in
// place and then visiting every name and value; each side touches every name
// and value it is given.
// Each reader's peak heap use while reading 8 MB and 32 MB documents is
// counted through allocators that every library is given, and the times are
// interleaved repetitions printed as min and median speed ratios.

#include "Json/JsonHandler.h"
#include "Json/JsonReader.h"
#include "Json/JsonReader2.h"
#include "Text/GenericString.h"
#include "Xml/XmlReader.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlreader.h>
#include <pugixml.hpp>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// Heap bytes in use and their peak, counted by every allocator below. The
// benchmark runs on one thread.
struct HeapCount
{
    // Counts the sizes that callers asked for; the headers put in front of blocks are left out.
    size_t current = 0;
    // PeakOf lowers this to the current use before a read, so it is the highest use since then,
    // not since the program started.
    size_t peak = 0;
} gHeap;

// Room in front of each block for its size. A full maximum alignment is used, more than a size_t
// may need, so that the address handed out stays aligned as malloc's own is.
constexpr size_t kHeader = alignof(std::max_align_t);

// The caller gets the address just past the header, so a block from here must go back through
// CountedFree or CountedRealloc, not to std::free. A size of 0 still allocates the header and
// gives a non-null pointer, which operator new below relies on.
void* CountedMalloc(size_t size)
{
    char* block = static_cast<char*>(std::malloc(size + kHeader));
    if (block == nullptr) {
        return nullptr;
    }
    // The free functions are given no size, so it is kept in the block and subtracted from there
    // later.
    std::memcpy(block, &size, sizeof(size));
    gHeap.current += size;
    gHeap.peak = gHeap.current > gHeap.peak ? gHeap.current : gHeap.peak;
    return block + kHeader;
}

// Steps back over the header to reach the address malloc returned and the size stored there. Null
// is ignored, as free does.
void CountedFree(void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    char* block = static_cast<char*>(pointer) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof(size));
    gHeap.current -= size;
    std::free(block);
}

// A null pointer makes this a plain allocation. When growing fails, the old block and the counts
// stay as they were, so the caller still owns the old block.
void* CountedRealloc(void* pointer, size_t size)
{
    if (pointer == nullptr) {
        return CountedMalloc(size);
    }
    char* block = static_cast<char*>(pointer) - kHeader;
    size_t old = 0;
    // Read before realloc, after which the old address may no longer be used.
    std::memcpy(&old, block, sizeof(old));
    char* grown = static_cast<char*>(std::realloc(block, size + kHeader));
    if (grown == nullptr) {
        return nullptr;
    }
    std::memcpy(grown, &size, sizeof(size));
    // The new size replaces the old one: with 1000 bytes in use, growing a block from 100 to 400
    // gives 1300. If realloc has to move the block, the short time in which both copies exist does
    // not show in the peak.
    gHeap.current = gHeap.current - old + size;
    gHeap.peak = gHeap.current > gHeap.peak ? gHeap.current : gHeap.peak;
    return grown + kHeader;
}

char* CountedStrdup(const char* text)
{
    // One more than the length, for the terminating zero that memcpy copies along.
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(CountedMalloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

// libxml2 wants its functions under its own types.
void* XmlMalloc(size_t size) { return CountedMalloc(size); }
void* XmlRealloc(void* pointer, size_t size) { return CountedRealloc(pointer, size); }
void XmlFree(void* pointer) { CountedFree(pointer); }
char* XmlStrdup(const char* text) { return CountedStrdup(text); }

// Expat takes the functions in the order malloc, realloc, free, whereas xmlMemSetup in main takes
// free first.
const XML_Memory_Handling_Suite kExpatMemory = {CountedMalloc, CountedRealloc, CountedFree};

// Adds whole records until the target is reached, so the result is at least targetSize bytes and
// ends a little above it. The content depends on the record number alone, so each run reads the
// same document.
std::string MakeJson(size_t targetSize)
{
    std::string text = "[";
    for (int i = 0; text.size() < targetSize; ++i) {
        if (i > 0) {
            text += ",";
        }
        // Record 38 gets the name item \"266\" with text, the price 38.25, active false and y 1.
        // The escaped quotes make a reader decode each name instead of passing its bytes on
        // unchanged.
        text += "{\"id\": " + std::to_string(i) + ", \"name\": \"item \\\"" + std::to_string(i * 7) +
                "\\\" with text\", \"price\": " + std::to_string(i % 1000) + ".25, \"tags\": [\"a\", \"bc\", \"def\"],"
                " \"active\": " + (i % 2 ? "true" : "false") + ", \"parent\": null, \"pos\": {\"x\": -1.5e3, \"y\": " +
                std::to_string(i % 37) + "}}\n";
    }
    return text + "]";
}

// Grows by whole items like MakeJson and then closes the root element, so the document is well
// formed at whatever size it stops.
std::string MakeXml(size_t targetSize)
{
    std::string text = "<?xml version=\"1.0\"?>\n<catalog>\n";
    for (int i = 0; text.size() < targetSize; ++i) {
        // Item 14 gets id 14, kind k1, the name text Item &amp; 98 and the price 14.25. Each item
        // has an entity, a comment, attributes and an empty element, and the indentation adds text
        // of white space between the tags.
        text += "  <item id=\"" + std::to_string(i) + "\" kind=\"k" + std::to_string(i % 13) +
                "\">\n    <name>Item &amp; " + std::to_string(i * 7) + "</name>\n    <!-- note " +
                std::to_string(i) + " -->\n    <price cur=\"EUR\">" + std::to_string(i % 1000) +
                ".25</price>\n    <empty a=\"1\" b=\"2\"/>\n  </item>\n";
    }
    return text + "</catalog>\n";
}

struct XmlDocument
{
    // Becomes part of the benchmark names, by which main later looks up the results.
    const char* label;
    std::string text;
    zv::String shared;
    // pugixml parses a copy in place; the copy's storage is kept.
    std::vector<char> scratch;
};

// Made on the first call, which main does before any peak is taken, so the documents count as
// memory already in use. The registered benchmarks keep pointers to the elements, so the vector
// must not grow or shrink afterwards. It is not const because pugixml's side writes to scratch.
std::vector<XmlDocument>& XmlDocuments()
{
    static std::vector<XmlDocument> documents = [] {
        std::vector<XmlDocument> made;
        // The sizes are 8,388,608 and 33,554,432 bytes, both well within the int lengths that the
        // readers are given.
        for (const auto& [label, size] : {std::pair<const char*, size_t>{"8MB", 8u << 20}, {"32MB", 32u << 20}}) {
            XmlDocument document{label, MakeXml(size), zv::String(), {}};
            document.shared = zv::String(document.text.data(), static_cast<int>(document.text.size()));
            // Sized here but filled by CopyForPugi, so preparing a read allocates nothing.
            document.scratch.resize(document.text.size());
            made.push_back(std::move(document));
        }
        return made;
    }();
    return documents;
}

// Each reader's sum of the lengths of every name and value it visits.

size_t ReadZv(const XmlDocument& document)
{
    zv::XmlReader reader(document.shared);
    size_t count = 0;
    // The outer loop steps from node to node, the inner one through the attributes of the node
    // just read.
    while (reader.Read()) {
        count += static_cast<size_t>(reader.GetName().GetLength() + reader.GetValue().GetLength());
        while (reader.MoveToNextAttribute()) {
            count += static_cast<size_t>(reader.GetName().GetLength() + reader.GetValue().GetLength());
        }
    }
    return count;
}

// Takes null as an empty text, since libxml2 returns null for the value of a node that has none,
// such as an element.
size_t Length(const xmlChar* text)
{
    return text != nullptr ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
}

// The libraries' readers are made once and handed each document anew; they
// are released only before a read whose peak is counted.
xmlTextReaderPtr gLibxml2Reader = nullptr;
XML_Parser gExpatParser = nullptr;

// Setting the pointers to null makes the next ReadLibxml2 or ReadExpat create its reader again,
// and makes a second call here harmless.
void ReleaseReaders()
{
    if (gLibxml2Reader != nullptr) {
        xmlFreeTextReader(gLibxml2Reader);
        gLibxml2Reader = nullptr;
    }
    if (gExpatParser != nullptr) {
        XML_ParserFree(gExpatParser);
        gExpatParser = nullptr;
    }
}

size_t ReadLibxml2(const XmlDocument& document)
{
    // A reference to the global, so that a reader made here is kept for the next call.
    xmlTextReaderPtr& reader = gLibxml2Reader;
    if (reader == nullptr) {
        reader = xmlReaderForMemory(document.text.data(), static_cast<int>(document.text.size()), nullptr, "UTF-8", 0);
    } else {
        // Hands the existing reader a new document, which keeps the cost of making a reader out of
        // the repeated timings.
        xmlReaderNewMemory(reader, document.text.data(), static_cast<int>(document.text.size()), nullptr, "UTF-8", 0);
    }
    size_t count = 0;
    // The call returns 1 for a node, 0 at the end and -1 on an error, so the loop ends on either
    // of the last two.
    while (xmlTextReaderRead(reader) == 1) {
        count += Length(xmlTextReaderConstName(reader)) + Length(xmlTextReaderConstValue(reader));
        while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
            count += Length(xmlTextReaderConstName(reader)) + Length(xmlTextReaderConstValue(reader));
        }
    }
    return count;
}

// Handed to the callbacks as user data: expat takes plain function pointers, so the lambdas below
// cannot capture a counter.
struct ExpatCount
{
    size_t count = 0;
};

size_t ReadExpat(const XmlDocument& document)
{
    if (gExpatParser == nullptr) {
        gExpatParser = XML_ParserCreate_MM("UTF-8", &kExpatMemory, nullptr);
    }
    XML_Parser parser = gExpatParser;
    // A parser that has finished a document must be reset before it takes another. The reset also
    // clears the handlers and the user data, which is why they are set again on each call.
    XML_ParserReset(parser, "UTF-8");
    ExpatCount counted;
    XML_SetUserData(parser, &counted);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            size_t& count = static_cast<ExpatCount*>(data)->count;
            count += std::strlen(name);
            // The array holds names and values in turn and ends with null, so stepping by one
            // visits both: a="1" b="2" gives four strings.
            for (; *attributes != nullptr; ++attributes) {
                count += std::strlen(*attributes);
            }
        },
        [](void* data, const XML_Char* name) { static_cast<ExpatCount*>(data)->count += std::strlen(name); });
    // The text has no terminating zero, so its length comes from the argument. Expat may deliver
    // one run of text in several calls, which leaves the sum unchanged.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
        static_cast<ExpatCount*>(data)->count += static_cast<size_t>(length);
    });
    XML_SetCommentHandler(parser,
                          [](void* data, const XML_Char* text) { static_cast<ExpatCount*>(data)->count += std::strlen(text); });
    XML_SetProcessingInstructionHandler(parser, [](void* data, const XML_Char* target, const XML_Char* text) {
        static_cast<ExpatCount*>(data)->count += std::strlen(target) + std::strlen(text);
    });
    // Given in pieces as a stream reader would be: one call on the whole
    // text makes expat copy all of it into its own buffer.
    constexpr size_t kPiece = 64 * 1024;
    for (size_t offset = 0; offset < document.text.size(); offset += kPiece) {
        const size_t size = std::min(kPiece, document.text.size() - offset);
        // Tells expat that the document is complete. It is also right when the size is an exact
        // multiple of kPiece: the last full piece is marked and no empty call follows.
        const bool last = offset + size == document.text.size();
        // A piece may end in the middle of a tag; expat keeps the unfinished part for the next
        // call. An error ends the program, because the time of a partial read would mean nothing
        // in a ratio.
        if (XML_Parse(parser, document.text.data() + offset, static_cast<int>(size), last) != XML_STATUS_OK) {
            std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
            std::exit(1);
        }
    }
    return counted.count;
}

// One tree for all reads. Its strings point into the scratch buffer of the document it was loaded
// from, and its memory stays in use until the next load or a reset.
pugi::xml_document& PugiDocument()
{
    static pugi::xml_document document;
    return document;
}

// Walks the tree depth first without recursion or a stack of its own, using the parent links to
// come back up.
size_t VisitPugi(const pugi::xml_document& document)
{
    size_t count = 0;
    for (pugi::xml_node node = document.first_child(); node;) {
        count += std::strlen(node.name()) + std::strlen(node.value());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            count += std::strlen(attribute.name()) + std::strlen(attribute.value());
        }
        // Children come before siblings; the climb below starts from a node without children.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling. From the text inside name it
        // goes up one level to name, whose sibling is the white space behind it. After the last
        // node it passes the document itself, whose parent is null, and that ends the outer loop.
        while (node && !node.next_sibling()) {
            node = node.parent();
        }
        if (node) {
            node = node.next_sibling();
        }
    }
    return count;
}

// The copy that pugixml parses in place is made outside the timed part.
void CopyForPugi(XmlDocument& document)
{
    // Has to run before each ReadPugi, since parsing in place overwrites the buffer with decoded
    // text and terminating zeros. It also destroys the strings of a tree loaded from this buffer
    // earlier, so that tree must not be visited afterwards.
    std::memcpy(document.scratch.data(), document.text.data(), document.text.size());
}

size_t ReadPugi(XmlDocument& document)
{
    pugi::xml_document& tree = PugiDocument();
    // By default pugixml drops comments, processing instructions, the declaration and text of
    // white space alone. The added flags keep them in the tree, so that they are built and visited
    // too.
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                             pugi::parse_ws_pcdata;
    if (!tree.load_buffer_inplace(document.scratch.data(), document.scratch.size(), options, pugi::encoding_utf8)) {
        std::fprintf(stderr, "pugixml failed\n");
        std::exit(1);
    }
    return VisitPugi(tree);
}

// One reader under test. The document is not const because parsing in place changes its scratch
// copy; prepare is null where a read needs no work beforehand.
struct XmlSide
{
    const char* name;
    size_t (*read)(XmlDocument&);
    void (*prepare)(XmlDocument&);
};

// The names are more than labels: main finds results by them, leaves out "zv" as the side being
// compared, and gives "pugixml" no goal. The lambdas adapt functions taking a const document to
// the pointer type of the table.
const XmlSide kXmlSides[] = {
    {"zv", [](XmlDocument& d) { return ReadZv(d); }, nullptr},
    {"libxml2", [](XmlDocument& d) { return ReadLibxml2(d); }, nullptr},
    {"expat", [](XmlDocument& d) { return ReadExpat(d); }, nullptr},
    {"pugixml", ReadPugi, CopyForPugi},
};

// Each callback adds to the count and returns true, as the sum is not 0 after an addition. A
// string or key adds its length plus one, so "bc" adds 3 and an empty string still adds 1.
class CountingHandler : public zv::JsonHandler
{
public:
    size_t count = 0;
    bool OnNull() override { return ++count != 0; }
    bool OnBool(bool) override { return ++count != 0; }
    bool OnDouble(double) override { return ++count != 0; }
    bool OnString(const char*, int length) override { return (count += static_cast<size_t>(length) + 1) != 0; }
    bool OnStartArray() override { return ++count != 0; }
    bool OnEndArray(int) override { return ++count != 0; }
    bool OnStartObject() override { return ++count != 0; }
    bool OnKey(const char*, int length) override { return (count += static_cast<size_t>(length) + 1) != 0; }
    bool OnEndObject(int) override { return ++count != 0; }
};

// Naming itself as the second template argument lets the base class send the events not defined
// here, such as numbers, null and the starts and ends of arrays, to this Default. Without it the
// base's own Default would run and they would go uncounted.
struct RapidHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidHandler>
{
    size_t count = 0;
    bool Default() { return ++count != 0; }
    // The same sum as CountingHandler makes. Returning false would stop RapidJSON's parse.
    bool String(const char*, rapidjson::SizeType length, bool) { return (count += length + 1) != 0; }
    bool Key(const char*, rapidjson::SizeType length, bool) { return (count += length + 1) != 0; }
};

// RapidJSON's reader keeps its stack through this, so that it is counted.
struct CountedRapidAllocator
{
    // Tells RapidJSON that blocks have to be given back through Free.
    static const bool kNeedFree = true;
    void* Malloc(size_t size) { return size != 0 ? CountedMalloc(size) : nullptr; }
    // The unnamed argument is the old size, which is not needed because the block's header holds
    // it. A new size of 0 frees the block and returns null, matching Malloc, which gives null for
    // 0.
    void* Realloc(void* pointer, size_t, size_t size)
    {
        if (size == 0) {
            CountedFree(pointer);
            return nullptr;
        }
        return CountedRealloc(pointer, size);
    }
    static void Free(void* pointer) { CountedFree(pointer); }
    // The allocator has no state, so a block from one instance can be freed through another.
    bool operator==(const CountedRapidAllocator&) const { return true; }
    bool operator!=(const CountedRapidAllocator&) const { return false; }
};

struct JsonDocument
{
    std::string text;
    zv::String shared;
};

// Built on the first call. main prints its size before measuring, so that making the document does
// not fall into the first JSON peak.
const JsonDocument& Json()
{
    static const JsonDocument document = [] {
        JsonDocument made{MakeJson(8u << 20), zv::String()};
        made.shared = zv::String(made.text.data(), static_cast<int>(made.text.size()));
        return made;
    }();
    return document;
}

size_t ReadRapid()
{
    // The handler and reader are new on each call, unlike the kept libxml2 and expat readers, so
    // the growth of RapidJSON's stack is part of each timing and peak.
    RapidHandler handler;
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, CountedRapidAllocator> reader;
    // The same bytes the engine reads: two copies of 8 MB can land on pages
    // of different kinds and bias the ratio either way from run to run.
    rapidjson::StringStream stream(Json().shared.c_str());
    reader.Parse(stream, handler);
    return handler.count;
}

size_t ReadJsonEvents()
{
    CountingHandler handler;
    zv::JsonReader reader(&handler);
    reader.Parse(Json().shared);
    return handler.count;
}

// Reads the text of the tokens that have one, as a caller of a pull reader
// does, and only the kind of the others.
size_t ReadJsonPull()
{
    zv::JsonReader2 reader(Json().shared);
    size_t count = 0;
    while (reader.Read()) {
        switch (reader.GetTokenType()) {
        case zv::JsonToken::PropertyName:
        case zv::JsonToken::String:
            // The added one matches the handlers above, where a string or key counts its length
            // plus one and other events count one.
            count += static_cast<size_t>(reader.GetValue().GetLength()) + 1;
            break;
        default:
            ++count;
            break;
        }
    }
    return count;
}

// The benchmark runs long after this returns, so the lambda keeps its own copies of read, bytes
// and prepare. An empty prepare skips the pausing of the timer altogether.
void Register(const std::string& name, std::function<size_t()> read, size_t bytes,
              std::function<void()> prepare = nullptr)
{
    benchmark::RegisterBenchmark(name.c_str(), [read, bytes, prepare](benchmark::State& state) {
        for (auto _ : state) {
            if (prepare) {
                state.PauseTiming();
                prepare();
                state.ResumeTiming();
            }
            // Keeps the compiler from dropping a read whose sum nobody uses. The sums are not
            // compared between readers, which count different things: expat, for one, reports an
            // element's name at its start and again at its end.
            benchmark::DoNotOptimize(read());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    })->Unit(benchmark::kMillisecond);
}

// Peak heap bytes above what was in use before one read.
size_t PeakOf(const std::function<size_t()>& read)
{
    const size_t before = gHeap.current;
    // Forgets earlier peaks. The peak cannot fall below this value during the read, so the
    // unsigned subtraction at the end does not wrap: with 50 MB in use before and 52 MB at the
    // highest point, the result is 2 MB.
    gHeap.peak = before;
    benchmark::DoNotOptimize(read());
    return gHeap.peak - before;
}

}  // namespace

// Replaces the global operator, so C++ allocations made through it are counted in the whole
// program, including those of the readers, strings and vectors.
void* operator new(size_t size)
{
    void* pointer = CountedMalloc(size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void* operator new[](size_t size)
{
    return operator new(size);
}

// Has to be replaced together with operator new: the pointer lies behind a header that the
// standard version would not know of.
void operator delete(void* pointer) noexcept
{
    CountedFree(pointer);
}

void operator delete[](void* pointer) noexcept
{
    CountedFree(pointer);
}

// The sized forms ignore the size they are given, because the header already holds it.
void operator delete(void* pointer, size_t) noexcept
{
    CountedFree(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    CountedFree(pointer);
}

// Sets up the allocators, builds the documents, takes the peaks, then registers and times the same
// reads and prints the ratios. The allocators come first because a block must be freed by the same
// family of functions that made it.
int main(int argc, char** argv)
{
    // Before libxml2 is used at all, as it asks.
    xmlMemSetup(XmlFree, XmlMalloc, XmlRealloc, XmlStrdup);
    // Sets up libxml2's global state now, so that this does not count towards the first reader's
    // peak.
    xmlInitParser();
    // Before PugiDocument is first used, so that the tree's memory is taken and freed through the
    // same functions.
    pugi::set_memory_management_functions(CountedMalloc, CountedFree);

    std::vector<XmlDocument>& documents = XmlDocuments();
    std::printf("JSON %zu bytes", Json().text.size());
    for (const XmlDocument& document : documents) {
        std::printf(", XML %s %zu bytes", document.label, document.text.size());
    }
    std::printf("\n\npeak heap while reading (the document itself not counted)\n");
    for (XmlDocument& document : documents) {
        for (const XmlSide& side : kXmlSides) {
            // What earlier reads left is released first, so that each peak
            // is the reader's own.
            PugiDocument().reset();
            ReleaseReaders();
            // Outside PeakOf, as the copy is work for the benchmark and not for the reader.
            if (side.prepare != nullptr) {
                side.prepare(document);
            }
            const size_t peak = PeakOf([&] { return side.read(document); });
            std::printf("  XML %-5s %-8s %12zu bytes (%7.3f%% of the document)\n", document.label, side.name, peak,
                        100.0 * static_cast<double>(peak) / static_cast<double>(document.text.size()));
        }
    }
    PugiDocument().reset();
    // The three arguments may be evaluated in any order. That does no harm, as each PeakOf starts
    // from the memory in use at that moment.
    std::printf("  JSON 8MB  zv::JsonReader  %zu bytes, zv::JsonReader2 %zu bytes, RapidJSON %zu bytes\n\n",
                PeakOf(ReadJsonEvents), PeakOf(ReadJsonPull), PeakOf(ReadRapid));

    for (XmlDocument& document : documents) {
        for (const XmlSide& side : kXmlSides) {
            // The registered lambdas run after this loop has ended, so they hold pointers to the
            // document and the table entry, which both live until the program ends.
            XmlDocument* pdocument = &document;
            const XmlSide* pside = &side;
            std::function<void()> prepare;
            if (side.prepare != nullptr) {
                prepare = [pdocument, pside] { pside->prepare(*pdocument); };
            }
            // Gives names such as Xml/8MB/zv, which the ratios below must build in the same way to
            // find the results.
            Register(
                std::string("Xml/") + document.label + "/" + side.name,
                [pdocument, pside] { return pside->read(*pdocument); }, document.text.size(), prepare);
        }
    }
    Register("Json/JsonReader", ReadJsonEvents, Json().text.size());
    Register("Json/JsonReader2", ReadJsonPull, Json().text.size());
    Register("Json/RapidJSON", ReadRapid, Json().text.size());

    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nengine / library speed (above 1: the engine is faster)\n");
    for (const XmlDocument& document : documents) {
        for (const XmlSide& side : kXmlSides) {
            // This side is the first of each pair below and is not compared with itself.
            if (std::strcmp(side.name, "zv") == 0) {
                continue;
            }
            const std::string prefix = std::string("Xml/") + document.label + "/";
            // The last argument is the goal for the ratio: 1.0 asks for at least the library's
            // speed, and 0.0 leaves pugixml without one.
            reporter.PrintRatio(std::string("zv::XmlReader vs ") + side.name + " on " + document.label, prefix + "zv",
                                prefix + side.name, RatioReporter::Kind::Speed,
                                std::strcmp(side.name, "pugixml") == 0 ? 0.0 : 1.0);
        }
    }
    reporter.PrintRatio("zv::JsonReader vs RapidJSON", "Json/JsonReader", "Json/RapidJSON", RatioReporter::Kind::Speed,
                        0.9);
    reporter.PrintRatio("zv::JsonReader2 vs RapidJSON", "Json/JsonReader2", "Json/RapidJSON",
                        RatioReporter::Kind::Speed, 0.7);
    PugiDocument().reset();
    // The libxml2 reader has to be freed before xmlCleanupParser takes down the library's global
    // state.
    ReleaseReaders();
    xmlCleanupParser();
    return 0;
}
