/* Run-time defaults of the sanitized build (see cmake/Sanitizers.cmake). The
 * sanitizer runtimes call these hooks before main. */

/* The application itself (scripts/run.sh) checks memory errors but not leaks:
 * the X11 and font libraries keep caches to the end, and a leak report at
 * exit would only turn a normal close into a failure. The tests check leaks. */
#ifdef DALVOR_NO_LEAK_CHECK
#define DALVOR_LEAKS "detect_leaks=0"
#else
#define DALVOR_LEAKS "detect_leaks=1"
#endif

const char *__asan_default_options(void) {
  return "halt_on_error=1:check_initialization_order=1:" DALVOR_LEAKS;
}

const char *__ubsan_default_options(void) {
  return "halt_on_error=1:print_stacktrace=1";
}

/* use_tls=0: the leak checker of g++ 12 crashes (SEGV in its tracer) while
 * reading the thread-local blocks of image plug-ins that Qt loads at run time
 * on glibc 2.36; without TLS as a root it runs, at the price of reporting
 * objects only thread-local storage still points to (suppressed below). */
const char *__lsan_default_options(void) {
  return "use_tls=0:print_suppressions=0";
}

/* Leaks reported inside system libraries that keep process-long caches and
 * never free them at exit; each line names a library, never our code. */
const char *__lsan_default_suppressions(void) {
  return
      /* GLib's per-thread and type-system allocations (Qt's event dispatcher, D-Bus). */
      "leak:libglib-2.0.so\n"
      /* The dynamic loader's thread-local blocks of libraries loaded at run
       * time, which only thread-local storage points to (use_tls=0 above). */
      "leak:ld-linux-x86-64.so\n";
}
