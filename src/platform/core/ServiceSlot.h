#pragma once

#include <QtGlobal>
#include <typeinfo>
#include <utility>

// Where a long-lived service's static accessor finds the instance its owner
// built. The program builds each service once, in order, and installs it
// here; the accessor forwards to it. A library's own tests, which build no
// program, get one made on first use. While a program is being built, a
// service reached before its turn is a fault in the written order, and the
// program stops with the service's name rather than make a second one.
namespace ServiceSlots {
// Set while a program owns the services.
bool& programOwns();
[[noreturn]] void reachedBeforeBuilt(const char* typeName);
}

template <class T> class ServiceSlot {
public:
    static T* installed() { return s_installed; }
    static void install(T* service) { s_installed = service; }
    static void remove(T* service)
    {
        if (s_installed == service)
            s_installed = nullptr;
    }

    // The installed instance, or the one made by `make` on first use when no
    // program owns the services.
    template <class Make> static T& get(Make make)
    {
        if (s_installed)
            return *s_installed;
        if (ServiceSlots::programOwns())
            ServiceSlots::reachedBeforeBuilt(typeid(T).name());
        static T* alone = make();
        return *alone;
    }

private:
    static inline T* s_installed = nullptr;
};

// One service owned by the program: built with the given arguments and
// installed in its slot; taken out of the slot and destroyed with its owner.
template <class T> class OwnedService {
public:
    template <class... Args>
    explicit OwnedService(Args&&... args)
        : m_service(new T(std::forward<Args>(args)...))
    {
        ServiceSlot<T>::install(m_service);
    }
    ~OwnedService()
    {
        ServiceSlot<T>::remove(m_service);
        delete m_service;
    }
    OwnedService(const OwnedService&) = delete;
    OwnedService& operator=(const OwnedService&) = delete;

    T& operator*() const { return *m_service; }
    T* operator->() const { return m_service; }

private:
    T* m_service;
};
