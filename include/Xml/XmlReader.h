#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "IO/StringCache.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"
#include "Xml/XmlNodeType.h"

#include <cstddef>
#include <cstdint>

namespace zv {

class TextReader;

namespace detail {
class PositioningTextReader;
}

// A forward-only pull reader of a practical subset of XML: elements with
// double-quoted attributes, text, entity references, comments, processing
// instructions and the declaration. Names and values stay ranges in one
// growing character buffer until asked for; the buffer keeps the names of
// the open elements and the current node only. Malformed text ends in a
// zv::XmlException from Read whose message tells the line and column of the
// failing character. Used by one thread at a time.
class XmlReader
{
public:
    struct NodeData
    {
        XmlNodeType type;
        int nameStart = -1;
        int nameLength = 0;
        int valueStart = -1;
        int valueLength = 0;
        int attributeCount = 0;
        // One piece of a text run: text, white space or entity reference.
        bool isPartial = false;
        bool isEmptyElement = false;
    };

    explicit XmlReader(const String& text);
    explicit XmlReader(TextReader* reader);
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;
    ~XmlReader();

    // Moves to the next node; false at the end of the input.
    bool Read();

    XmlNodeType GetNodeType() const;
    // Valid until the next GetName.
    const String& GetName();
    // With the five predefined entity references expanded; valid until the
    // next GetValue.
    const String& GetValue();
    bool IsEmptyElement() const;
    int GetAttributeCount() const { return mAttributeCount; }

    bool MoveToFirstAttribute();
    bool MoveToNextAttribute();
    bool MoveToElement();
    XmlNodeType MoveToContent();
    bool IsStartElement();
    bool IsStartElement(const StringRef& name);
    // The text of the current element, or of the consecutive text nodes
    // from the current one.
    String ReadString();

    // 1-based position of the next character to read.
    int GetLineNumber() const;
    int GetLinePosition() const;

protected:
    XmlReader();
    // Installs the source once, for readers that open it themselves and
    // leave it to this reader alone: it is read ahead in blocks.
    void InitializeReader(TextReader* reader);
    void SetErrorFilePath(const String& path) { mError.filePath = path; }
    // Bytes of the reader's own character buffer and node list, which grow
    // with the depth and the largest node but not with the document.
    std::size_t GetHeldByteCount() const;

private:
    enum class ParseState
    {
        Ready = 0,
        PopNode = 1,
        LeaveAttributes = 2,
        PartialRun = 3,
    };
    struct ErrorInfo
    {
        int code = 0;
        String filePath;
        int line = 0;
        int column = 0;
        String message;
    };

    bool ReadInternal();
    bool ParseTag();
    bool ParseName(int* start, int* length);
    bool ParseElement(int nameStart, int nameLength);
    bool ParseAttribute();
    bool ParseEndElement(int nameStart, int nameLength);
    bool ParseComment();
    bool ParseProcessingInstruction(int nameStart, int nameLength);
    bool ParseText();
    void SkipWhiteSpace();
    // Appends characters of the source's block and consumes them.
    void Take(const char* begin, const char* end);
    void AppendChar(char ch);
    void GrowBuffer(int count);
    const String& SetValueText(const char* text, int length);
    void PushNode(const NodeData& node);
    void PushPiece(XmlNodeType type, int start, int length, bool isName);
    void SetCurrent(int nodeIndex)
    {
        mCurrentNode = nodeIndex >= 0 && nodeIndex < mNodes.GetCount() ? nodeIndex : -1;
    }
    const NodeData* GetCurrentNode() const
    {
        if (mCurrentNode < 0 || mCurrentNode >= mNodes.GetCount()) {
            return nullptr;
        }
        return &mNodes.GetVector()[static_cast<size_t>(mCurrentNode)];
    }
    bool NameEquals(const NodeData& node, int start, int length) const;
    bool SetError(int code, int line, int column, const String& detail);
    bool SetError(int code) { return SetError(code, GetLineNumber(), GetLinePosition(), String()); }

    // The source, counting lines and columns of what was consumed.
    RefPtr<detail::PositioningTextReader> mReader;
    // The character buffer: its storage of mBufferCapacity characters
    // grows in steps, and the first mBufferLength of them are in use.
    Array<char> mBuffer;
    char* mBufferData = nullptr;
    int mBufferCapacity = 0;
    int mBufferLength = 0;
    ParseState mState = ParseState::Ready;
    Array<NodeData> mNodes;
    // Index into mNodes of the current node (an attribute while the cursor
    // is on one), -1 when none.
    int mCurrentNode = -1;
    int mCurrentIndex = -1;
    int mAttributeCursor = -1;
    int mPartialCount = 0;
    ErrorInfo mError;
    int mNodeCount = 0;
    String mNameText;
    String mValueText;
    // Names and short values repeat: their strings are shared, not made anew.
    detail::StringCache mNameCache;
    detail::StringCache mValueCache;
    int mAttributeCount = 0;
};

}  // namespace zv
