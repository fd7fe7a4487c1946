/*
 * Delivers XML text one node at a time. Read first clears away the previous node as mState
 * demands, then ParseTag or ParseText takes characters from mReader, copies those worth keeping
 * into one growing buffer and pushes NodeData entries that refer to it by offset. mNodes thus
 * holds the open elements, outermost first, followed by the current node with its attributes or
 * text pieces. GetName and GetValue build strings from the buffer on demand. MoveToContent,
 * IsStartElement and ReadString may call Read themselves. The first error stays in mError and
 * stops all further parsing.
 */
#include "Xml/XmlReader.h"

#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "IO/PositioningTextReader.h"
#include "IO/TextReader.h"
#include "Text/GenericStringFormat.h"
#include "Xml/XmlException.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace zv {

namespace {

// Separate bits, so one table byte can hold several classes: a letter has both name bits, a dash
// only kNamePart.
enum CharacterClass : unsigned char
{
    kWhiteSpace = 1,
    kNameStart = 2,
    kNamePart = 4,
};

struct CharacterClasses
{
    unsigned char bits[256];
};

// Digits and ':' may start a name here. Bytes above 127 count as name characters, so UTF-8 names
// pass byte by byte without decoding. '-' and '.' only continue a name: "a-b" is one name, while
// "-a" does not begin one.
constexpr CharacterClasses MakeCharacterClasses()
{
    CharacterClasses classes{};
    for (int ch = 0; ch < 256; ++ch) {
        unsigned char bits = 0;
        if (ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ') {
            bits |= kWhiteSpace;
        }
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch > 127 ||
            ch == '_' || ch == ':') {
            bits |= kNameStart | kNamePart;
        }
        if (ch == '-' || ch == '.') {
            bits |= kNamePart;
        }
        classes.bits[ch] = bits;
    }
    return classes;
}

constexpr CharacterClasses kCharacterClasses = MakeCharacterClasses();

bool HasClass(char ch, unsigned char bits)
{
    // char may be signed: without the cast, byte 0xC3 would index the table at -61.
    return (kCharacterClasses.bits[static_cast<unsigned char>(ch)] & bits) != 0;
}

// The first `ch` in [p, end), or end. Blocks from a caller's reader are one
// character long, too short to be worth a library call.
const char* Find(const char* p, const char* end, char ch)
{
    if (end - p >= 16) {
        const void* found = std::memchr(p, ch, static_cast<size_t>(end - p));
        return found != nullptr ? static_cast<const char*>(found) : end;
    }
    while (p < end && *p != ch) {
        ++p;
    }
    return p;
}

struct PredefinedEntity
{
    const char* name;
    int length;
    char character;
};

// In the order in which value expansion tries them.
const PredefinedEntity kPredefinedEntities[] = {
    {"lt", 2, '<'}, {"gt", 2, '>'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"quot", 4, '"'},
};

bool IsPredefinedEntity(const char* name, int length)
{
    for (const PredefinedEntity& entity : kPredefinedEntities) {
        // Comparing the lengths first keeps memcmp within both names; the buffer's text has no
        // terminator to stop it.
        if (entity.length == length && std::memcmp(entity.name, name, static_cast<size_t>(length)) == 0) {
            return true;
        }
    }
    return false;
}

// A negative nameStart marks a node without a name, which claims nothing of the buffer here.
int EndOfName(const XmlReader::NodeData& node)
{
    return node.nameStart >= 0 ? node.nameStart + node.nameLength : 0;
}

}  // namespace

XmlReader::XmlReader()
{
    GrowBuffer(1024);
    mNodes.Reserve(32);
}

// Text in memory is scanned in place rather than through a string reader.
XmlReader::XmlReader(const String& text) : XmlReader()
{
    mReader = RefPtr<detail::PositioningTextReader>(new detail::PositioningTextReader(text), false);
}

XmlReader::XmlReader(TextReader* reader) : XmlReader()
{
    if (reader == nullptr) {
        ZV_THROW(ArgumentException("The text reader is null."));
    }
    mReader = RefPtr<detail::PositioningTextReader>(new detail::PositioningTextReader(reader), false);
}

XmlReader::~XmlReader() = default;

// For subclasses that bring their own input, once only. ReadAhead lets the inner reader be read
// beyond the current node.
void XmlReader::InitializeReader(TextReader* reader)
{
    ZV_ASSERT(mReader == nullptr);
    mReader = RefPtr<detail::PositioningTextReader>(
        new detail::PositioningTextReader(reader, detail::PositioningTextReader::InnerAccess::ReadAhead), false);
}

std::size_t XmlReader::GetHeldByteCount() const
{
    // Counts reserved storage rather than used storage; the caches and the last name and value
    // strings are left out.
    return static_cast<std::size_t>(mBufferCapacity) + mNodes.GetVector().capacity() * sizeof(NodeData);
}

int XmlReader::GetLineNumber() const
{
    return mReader != nullptr ? mReader->GetLine() + 1 : 1;
}

int XmlReader::GetLinePosition() const
{
    return mReader != nullptr ? mReader->GetColumn() + 1 : 1;
}

// Needs mReader to be set. Returns false at the end of the input; after an error this call and
// each later one throws the same message.
bool XmlReader::Read()
{
    bool read = ReadInternal();
    // A caller's reader stands right after the node.
    mReader->Commit();
    if (mError.code != 0) {
        ZV_THROW(XmlException("%s", mError.message.c_str()));
    }
    return read;
}

bool XmlReader::ReadInternal()
{
    if (mError.code != 0) {
        return false;
    }
    // One clean-up may lead to another: after <a b="1"/> the state goes from LeaveAttributes to
    // PopNode to Ready before anything is parsed.
    for (bool ready = false; !ready;) {
        switch (mState) {
        case ParseState::PopNode: {
            mNodes.RemoveAt(mNodes.GetCount() - 1);
            --mNodeCount;
            --mCurrentIndex;
            SetCurrent(mCurrentIndex);
            mState = ParseState::Ready;
            break;
        }
        case ParseState::LeaveAttributes:
            // The attributes lie right behind their element, so cutting the list after
            // mCurrentIndex removes just them.
            mNodes.Resize(mCurrentIndex + 1);
            mAttributeCursor = -1;
            SetCurrent(mCurrentIndex);
            mState = mNodes.GetVector()[static_cast<size_t>(mCurrentIndex)].isEmptyElement ? ParseState::PopNode
                                                                                          : ParseState::Ready;
            break;
        case ParseState::PartialRun:
            ++mCurrentIndex;
            if (mCurrentIndex < mNodeCount) {
                SetCurrent(mCurrentIndex);
                mAttributeCount = 0;
                return true;
            }
            // Back to the parent of the run. With an element at index 0 and pieces at 1 to 3,
            // mNodeCount is 4 and mPartialCount 3, which gives 4 - 3 - 1 = 0.
            mCurrentIndex = mNodeCount - mPartialCount - 1;
            mNodes.Resize(mCurrentIndex + 1);
            mNodeCount = mNodes.GetCount();
            mPartialCount = 0;
            SetCurrent(mCurrentIndex);
            mState = ParseState::Ready;
            break;
        case ParseState::Ready:
            ready = true;
            break;
        }
    }
    // Only the open elements are left, and only their names are read again
    // (by an end tag): the rest of the buffer is free for the next node, so
    // that it holds the depth and one node rather than the document.
    mBufferLength = mNodes.IsEmpty() ? 0 : EndOfName(mNodes.GetVector().back());
    int ch = mReader->PeekChar();
    bool parsed = ch >= 0 && (ch == '<' ? ParseTag() : ParseText());
    if (!parsed) {
        mAttributeCount = 0;
        return false;
    }
    SetCurrent(mCurrentIndex);
    mAttributeCount = mNodes.GetVector()[static_cast<size_t>(mCurrentIndex)].attributeCount;
    return true;
}

// Consumes the '<' and lets the next character choose the kind of tag. Comments leave before the
// name is read, as they have none; the other kinds share ParseName.
bool XmlReader::ParseTag()
{
    detail::PositioningTextReader* reader = mReader.Get();
    reader->ReadChar();
    bool isInstruction = false;
    bool isEndTag = false;
    int ch = reader->PeekChar();
    if (ch == '?') {
        reader->ReadChar();
        isInstruction = true;
    } else if (ch == '!') {
        reader->ReadChar();
        ch = reader->PeekChar();
        if (ch == '-') {
            reader->ReadChar();
            reader->ReadChar();
            return ParseComment();
        }
        if (ch == '[') {
            reader->ReadChar();
        }
    } else if (ch == '/') {
        reader->ReadChar();
        isEndTag = true;
    }
    // A mismatched end tag reports where its name starts.
    if (isEndTag) {
        reader->SetMark();
    }
    int nameStart = 0;
    int nameLength = 0;
    if (!ParseName(&nameStart, &nameLength)) {
        return SetError(3);
    }
    if (isInstruction) {
        return ParseProcessingInstruction(nameStart, nameLength);
    }
    if (isEndTag) {
        return ParseEndElement(nameStart, nameLength);
    }
    return ParseElement(nameStart, nameLength);
}

// Appends [begin, end) to the buffer and consumes it. Both pointers must lie in the reader's
// current block, since the reading position is moved to end.
inline void XmlReader::Take(const char* begin, const char* end)
{
    int count = static_cast<int>(end - begin);
    // Must precede the use of mBufferData, because growing may move the storage.
    if (count > mBufferCapacity - mBufferLength) {
        GrowBuffer(count);
    }
    // Runs are short, and one character long from a caller's reader.
    char* out = mBufferData + mBufferLength;
    if (count < 16) {
        for (int i = 0; i < count; ++i) {
            out[i] = begin[i];
        }
    } else {
        std::memcpy(out, begin, static_cast<size_t>(count));
    }
    mBufferLength += count;
    mReader->SetNext(end);
}

// Appends the name to the buffer and returns its offset and length; false means that no name
// character was found. The first character that does not fit is left unread.
bool XmlReader::ParseName(int* start, int* length)
{
    detail::PositioningTextReader* reader = mReader.Get();
    *start = mBufferLength;
    for (;;) {
        const char* begin = reader->GetNext();
        const char* end = reader->GetEnd();
        const char* p = begin;
        // The start rule applies only while nothing has been stored. In later blocks the name is
        // already under way, so a leading '-' is fine there.
        if (p < end && mBufferLength == *start) {
            if (!HasClass(*p, kNameStart)) {
                break;
            }
            ++p;
        }
        while (p < end && HasClass(*p, kNamePart)) {
            ++p;
        }
        Take(begin, p);
        // Running out of the block does not end the name: it may go on in the next one.
        if (p < end || !reader->Fill()) {
            break;
        }
    }
    *length = mBufferLength - *start;
    return *length > 0;
}

// Only the name is kept; the instruction's content is skipped without being stored. The node is
// popped by the next Read, as it can have no children.
bool XmlReader::ParseProcessingInstruction(int nameStart, int nameLength)
{
    NodeData node;
    bool isDeclaration = nameLength == 3 && std::memcmp(mBufferData + nameStart, "xml", 3) == 0;
    node.type = isDeclaration ? XmlNodeType::XmlDeclaration : XmlNodeType::ProcessingInstruction;
    node.nameStart = nameStart;
    node.nameLength = nameLength;
    PushNode(node);
    SkipWhiteSpace();
    detail::PositioningTextReader* reader = mReader.Get();
    for (;;) {
        const char* next = reader->GetNext();
        const char* end = reader->GetEnd();
        const char* question = Find(next, end, '?');
        if (question == end) {
            reader->SetNext(end);
            if (!reader->Fill()) {
                break;
            }
            continue;
        }
        reader->SetNext(question + 1);
        int after = reader->PeekChar();
        if (after == '>') {
            reader->ReadChar();
            break;
        }
        // A '?' must be followed by '>'. At the end of the input the loop goes round once more and
        // leaves when Fill finds nothing.
        if (after >= 0) {
            return SetError(4);
        }
    }
    mState = ParseState::PopNode;
    return true;
}

// Pushes the element before its attributes, so that they follow it in mNodes. An element that is
// not empty stays in the list until its end tag arrives.
bool XmlReader::ParseElement(int nameStart, int nameLength)
{
    NodeData node;
    node.type = XmlNodeType::Element;
    node.nameStart = nameStart;
    node.nameLength = nameLength;
    PushNode(node);
    // Kept as an index because adding attributes may move the list's storage.
    int elementIndex = mNodes.GetCount() - 1;
    detail::PositioningTextReader* reader = mReader.Get();
    for (;;) {
        SkipWhiteSpace();
        int ch = reader->PeekChar();
        if (ch < 0) {
            return SetError(2);
        }
        if (ch == '/') {
            break;
        }
        if (ch == '>') {
            reader->ReadChar();
            return true;
        }
        if (!ParseAttribute()) {
            return false;
        }
        ++mNodes.GetAt(elementIndex).attributeCount;
        mState = ParseState::LeaveAttributes;
    }
    reader->ReadChar();
    if (reader->PeekChar() != '>') {
        return SetError(4);
    }
    reader->ReadChar();
    mNodes.GetAt(elementIndex).isEmptyElement = true;
    // With attributes present the state must stay LeaveAttributes; that step removes them first
    // and then pops the element because of isEmptyElement.
    if (mState != ParseState::LeaveAttributes) {
        mState = ParseState::PopNode;
    }
    return true;
}

// Stores name and value one after the other in the buffer. The value is kept as written,
// references included, and GetValue expands them when asked.
bool XmlReader::ParseAttribute()
{
    NodeData attribute;
    attribute.type = XmlNodeType::Attribute;
    ParseName(&attribute.nameStart, &attribute.nameLength);
    SkipWhiteSpace();
    detail::PositioningTextReader* reader = mReader.Get();
    if (reader->PeekChar() != '=') {
        return SetError(2);
    }
    reader->ReadChar();
    SkipWhiteSpace();
    if (reader->PeekChar() != '"') {
        return SetError(6);
    }
    reader->ReadChar();
    attribute.valueStart = mBufferLength;
    for (;;) {
        const char* next = reader->GetNext();
        const char* end = reader->GetEnd();
        const char* quote = Find(next, end, '"');
        // Taken block by block, so a value split across blocks still ends up in one piece.
        Take(next, quote);
        if (quote < end) {
            reader->ReadChar();
            break;
        }
        if (!reader->Fill()) {
            return SetError(6);
        }
    }
    attribute.valueLength = mBufferLength - attribute.valueStart;
    // Attributes follow their element in the list without being counted.
    mNodes.Add(attribute);
    return true;
}

// Compares the name with that of the innermost open element, which is the one at mCurrentIndex.
// The end tag's own name lies behind it in the buffer, so both can be read.
bool XmlReader::ParseEndElement(int nameStart, int nameLength)
{
    // At the top level there is no open element: the list's range check
    // raises zv::OutOfRangeException.
    const NodeData open = mNodes.GetAt(mCurrentIndex);
    if (!NameEquals(open, nameStart, nameLength)) {
        const char* data = mBufferData;
        String detail = String::Format(InternalResource::GetString(InternalResource::Xml_TagMismatch, ""),
                                       String(data + open.nameStart, open.nameLength),
                                       String(data + nameStart, nameLength));
        int nameLine = 0;
        int nameColumn = 0;
        // The position marked before the name was read; the reader itself now stands after it.
        // Lines and columns count from 0 there and from 1 in messages.
        mReader->GetMarkPosition(&nameLine, &nameColumn);
        return SetError(1, nameLine + 1, nameColumn + 1, detail);
    }
    NodeData end;
    end.type = XmlNodeType::EndElement;
    end.nameStart = nameStart;
    end.nameLength = nameLength;
    // The end node takes the element's place, so the depth is unchanged and the next Read pops one
    // entry for the pair.
    mNodes.SetAt(mCurrentIndex, end);
    SkipWhiteSpace();
    if (mReader->PeekChar() != '>') {
        return SetError(4);
    }
    mReader->ReadChar();
    mState = ParseState::PopNode;
    return true;
}

// Collects the text up to "-->". For "a-b-->" the first dash is held, stored when 'b' follows, and
// the last two are dropped, which leaves "a-b".
bool XmlReader::ParseComment()
{
    detail::PositioningTextReader* reader = mReader.Get();
    int valueStart = mBufferLength;
    // A single dash is held back until the character after it shows that
    // it is text.
    int dashes = 0;
    for (;;) {
        if (!reader->HasMore()) {
            break;
        }
        const char* next = reader->GetNext();
        const char* end = reader->GetEnd();
        if (*next != '-') {
            if (dashes == 1) {
                AppendChar('-');
                dashes = 0;
            }
            Take(next, Find(next, end, '-'));
            continue;
        }
        reader->SetNext(next + 1);
        if (++dashes == 2) {
            int after = reader->PeekChar();
            if (after == '>') {
                reader->ReadChar();
                dashes = 0;
                break;
            }
            // Input that ends after two dashes ends the comment, and the dashes are not part of
            // its value.
            if (after < 0) {
                dashes = 0;
                break;
            }
            return SetError(2);
        }
    }
    if (dashes == 1) {
        AppendChar('-');
    }
    NodeData node;
    node.type = XmlNodeType::Comment;
    node.valueStart = valueStart;
    node.valueLength = mBufferLength - valueStart;
    PushNode(node);
    mState = ParseState::PopNode;
    return true;
}

// The run's characters all go to the buffer; a reference other than the
// five predefined ones splits the run into pieces around it.
bool XmlReader::ParseText()
{
    detail::PositioningTextReader* reader = mReader.Get();
    int pieceStart = mBufferLength;
    bool whiteSpaceOnly = true;
    int referenceStart = -1;
    while (reader->HasMore()) {
        const char* begin = reader->GetNext();
        const char* end = reader->GetEnd();
        const char* p = begin;
        // Buffer index of `begin`.
        int base = mBufferLength;
        for (; p < end && *p != '<'; ++p) {
            char ch = *p;
            if (referenceStart < 0) {
                if (ch == '&') {
                    // Stored as a buffer index, not a pointer, so that a reference may begin in
                    // one block and end in another.
                    referenceStart = base + static_cast<int>(p - begin);
                } else if (whiteSpaceOnly && !HasClass(ch, kWhiteSpace)) {
                    whiteSpaceOnly = false;
                }
                continue;
            }
            if (ch != ';') {
                continue;
            }
            // The name is checked in the buffer, where it is contiguous even if it came in several
            // blocks.
            Take(begin, p + 1);
            begin = p + 1;
            base = mBufferLength;
            int nameStart = referenceStart + 1;
            // The - 1 leaves out the ';' just stored. For "a&lt;" at offset 0 the length is 5 and
            // nameStart is 2, so the name has 5 - 1 - 2 = 2 characters.
            int nameLength = mBufferLength - 1 - nameStart;
            if (IsPredefinedEntity(mBufferData + nameStart, nameLength)) {
                whiteSpaceOnly = false;
            } else {
                // In "a&lt;b&x;c" this makes text "a&lt;b", then the reference "x"; "c" becomes a
                // third piece after the loop. The predefined reference stays inside its piece
                // until GetValue expands it.
                PushPiece(whiteSpaceOnly ? XmlNodeType::Whitespace : XmlNodeType::Text, pieceStart,
                          referenceStart - pieceStart, false);
                PushPiece(XmlNodeType::EntityReference, nameStart, nameLength, true);
                pieceStart = mBufferLength;
                whiteSpaceOnly = true;
            }
            referenceStart = -1;
        }
        Take(begin, p);
        if (p < end) {
            break;
        }
    }
    // An unclosed '&' stays ordinary text.
    if (referenceStart >= 0) {
        whiteSpaceOnly = false;
    }
    if (mBufferLength > pieceStart) {
        PushPiece(whiteSpaceOnly ? XmlNodeType::Whitespace : XmlNodeType::Text, pieceStart,
                  mBufferLength - pieceStart, false);
    }
    // The next Read steps to the following piece without parsing, and removes the whole run after
    // the last one.
    mState = ParseState::PartialRun;
    return true;
}

void XmlReader::SkipWhiteSpace()
{
    detail::PositioningTextReader* reader = mReader.Get();
    for (;;) {
        const char* p = reader->GetNext();
        const char* end = reader->GetEnd();
        while (p < end && HasClass(*p, kWhiteSpace)) {
            ++p;
        }
        reader->SetNext(p);
        if (p < end || !reader->Fill()) {
            return;
        }
    }
}

void XmlReader::AppendChar(char ch)
{
    if (mBufferLength == mBufferCapacity) {
        GrowBuffer(1);
    }
    mBufferData[mBufferLength++] = ch;
}

// The storage at least doubles, so that appending stays linear.
void XmlReader::GrowBuffer(int count)
{
    int size = mBufferCapacity;
    // Tested by subtraction, since mBufferLength + count could itself overflow.
    if (count > std::numeric_limits<int>::max() - mBufferLength) {
        ZV_THROW(OutOfRangeException("The XML text is too long."));
    }
    int needed = mBufferLength + count;
    // With capacity 1024, length 1000 and count 100, 1100 bytes are needed and 2048 are allocated.
    // Once doubling would overflow an int, the buffer grows to the exact need.
    size = size > std::numeric_limits<int>::max() / 2 ? needed : std::max(needed, 2 * size);
    mBuffer.Resize(size);
    // Refreshed after each resize, as the storage may have moved. Nodes hold offsets and remain
    // valid.
    mBufferData = &*mBuffer.begin();
    mBufferCapacity = size;
}

// Makes the node current, except for the second and later pieces of a text run: mCurrentIndex
// stays on the first piece so that the pieces are delivered in order.
void XmlReader::PushNode(const NodeData& node)
{
    // Read before the Add, which would make the new node the last one.
    bool afterPartial = !mNodes.IsEmpty() && mNodes.GetVector().back().isPartial;
    mNodes.Add(node);
    ++mNodeCount;
    if (!afterPartial) {
        ++mCurrentIndex;
    }
    if (node.isPartial) {
        ++mPartialCount;
    }
}

// An entity reference has only a name and the other pieces only a value; the unused offsets keep
// their defaults.
void XmlReader::PushPiece(XmlNodeType type, int start, int length, bool isName)
{
    NodeData node;
    node.type = type;
    node.isPartial = true;
    if (isName) {
        node.nameStart = start;
        node.nameLength = length;
    } else {
        node.valueStart = start;
        node.valueLength = length;
    }
    PushNode(node);
}

bool XmlReader::NameEquals(const NodeData& node, int start, int length) const
{
    return node.nameStart >= 0 && node.nameLength == length &&
           std::memcmp(mBufferData + node.nameStart, mBufferData + start,
                       static_cast<size_t>(length)) == 0;
}

// Keeps the first error only and returns false, so that a parse method can report and leave in one
// statement. The message reads like "a.xml(3, 7): detail".
bool XmlReader::SetError(int code, int line, int column, const String& detail)
{
    if (mError.code != 0) {
        return false;
    }
    // Built first: a failure to build it leaves no error without its text.
    String message = String::Format("{3}({0}, {1}): {2}", line, column, detail, mError.filePath);
    mError.code = code;
    mError.line = line;
    mError.column = column;
    mError.message = message;
    return false;
}

XmlNodeType XmlReader::GetNodeType() const
{
    const NodeData* node = GetCurrentNode();
    return node != nullptr ? node->type : XmlNodeType(XmlNodeType::None);
}

// An uncached name goes into one shared member that the next uncached name overwrites, so a caller
// who keeps the result must copy it.
const String& XmlReader::GetName()
{
    const NodeData* node = GetCurrentNode();
    if (node == nullptr || node->nameStart < 0 || node->nameLength == 0) {
        return String::GetEmpty();
    }
    // Names repeat: a cached one is handed out as it is.
    const char* name = mBufferData + node->nameStart;
    const String* cached = mNameCache.Find(name, node->nameLength);
    if (cached != nullptr) {
        return *cached;
    }
    detail::StringCache::Assign(mNameText, name, node->nameLength);
    return mNameText;
}

// Returns the value with the five predefined references expanded. A value without '&' goes
// straight to SetValueText; otherwise the stretches between references are copied around the
// replaced characters.
const String& XmlReader::GetValue()
{
    const NodeData* node = GetCurrentNode();
    if (node == nullptr || node->valueStart < 0 || node->valueLength == 0) {
        return String::GetEmpty();
    }
    const char* value = mBufferData + node->valueStart;
    const char* end = value + node->valueLength;
    const char* ampersand = value;
    while (ampersand < end && *ampersand != '&') {
        ++ampersand;
    }
    if (ampersand == end) {
        return SetValueText(value, node->valueLength);
    }
    // Expansion only shortens the text: short values expand on the stack.
    char local[256];
    std::string heap;
    char* expanded = local;
    if (node->valueLength > static_cast<int>(sizeof(local))) {
        heap.resize(static_cast<size_t>(node->valueLength));
        expanded = &heap[0];
    }
    char* out = expanded;
    const char* run = value;
    for (const char* p = ampersand; p < end; ++p) {
        if (*p != '&') {
            continue;
        }
        for (const PredefinedEntity& entity : kPredefinedEntities) {
            // The length test keeps the comparison and the ';' inside the value: "&lt;" needs all
            // four characters to be there.
            if (end - p > entity.length + 1 &&
                std::memcmp(p + 1, entity.name, static_cast<size_t>(entity.length)) == 0 &&
                p[1 + entity.length] == ';') {
                std::memcpy(out, run, static_cast<size_t>(p - run));
                out += p - run;
                *out++ = entity.character;
                // Moves to the ';', and the loop's ++p goes past it. Replaced text is not scanned
                // again, so "&amp;lt;" gives "&lt;" and not '<'. An unknown reference stays in the
                // run as written.
                p += entity.length + 1;
                run = p + 1;
                break;
            }
        }
    }
    std::memcpy(out, run, static_cast<size_t>(end - run));
    out += end - run;
    return SetValueText(expanded, static_cast<int>(out - expanded));
}

// As with names, the result may be the shared mValueText, which the next uncached value replaces.
const String& XmlReader::SetValueText(const char* text, int length)
{
    const String* cached = mValueCache.Find(text, length);
    if (cached != nullptr) {
        return *cached;
    }
    detail::StringCache::Assign(mValueText, text, length);
    return mValueText;
}

bool XmlReader::IsEmptyElement() const
{
    const NodeData* node = GetCurrentNode();
    return node != nullptr && node->isEmptyElement;
}

// mCurrentIndex stays on the element while its attributes are visited; they start at the index
// after it.
bool XmlReader::MoveToFirstAttribute()
{
    if (mAttributeCount < 1) {
        return false;
    }
    mAttributeCursor = 0;
    SetCurrent(mCurrentIndex + 1);
    return true;
}

bool XmlReader::MoveToNextAttribute()
{
    // With the cursor at -1, on the element, the first call reaches attribute 0. With two
    // attributes the third call returns false and stays on the last.
    if (mAttributeCursor + 1 >= mAttributeCount) {
        return false;
    }
    ++mAttributeCursor;
    SetCurrent(mCurrentIndex + 1 + mAttributeCursor);
    return true;
}

bool XmlReader::MoveToElement()
{
    if (GetNodeType() != XmlNodeType::Attribute) {
        return false;
    }
    mAttributeCursor = -1;
    SetCurrent(mCurrentIndex);
    return true;
}

// Reads past white space, comments, instructions and the declaration, and does not move if the
// current node is already content. From an attribute it returns to the element.
XmlNodeType XmlReader::MoveToContent()
{
    for (;;) {
        XmlNodeType type = GetNodeType();
        switch (type) {
        case XmlNodeType::Element:
        case XmlNodeType::EndElement:
        case XmlNodeType::Text:
        case XmlNodeType::EntityReference:
            return type;
        case XmlNodeType::Attribute:
            MoveToElement();
            return XmlNodeType::Element;
        default:
            break;
        }
        if (!Read()) {
            return GetNodeType();
        }
    }
}

bool XmlReader::IsStartElement()
{
    return MoveToContent() == XmlNodeType::Element;
}

// May advance the reader to the next content node even when the answer is false. The name must
// match whole, prefix included.
bool XmlReader::IsStartElement(const StringRef& name)
{
    if (MoveToContent() != XmlNodeType::Element) {
        return false;
    }
    const String& own = GetName();
    return own.GetLength() == name.GetLength() &&
           std::memcmp(own.c_str(), name.GetBegin(), static_cast<size_t>(name.GetLength())) == 0;
}

// Joins the text from the current position, or from inside the current element, and leaves the
// reader on the first node that is not text. For <a>hi</a> it returns "hi" and stops on the end
// tag.
String XmlReader::ReadString()
{
    MoveToElement();
    if (GetNodeType() == XmlNodeType::Element) {
        if (IsEmptyElement()) {
            return String();
        }
        if (!Read()) {
            ZV_THROW(InvalidOperationException("The element's content ends the input."));
        }
        if (GetNodeType() == XmlNodeType::EndElement) {
            return String();
        }
    }
    String text;
    // Only Text nodes are joined: a comment, a white-space piece or an unexpanded entity reference
    // ends the string.
    while (GetNodeType() == XmlNodeType::Text) {
        text += GetValue();
        if (!Read()) {
            break;
        }
    }
    return text;
}

}  // namespace zv
