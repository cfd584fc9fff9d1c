set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Never -ffast-math: the tests for NaN and infinity are behaviour.
add_compile_options(-march=x86-64-v3 -fno-math-errno)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # At -O2 this compiler leaves every loop of unknown length scalar, which is each loop over a block.
  add_compile_options(-fvect-cost-model=dynamic)
else()
  # Clang fuses a * b + c into one rounding within an expression only, so a step written once for eight lanes and
  # once for one lane could round apart; GCC fuses both alike. Unfused, the two stay equal bit for bit here too.
  add_compile_options(-ffp-contract=off)
endif()

if(WIN32)
  # MinGW does not align the stack for AVX, so every vector move must tolerate any address.
  add_compile_options(-Wa,-muse-unaligned-vector-move)
  add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE _WIN32_WINNT=0x0A00)
  add_link_options(-static)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Unique symbols would pin the module in memory after the host unloads it.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
endif()

# Makes warnings errors in one of our own targets.
function(ostralune_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises these from inside the standard library's own strings and vectors.
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overread -Wno-stringop-overflow)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Newer clang finds GCC 12's standard library using its own deprecated temporary buffers in stable sorts. The
    # checked builds leave unused names to GCC's build, which does not flag a constant or a field that one system
    # needs and the other not.
    target_compile_options(${target} PRIVATE -Wno-deprecated-declarations -Wno-unused-const-variable
                                             -Wno-unused-private-field)
  endif()
endfunction()

# Checked builds, with clang: "address,undefined", "thread" or "realtime" for the tests, "fuzzer" for the fuzz targets
# (which also checks addresses and undefined behaviour).
set(OSTRALUNE_SANITIZE "" CACHE STRING "Sanitizers to build with")
if(OSTRALUNE_SANITIZE)
  if(OSTRALUNE_SANITIZE STREQUAL "fuzzer")
    set(sanitize_compile fuzzer-no-link,address,undefined)
    set(sanitize_link address,undefined)
  else()
    set(sanitize_compile ${OSTRALUNE_SANITIZE})
    set(sanitize_link ${OSTRALUNE_SANITIZE})
  endif()
  # Line tables are all that the reports read, and build in less time and space than full debug information.
  add_compile_options(-fsanitize=${sanitize_compile} -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=${sanitize_link})
  if(OSTRALUNE_SANITIZE STREQUAL "realtime")
    # The checks happen as the tests run; the compiler's own proof would need every callee marked.
    add_compile_options(-Wno-function-effects -Wno-perf-constraint-implies-noexcept)
  endif()
  if(OSTRALUNE_SANITIZE MATCHES "undefined|fuzzer")
    # A fault stops the program, so that the test or the fuzzer sees it.
    add_compile_options(-fno-sanitize-recover=undefined -fno-sanitize=vptr)
  endif()
endif()
