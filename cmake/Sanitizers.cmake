# DALVOR_SANITIZE=ON builds everything (our code and SQLCipher) with
# AddressSanitizer and UndefinedBehaviorSanitizer. Any finding stops the
# process with a non-zero status, so a test that merely touches freed memory
# fails instead of passing by luck. scripts/setup.sh turns it on for build/.
option(DALVOR_SANITIZE "Build with -fsanitize=address,undefined (halt on error)" OFF)

if(DALVOR_SANITIZE)
  set(DALVOR_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # g++ warns "may be used uninitialized" about values the sanitizers'
  # instrumentation hides from its flow analysis (std::variant members); the
  # plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND DALVOR_SANITIZE_FLAGS -Wno-maybe-uninitialized)
  endif()
  add_compile_options(${DALVOR_SANITIZE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# dv_sanitizer_defaults(<executable>): compiles the run-time defaults (halt on
# error, leak suppressions for system libraries) into the program, so ctest,
# the screenshot target and a direct start behave alike without environment
# variables. ASAN_OPTIONS / UBSAN_OPTIONS / LSAN_OPTIONS still override them.
# With NO_LEAK_CHECK (the application) leaks are not checked at exit.
function(dv_sanitizer_defaults target)
  cmake_parse_arguments(S "NO_LEAK_CHECK" "" "" ${ARGN})
  if(DALVOR_SANITIZE)
    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/sanitizers/sanitizer_defaults.c")
    if(S_NO_LEAK_CHECK)
      target_compile_definitions(${target} PRIVATE DALVOR_NO_LEAK_CHECK)
    endif()
  endif()
endfunction()
