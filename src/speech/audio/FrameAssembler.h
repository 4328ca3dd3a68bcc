#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Cuts a byte stream into frames of exactly kFrameBytes bytes, in stream
// order. Each call appends the chunk to the frame being filled; whenever that
// frame is complete it is handed to onFrame (a view into the assembler's own
// storage, valid during the call) and the rest of the chunk starts the next
// one. Nothing is allocated.
class FrameAssembler {
public:
    static constexpr size_t kFrameBytes = 640;

    template <typename OnFrame> void push(const uint8_t* data, size_t size, OnFrame&& onFrame)
    {
        while (size > 0) {
            const size_t take = std::min(kFrameBytes - m_length, size);
            std::memcpy(m_buffer.data() + m_length, data, take);
            m_length += take;
            data += take;
            size -= take;
            if (m_length == kFrameBytes) {
                m_length = 0;
                onFrame(static_cast<const uint8_t*>(m_buffer.data()), kFrameBytes);
            }
        }
    }

    // Bytes waiting for the rest of their frame.
    size_t pending() const { return m_length; }
    void reset() { m_length = 0; }

private:
    std::array<uint8_t, kFrameBytes> m_buffer {};
    size_t m_length = 0;
};
