// Linked into every executable of a sanitized build: the runtime options it starts with.
// Options set in ASAN_OPTIONS are applied after these and win.
//
// intercept_tls_get_addr=0: GCC 12's LeakSanitizer records each dynamic TLS block it sees
// through __tls_get_addr, and when a block starts 16 bytes into a page it takes the 16 bytes
// before it for a glibc header holding the block's bounds. The module's thread-local block
// lies in the sanitizer's own heap, so those bytes are a chunk header; the leak check at exit
// then scans a garbage range and its tracer dies ("Tracer caught signal 11"). Not recording
// the blocks hides no leak: a block is no longer a root, so the check can only report more,
// and the main thread's thread-locals are destroyed before it runs.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
