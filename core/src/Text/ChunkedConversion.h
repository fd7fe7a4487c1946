#pragma once

namespace zv {
class Decoder;
class Encoder;
struct EncodingConversionResult;
}  // namespace zv

namespace zv::detail {

// The conversion loop behind the chunked Encoding::Convert and the
// converter: at most 512 input bytes per step through a UTF-16 buffer on the
// stack. Decoders hand out whole characters, so the encoder need not keep
// anything between steps.
void ConvertChunked(const void* src, int srcByteCount, Decoder* srcDecoder, void* dst, int dstByteCount,
                    Encoder* destEncoder, EncodingConversionResult* outResult);

}  // namespace zv::detail
