// Linked into test programs that open the GPU driver, which leaks at exit: the sanitizer's
// documented hook for default options turns leak checks off for them alone.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
