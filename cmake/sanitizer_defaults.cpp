// Defaults of the sanitizers in a DEATHMODE_SANITIZE build, compiled into every program; what
// ASAN_OPTIONS says is read after them and wins.
//
// LeakSanitizer follows the thread-local storage of libraries loaded at run time (the GL
// drivers) by intercepting __tls_get_addr. With this system's C library it reads stale slots of
// that table ("DTLS 9 at 0x1127-0x1800002229") and its tracer crashes at exit ("Tracer caught
// signal 11"), failing a test that passed, depending on nothing but the process's memory layout.
// Without the interception it still scans every thread's stack and static storage.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
