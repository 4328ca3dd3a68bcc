#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <functional>

// A callback field that one thread may set while another calls it: the
// caller takes a copy under a lock and runs it outside the lock. An empty
// closure is skipped.
template <typename... Args> class SharedClosure {
public:
    using Function = std::function<void(Args...)>;

    SharedClosure() = default;
    SharedClosure(const SharedClosure&) = delete;
    SharedClosure& operator=(const SharedClosure&) = delete;

    SharedClosure& operator=(Function fn)
    {
        QMutexLocker lock(&m_mutex);
        m_fn = std::move(fn);
        return *this;
    }
    SharedClosure& operator=(std::nullptr_t)
    {
        QMutexLocker lock(&m_mutex);
        m_fn = nullptr;
        return *this;
    }

    void operator()(Args... args) const
    {
        Function fn;
        {
            QMutexLocker lock(&m_mutex);
            fn = m_fn;
        }
        if (fn)
            fn(args...);
    }

    explicit operator bool() const
    {
        QMutexLocker lock(&m_mutex);
        return bool(m_fn);
    }

private:
    mutable QMutex m_mutex;
    Function m_fn;
};
