#include "Xml/XmlReader.h"

#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "IO/StringReader.h"
#include "IO/TextReader.h"
#include "Text/GenericStringFormat.h"
#include "Xml/XmlException.h"

#include <cstring>
#include <string>

namespace zv {

namespace {

bool IsWhiteSpace(int ch)
{
    return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ';
}

bool IsNameCharacter(int ch, bool first)
{
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch > 127 ||
        ch == '_' || ch == ':') {
        return true;
    }
    return !first && (ch == '-' || ch == '.');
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
        if (entity.length == length && std::memcmp(entity.name, name, static_cast<size_t>(length)) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

XmlReader::XmlReader()
{
    mBuffer.Reserve(1024);
    mNodes.Reserve(32);
}

XmlReader::XmlReader(const String& text) : XmlReader()
{
    mReader = RefPtr<TextReader>(new StringReader(text), false);
}

XmlReader::XmlReader(TextReader* reader) : XmlReader()
{
    if (reader == nullptr) {
        ZV_THROW(ArgumentException("The text reader is null."));
    }
    mReader = RefPtr<TextReader>(reader, true);
}

XmlReader::~XmlReader() = default;

void XmlReader::InitializeReader(TextReader* reader)
{
    ZV_ASSERT(mReader == nullptr);
    mReader = RefPtr<TextReader>(reader, true);
}

bool XmlReader::Read()
{
    bool read = ReadInternal();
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
    for (bool ready = false; !ready;) {
        switch (mState) {
        case ParseState::PopNode: {
            NodeData popped = mNodes.GetVector().back();
            mNodes.RemoveAt(mNodes.GetCount() - 1);
            int kept = mBuffer.GetCount() - popped.nameLength;
            mBuffer.Resize(kept > 0 ? kept : 0);
            --mNodeCount;
            --mCurrentIndex;
            SetCurrent(mCurrentIndex);
            mState = ParseState::Ready;
            break;
        }
        case ParseState::LeaveAttributes:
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
    int ch = PeekChar();
    bool parsed = ch >= 0 && (ch == '<' ? ParseTag() : ParseText());
    if (!parsed) {
        mAttributeCount = 0;
        return false;
    }
    SetCurrent(mCurrentIndex);
    mAttributeCount = mNodes.GetVector()[static_cast<size_t>(mCurrentIndex)].attributeCount;
    return true;
}

bool XmlReader::ParseTag()
{
    ReadChar();
    bool isInstruction = false;
    bool isEndTag = false;
    int ch = PeekChar();
    if (ch == '?') {
        ReadChar();
        isInstruction = true;
    } else if (ch == '!') {
        ReadChar();
        ch = PeekChar();
        if (ch == '-') {
            ReadChar();
            ReadChar();
            return ParseComment();
        }
        if (ch == '[') {
            ReadChar();
        }
    } else if (ch == '/') {
        ReadChar();
        isEndTag = true;
    }
    int nameLine = mLine;
    int nameColumn = mColumn;
    int nameStart = 0;
    int nameLength = 0;
    if (!ParseName(&nameStart, &nameLength)) {
        return SetError(3);
    }
    if (isInstruction) {
        return ParseProcessingInstruction(nameStart, nameLength);
    }
    if (isEndTag) {
        return ParseEndElement(nameStart, nameLength, nameLine, nameColumn);
    }
    return ParseElement(nameStart, nameLength);
}

bool XmlReader::ParseName(int* start, int* length)
{
    *start = mBuffer.GetCount();
    for (int ch = PeekChar(); ch >= 0 && IsNameCharacter(ch, mBuffer.GetCount() == *start); ch = PeekChar()) {
        mBuffer.Add(static_cast<char>(ReadChar()));
    }
    *length = mBuffer.GetCount() - *start;
    return *length > 0;
}

bool XmlReader::ParseProcessingInstruction(int nameStart, int nameLength)
{
    NodeData node;
    bool isDeclaration = nameLength == 3 && std::memcmp(mBuffer.GetVector().data() + nameStart, "xml", 3) == 0;
    node.type = isDeclaration ? XmlNodeType::XmlDeclaration : XmlNodeType::ProcessingInstruction;
    node.nameStart = nameStart;
    node.nameLength = nameLength;
    PushNode(node);
    SkipWhiteSpace();
    for (int ch = ReadChar(); ch >= 0; ch = ReadChar()) {
        if (ch == '?') {
            int next = PeekChar();
            if (next == '>') {
                ReadChar();
                break;
            }
            if (next >= 0) {
                return SetError(4);
            }
        }
    }
    mState = ParseState::PopNode;
    return true;
}

bool XmlReader::ParseElement(int nameStart, int nameLength)
{
    NodeData node;
    node.type = XmlNodeType::Element;
    node.nameStart = nameStart;
    node.nameLength = nameLength;
    PushNode(node);
    int elementIndex = mNodes.GetCount() - 1;
    for (;;) {
        SkipWhiteSpace();
        int ch = PeekChar();
        if (ch < 0) {
            return SetError(2);
        }
        if (ch == '/') {
            break;
        }
        if (ch == '>') {
            ReadChar();
            return true;
        }
        if (!ParseAttribute()) {
            return false;
        }
        ++mNodes.GetAt(elementIndex).attributeCount;
        mState = ParseState::LeaveAttributes;
    }
    ReadChar();
    if (PeekChar() != '>') {
        return SetError(4);
    }
    ReadChar();
    mNodes.GetAt(elementIndex).isEmptyElement = true;
    if (mState != ParseState::LeaveAttributes) {
        mState = ParseState::PopNode;
    }
    return true;
}

bool XmlReader::ParseAttribute()
{
    NodeData attribute;
    attribute.type = XmlNodeType::Attribute;
    ParseName(&attribute.nameStart, &attribute.nameLength);
    SkipWhiteSpace();
    if (PeekChar() != '=') {
        return SetError(2);
    }
    ReadChar();
    SkipWhiteSpace();
    if (PeekChar() != '"') {
        return SetError(6);
    }
    ReadChar();
    attribute.valueStart = mBuffer.GetCount();
    for (;;) {
        int ch = PeekChar();
        if (ch < 0) {
            return SetError(6);
        }
        ReadChar();
        if (ch == '"') {
            break;
        }
        mBuffer.Add(static_cast<char>(ch));
    }
    attribute.valueLength = mBuffer.GetCount() - attribute.valueStart;
    // Attributes follow their element in the list without being counted.
    mNodes.Add(attribute);
    return true;
}

bool XmlReader::ParseEndElement(int nameStart, int nameLength, int nameLine, int nameColumn)
{
    // At the top level there is no open element: the list's range check
    // raises zv::OutOfRangeException.
    const NodeData open = mNodes.GetAt(mCurrentIndex);
    if (!NameEquals(open, nameStart, nameLength)) {
        const char* data = mBuffer.GetVector().data();
        String detail = String::Format(InternalResource::GetString(InternalResource::Xml_TagMismatch, ""),
                                       String(data + open.nameStart, open.nameLength),
                                       String(data + nameStart, nameLength));
        return SetError(1, nameLine, nameColumn, detail);
    }
    NodeData end;
    end.type = XmlNodeType::EndElement;
    end.nameStart = nameStart;
    end.nameLength = nameLength;
    mNodes.SetAt(mCurrentIndex, end);
    SkipWhiteSpace();
    if (PeekChar() != '>') {
        return SetError(4);
    }
    ReadChar();
    mState = ParseState::PopNode;
    return true;
}

bool XmlReader::ParseComment()
{
    int valueStart = mBuffer.GetCount();
    int dashes = 0;
    for (;;) {
        int ch = PeekChar();
        if (ch < 0) {
            break;
        }
        if (ch == '-') {
            ReadChar();
            if (++dashes == 2) {
                int next = PeekChar();
                if (next == '>') {
                    ReadChar();
                    dashes = 0;
                    break;
                }
                if (next < 0) {
                    dashes = 0;
                    break;
                }
                return SetError(2);
            }
            continue;
        }
        if (dashes == 1) {
            mBuffer.Add('-');
            dashes = 0;
        }
        mBuffer.Add(static_cast<char>(ReadChar()));
    }
    if (dashes == 1) {
        mBuffer.Add('-');
    }
    NodeData node;
    node.type = XmlNodeType::Comment;
    node.valueStart = valueStart;
    node.valueLength = mBuffer.GetCount() - valueStart;
    PushNode(node);
    mState = ParseState::PopNode;
    return true;
}

bool XmlReader::ParseText()
{
    int pieceStart = mBuffer.GetCount();
    bool whiteSpaceOnly = true;
    int referenceStart = -1;
    for (int ch = PeekChar(); ch >= 0 && ch != '<'; ch = PeekChar()) {
        ReadChar();
        mBuffer.Add(static_cast<char>(ch));
        if (referenceStart < 0) {
            if (ch == '&') {
                referenceStart = mBuffer.GetCount() - 1;
            } else if (!IsWhiteSpace(ch)) {
                whiteSpaceOnly = false;
            }
            continue;
        }
        if (ch != ';') {
            continue;
        }
        int nameStart = referenceStart + 1;
        int nameLength = mBuffer.GetCount() - 1 - nameStart;
        if (IsPredefinedEntity(mBuffer.GetVector().data() + nameStart, nameLength)) {
            whiteSpaceOnly = false;
        } else {
            PushPiece(whiteSpaceOnly ? XmlNodeType::Whitespace : XmlNodeType::Text, pieceStart,
                      referenceStart - pieceStart, false);
            PushPiece(XmlNodeType::EntityReference, nameStart, nameLength, true);
            pieceStart = mBuffer.GetCount();
            whiteSpaceOnly = true;
        }
        referenceStart = -1;
    }
    // An unclosed '&' stays ordinary text.
    if (referenceStart >= 0) {
        whiteSpaceOnly = false;
    }
    if (mBuffer.GetCount() > pieceStart) {
        PushPiece(whiteSpaceOnly ? XmlNodeType::Whitespace : XmlNodeType::Text, pieceStart,
                  mBuffer.GetCount() - pieceStart, false);
    }
    mState = ParseState::PartialRun;
    return true;
}

void XmlReader::SkipWhiteSpace()
{
    while (IsWhiteSpace(PeekChar())) {
        ReadChar();
    }
}

int XmlReader::PeekChar()
{
    return mReader->Peek();
}

// Keeps the line and column of the next character: a CR LF pair is one
// line break.
int XmlReader::ReadChar()
{
    int ch = mReader->Read();
    if (ch < 0) {
        return ch;
    }
    bool afterCarriageReturn = mLastWasCarriageReturn;
    mLastWasCarriageReturn = ch == '\r';
    if (ch == '\n' && afterCarriageReturn) {
        return ch;
    }
    if (ch == '\r' || ch == '\n') {
        ++mLine;
        mColumn = 1;
    } else {
        ++mColumn;
    }
    return ch;
}

void XmlReader::PushNode(const NodeData& node)
{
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

void XmlReader::SetCurrent(int nodeIndex)
{
    mCurrentNode = nodeIndex >= 0 && nodeIndex < mNodes.GetCount() ? nodeIndex : -1;
}

const XmlReader::NodeData* XmlReader::GetCurrentNode() const
{
    if (mCurrentNode < 0 || mCurrentNode >= mNodes.GetCount()) {
        return nullptr;
    }
    return &mNodes.GetVector()[static_cast<size_t>(mCurrentNode)];
}

bool XmlReader::NameEquals(const NodeData& node, int start, int length) const
{
    return node.nameStart >= 0 && node.nameLength == length &&
           std::memcmp(mBuffer.GetVector().data() + node.nameStart, mBuffer.GetVector().data() + start,
                       static_cast<size_t>(length)) == 0;
}

bool XmlReader::SetError(int code, int line, int column, const String& detail)
{
    if (mError.code != 0) {
        return false;
    }
    mError.code = code;
    mError.line = line;
    mError.column = column;
    mError.message = String::Format("{3}({0}, {1}): {2}", line, column, detail, mError.filePath);
    return false;
}

XmlNodeType XmlReader::GetNodeType() const
{
    const NodeData* node = GetCurrentNode();
    return node != nullptr ? node->type : XmlNodeType(XmlNodeType::None);
}

const String& XmlReader::GetName()
{
    const NodeData* node = GetCurrentNode();
    if (node == nullptr || node->nameStart < 0 || node->nameLength == 0) {
        mNameText.Clear();
    } else {
        mNameText = String(mBuffer.GetVector().data() + node->nameStart, node->nameLength);
    }
    return mNameText;
}

const String& XmlReader::GetValue()
{
    const NodeData* node = GetCurrentNode();
    if (node == nullptr || node->valueStart < 0 || node->valueLength == 0) {
        mValueText.Clear();
        return mValueText;
    }
    const char* value = mBuffer.GetVector().data() + node->valueStart;
    const char* end = value + node->valueLength;
    std::string expanded;
    expanded.reserve(static_cast<size_t>(node->valueLength));
    for (const char* p = value; p < end; ++p) {
        bool replaced = false;
        if (*p == '&') {
            for (const PredefinedEntity& entity : kPredefinedEntities) {
                if (end - p > entity.length + 1 &&
                    std::memcmp(p + 1, entity.name, static_cast<size_t>(entity.length)) == 0 &&
                    p[1 + entity.length] == ';') {
                    expanded += entity.character;
                    p += entity.length + 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            expanded += *p;
        }
    }
    mValueText = String(expanded.data(), static_cast<int>(expanded.size()));
    return mValueText;
}

bool XmlReader::IsEmptyElement() const
{
    const NodeData* node = GetCurrentNode();
    return node != nullptr && node->isEmptyElement;
}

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

bool XmlReader::IsStartElement(const StringRef& name)
{
    if (MoveToContent() != XmlNodeType::Element) {
        return false;
    }
    const String& own = GetName();
    return own.GetLength() == name.GetLength() &&
           std::memcmp(own.c_str(), name.GetBegin(), static_cast<size_t>(name.GetLength())) == 0;
}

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
    while (GetNodeType() == XmlNodeType::Text) {
        text += GetValue();
        if (!Read()) {
            break;
        }
    }
    return text;
}

}  // namespace zv
