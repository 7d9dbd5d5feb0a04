/*
 * Growable in-memory stream for tests: reads and writes share one position into a byte vector,
 * writes past the end extend it, and seek may move the position anywhere at or above zero. The
 * same object answers both IBStream and ISizeableStream, with a reference count that starts at one
 * and deletes the object at zero; data() exposes the bytes for checks once the plug-in has
 * written.
 */
#pragma once

#include <pluginterfaces/base/ibstream.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

// A growable in-memory IBStream, as a host keeps a saved state. It also
// answers ISizeableStream, which lets the plug-in read the whole state at once.
class MemoryStream final : public Steinberg::IBStream,
                           public Steinberg::ISizeableStream
{
public:
    MemoryStream() = default;
    // Starts on existing bytes with the position at 0, as a saved state to be read back.
    explicit MemoryStream (std::vector<char> initialBytes) : bytes (std::move (initialBytes)) {}
    virtual ~MemoryStream() = default;

    const std::vector<char>& data() const noexcept { return bytes; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        using namespace Steinberg;

        // FUnknown is answered with the IBStream base, so both IDs give the same pointer.
        if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            *object = static_cast<IBStream*> (this);
        else if (FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
            *object = static_cast<ISizeableStream*> (this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }

        // A reference is added only on success, since the caller owns what queryInterface hands
        // out.
        addRef();
        return kResultOk;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto remaining = --references;

        if (remaining == 0)
            delete this;

        return remaining;
    }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const auto available = (Steinberg::int64) bytes.size() - position;
        // Clamped to between 0 and what is left: with 10 bytes and position 8, a request for 5
        // reads 2; a position past the end or a negative request reads 0, and the call still
        // returns kResultOk.
        const auto count = (Steinberg::int32) std::max<Steinberg::int64> (0, std::min<Steinberg::int64> (numBytes, available));

        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, (size_t) count);

        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;

        // A write past the end, even after seeking beyond it, grows the vector, and resize
        // zero-fills any gap.
        const auto end = (size_t) position + (size_t) numBytes;

        if (end > bytes.size())
            bytes.resize (end);

        std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // Any mode other than set or current counts from the end.
        const auto base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? position : (Steinberg::int64) bytes.size());
        const auto target = base + offset;

        // Only a negative target is refused; a target past the end is kept, and reads from there
        // give 0 bytes.
        if (target < 0)
            return Steinberg::kInvalidArgument;

        position = target;

        if (result != nullptr)
            *result = position;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos == nullptr)
            return Steinberg::kInvalidArgument;

        *pos = position;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override
    {
        size = (Steinberg::int64) bytes.size();
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override
    {
        if (size < 0)
            return Steinberg::kInvalidArgument;

        // Shrinking or growing leaves the position where it was.
        bytes.resize ((size_t) size);
        return Steinberg::kResultOk;
    }

private:
    std::vector<char> bytes;
    Steinberg::int64 position = 0;
    std::atomic<Steinberg::uint32> references { 1 };
};
