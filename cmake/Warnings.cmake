# Applied to every target of the project through tarnix_options.
add_library(tarnix_options INTERFACE)
target_compile_options(tarnix_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(TARNIX_WERROR)
  target_compile_options(tarnix_options INTERFACE -Werror)
endif()
if(TARNIX_SANITIZE)
  target_compile_options(tarnix_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tarnix_options INTERFACE -fsanitize=address,undefined)
endif()
# GCC 12 reports std::string concatenation as overlapping memcpy at -O3
# (a known false positive, GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tarnix_options INTERFACE -Wno-restrict)
endif()
# The fuzz build instruments every library for coverage and the sanitizers;
# only the fuzz programs themselves link libFuzzer's main.
if(TARNIX_FUZZ)
  target_compile_options(tarnix_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tarnix_options INTERFACE -fsanitize=address,undefined)
endif()
