// The browser build has no threads: they would need SharedArrayBuffer, which browsers give
// only to cross-origin-isolated pages over https or on localhost, and the game must also
// play from a plain http address on a local network. Work the game hands to a thread
// (making its sounds) therefore runs at once, to its end, when the thread is started;
// waiting for it finds it done. The network and the saves never need a thread here.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t*, void* (*start)(void*), void* arg) {
    static unsigned long next = 1;
    if (thread) *thread = reinterpret_cast<pthread_t>(next++);
    start(arg);
    return 0;
}

extern "C" int pthread_join(pthread_t, void** result) {
    if (result) *result = nullptr;
    return 0;
}

extern "C" int pthread_detach(pthread_t) { return 0; }
