/*
 * Plays a capture stream from memory: factory() makes Backend objects, which forward start and
 * stop to one shared FakeAudioInput, and that keeps the chunk handler while the stream is open.
 * Chunks reach the handler through feed(), whether a test calls it, a chunk was set for the
 * opening or the generator thread runs. m_lock guards the handler, the format and the scripted
 * failure, m_wakeLock the generator's stop flag, and atomics carry the holds and counts between
 * threads.
 */
#include "speech/audio/fake/FakeAudioInput.h"

#include <chrono>
#include <vector>

class FakeAudioInput::Backend : public AudioCaptureBackend {
public:
    explicit Backend(std::shared_ptr<FakeAudioInput> input)
        : m_input(std::move(input))
    {
    }
    ~Backend() override { stop(); }
    bool start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure& failure) override
    {
        // Waiting comes before open(), so a start given up here is not counted in m_starts and
        // leaves a scripted failure in place for the next one.
        if (!m_input->waitForAnswer(startCancel())) {
            failure = { Step::create, 0, QStringLiteral("given up") };
            return false;
        }
        m_open = m_input->open(format, fragmentBytes, std::move(onChunk), failure);
        return m_open;
    }
    void stop() override
    {
        // Makes the destructor's stop() do nothing after an explicit one, and keeps a backend
        // whose start failed from waiting on held stops.
        if (!m_open)
            return;
        m_open = false;
        m_input->waitForStop();
        m_input->close();
    }

private:
    std::shared_ptr<FakeAudioInput> m_input;
    bool m_open = false;
};

std::shared_ptr<FakeAudioInput> FakeAudioInput::create()
{
    return std::shared_ptr<FakeAudioInput>(new FakeAudioInput());
}

FakeAudioInput::~FakeAudioInput()
{
    close();
}

AudioCaptureFactory FakeAudioInput::factory()
{
    // The factory holds the input weakly, so a recorder that keeps it does not keep the input
    // alive; once the input is gone it yields null.
    std::weak_ptr<FakeAudioInput> weak = weak_from_this();
    return [weak]() -> std::unique_ptr<AudioCaptureBackend> {
        auto input = weak.lock();
        if (!input)
            return nullptr;
        return std::make_unique<Backend>(input);
    };
}

void FakeAudioInput::holdStarts()
{
    m_held = true;
}

void FakeAudioInput::answerStarts()
{
    m_held = false;
}

bool FakeAudioInput::waitForAnswer(const std::atomic<bool>* cancel)
{
    if (!m_held.load())
        return true;
    m_waiting.fetch_add(1);
    while (m_held.load() && !(cancel && cancel->load()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_waiting.fetch_sub(1);
    // Reads the hold again instead of the cancel flag: an answer that arrives together with the
    // cancellation still lets the start go on.
    return !m_held.load();
}

void FakeAudioInput::waitForStop()
{
    if (!m_stopsHeld.load())
        return;
    m_stopsWaiting.fetch_add(1);
    while (m_stopsHeld.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_stopsWaiting.fetch_sub(1);
}

void FakeAudioInput::failNextStart(AudioCaptureBackend::Step step, int code)
{
    std::lock_guard guard(m_lock);
    m_nextFailure = { step, code, QStringLiteral("scripted failure") };
}

bool FakeAudioInput::open(const PcmFormat& format, uint32_t fragmentBytes, AudioCaptureBackend::ChunkHandler onChunk,
    AudioCaptureBackend::Failure& failure)
{
    {
        // The lock ends with this block because feed() below takes the same non-recursive mutex. A
        // scripted failure is used up by one start, so the one after it opens.
        std::lock_guard guard(m_lock);
        if (m_nextFailure.step != AudioCaptureBackend::Step::none) {
            failure = m_nextFailure;
            m_nextFailure = {};
            return false;
        }
        m_format = format;
        m_fragmentBytes = fragmentBytes;
        m_onChunk = std::move(onChunk);
    }
    m_starts.fetch_add(1);
    if (!m_chunkOnOpen.isEmpty())
        feed(m_chunkOnOpen);
    if (m_generator) {
        std::lock_guard wake(m_wakeLock);
        m_stopThread = false;
        m_thread = std::thread([this] { generatorLoop(); });
    }
    return true;
}

void FakeAudioInput::close()
{
    // The generator thread is joined before m_lock is taken: it may be inside feed(), which needs
    // that lock, and joining while holding it would deadlock.
    if (m_thread.joinable()) {
        {
            std::lock_guard wake(m_wakeLock);
            m_stopThread = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::lock_guard guard(m_lock);
    // A stop is counted only if a handler was set, so the close() from the destructor adds nothing
    // after a normal stop.
    if (!m_onChunk)
        return;
    m_onChunk = nullptr;
    m_stops.fetch_add(1);
}

bool FakeAudioInput::feed(const QByteArray& chunk)
{
    return feed(reinterpret_cast<const uint8_t*>(chunk.constData()), size_t(chunk.size()));
}

bool FakeAudioInput::feed(const uint8_t* data, size_t size)
{
    // The handler runs under the lock, so close() waits for a chunk in delivery and no chunk
    // arrives after it returns. A handler must therefore not call back into methods that take
    // m_lock, such as isOpen().
    std::lock_guard guard(m_lock);
    if (!m_onChunk)
        return false;
    m_onChunk(data, size);
    return true;
}

void FakeAudioInput::setGenerator(Generator generator, size_t chunkBytes, int intervalMs)
{
    m_generator = std::move(generator);
    m_chunkBytes = chunkBytes;
    m_intervalMs = intervalMs;
}

void FakeAudioInput::generatorLoop()
{
    std::vector<uint8_t> chunk(m_chunkBytes);
    auto next = std::chrono::steady_clock::now();
    std::unique_lock wake(m_wakeLock);
    while (!m_stopThread) {
        // Deadlines add up from the start time, so the generator's own run time causes no drift:
        // with 20 ms they fall at 20, 40 and 60 ms even if filling a chunk takes 5.
        next += std::chrono::milliseconds(m_intervalMs);
        if (m_wake.wait_until(wake, next, [this] { return m_stopThread; }))
            break;
        wake.unlock();
        m_generator(chunk.data(), chunk.size());
        feed(chunk.data(), chunk.size());
        wake.lock();
    }
}

bool FakeAudioInput::isOpen() const
{
    std::lock_guard guard(m_lock);
    return m_onChunk != nullptr;
}

PcmFormat FakeAudioInput::lastFormat() const
{
    std::lock_guard guard(m_lock);
    return m_format;
}

uint32_t FakeAudioInput::lastFragmentBytes() const
{
    std::lock_guard guard(m_lock);
    return m_fragmentBytes;
}
