// The members of GenericString that read a string and answer a number, a
// flag, a new string or a string array. This block is included inside the
// class body; none of them changes the string or its shared body.
// Positions are character indices; searches answer -1 when nothing is found.

// The range comparison of the texts up to their terminators over count
// characters (-1: the whole texts); a null str orders first.
int Compare(const TChar* str, int count = -1, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
bool StartsWith(const TChar* str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
// An empty str gives true.
bool EndsWith(const TChar* str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
bool EndsWith(TChar ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
bool Contains(TChar ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
// A null str throws zv::ArgumentException.
bool Contains(const TChar* str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;

// A view of a null text throws zv::ArgumentException.
int IndexOf(const GenericStringRef<TChar>& str, int startIndex = 0,
            CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
int IndexOf(TChar ch, int startIndex = 0, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
// Backwards from startIndex (-1: the last character) over count characters
// (-1: back to the start).
int LastIndexOf(const TChar* str, int startIndex = -1, int count = -1,
                CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
int LastIndexOf(TChar ch, int startIndex = -1, int count = -1,
                CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;

// Clamped pieces: a count beyond the text gives the whole text.
GenericString Left(int count) const;
GenericString Right(int count) const;
// A negative count means the rest.
GenericString Mid(int start, int count = -1) const;
// Not clamped: a range outside the string throws zv::OutOfRangeException.
GenericString SubString(int startIndex, int length = -1) const;
GenericString Trim() const;
GenericString Remove(TChar ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
// Every occurrence of from, searched again only after the inserted text; an
// empty from throws zv::ArgumentException.
GenericString Replace(const GenericStringRef<TChar>& from, const GenericStringRef<TChar>& to) const;
GenericStringArray<TChar> Split(const TChar* delimiter, StringSplitOptions options = StringSplitOptions::None) const;

// Base 0 detects 0x (16) and a leading 0 (8); else 2, 8, 10 or 16. The text
// is trimmed first. An unsupported base throws zv::ArgumentException, text
// that is no number zv::InvalidFormatException, a value out of range
// zv::OverflowException.
int8_t ToInt8(int base = 0) const;
int16_t ToInt16(int base = 0) const;
int32_t ToInt32(int base = 0) const;
int64_t ToInt64(int base = 0) const;
uint8_t ToUInt8(int base = 0) const;
uint16_t ToUInt16(int base = 0) const;
uint32_t ToUInt32(int base = 0) const;
uint64_t ToUInt64(int base = 0) const;
// False on every error, leaving *outValue untouched; outValue may be null.
bool TryToInt8(int8_t* outValue, int base = 0) const;
bool TryToInt16(int16_t* outValue, int base = 0) const;
bool TryToInt32(int32_t* outValue, int base = 0) const;
bool TryToInt64(int64_t* outValue, int base = 0) const;
bool TryToUInt8(uint8_t* outValue, int base = 0) const;
bool TryToUInt16(uint16_t* outValue, int base = 0) const;
bool TryToUInt32(uint32_t* outValue, int base = 0) const;
bool TryToUInt64(uint64_t* outValue, int base = 0) const;

// printf-style formatting in the "C" locale.
static GenericString SPrintf(const TChar* format, ...);
static GenericString SPrintf(GenericString format, ...);
// Composite formatting of {index[,width][:format]} items in the "C"
// locale (narrow strings); a malformed format throws
// zv::InvalidFormatException.
template <typename... TArgs>
static GenericString Format(const GenericStringRef<TChar>& format, const TArgs&... args);
