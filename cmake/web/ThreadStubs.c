// What the game asks of threads that a build without them still links: naming a thread is
// done only for threads that are never started there.
#include <pthread.h>

int pthread_setname_np(pthread_t thread, const char* name) {
    (void)thread;
    (void)name;
    return 0;
}
