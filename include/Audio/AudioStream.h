#pragma once

#include "Audio/SourceFormat.h"
#include "Base/CacheManager.h"
#include "Base/RefPtr.h"
#include "IO/ASyncIOObject.h"
#include "IO/Stream.h"

#include <atomic>
#include <string>

namespace zv::detail {

class AudioDecoder;
class AudioManager;

// The loaded form of one sound source: the format recognised from its first
// bytes and the decoder that has read its header. It loads once, at once or
// on the file manager's I/O thread, and may be shared by several sounds and
// by the manager's cache, which parks it when its last user lets it go.
//
// The I/O thread writes the format and the decoder before the state reads
// Completed; readers look at them only after CheckCreated said true.
class AudioStream : public CacheableRefObject<ASyncIOObject>
{
public:
    // zv::ArgumentException for a null source. The name (a path, say) is
    // what load failures call the source.
    AudioStream(AudioManager* manager, Stream* stream, const char* sourceName = nullptr);
    ~AudioStream() override;

    // Starts the load: queued on the manager's file manager, or run here
    // with its failure thrown to the caller.
    void Create(bool isASync);

    // True once loaded. A load that failed with an engine exception throws
    // it again, as its own class, on every call; false in every other state.
    bool CheckCreated() const;

    AudioDecoder* GetDecoder() const { return mDecoder.Get(); }
    SourceFormat GetSourceFormat() const { return mSourceFormat.load(); }
    Stream* GetSourceStream() const { return mStream.Get(); }
    AudioManager* GetAudioManager() const { return mManager; }
    const std::string& GetSourceName() const { return mSourceName; }

protected:
    // Recognises the source and reads its header; PCM that no voice can
    // play fails here (AudioUtils::CheckVoiceFormat), before any player.
    void OnASyncIOProc() override;

private:
    AudioManager* mManager;
    RefPtr<Stream> mStream;
    std::string mSourceName;
    std::atomic<SourceFormat> mSourceFormat{SourceFormat::Unknown};
    RefPtr<AudioDecoder> mDecoder;
};

}  // namespace zv::detail
