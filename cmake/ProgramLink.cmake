# How the programs link. A run of the program is often short (a small patch
# applied to a file), and on such runs the dynamic loader's work at start-up
# (resolving the C++ library's symbols and relocating it) costs more than the
# patching. So the C++ runtime is linked into the programs themselves; the
# window module, which needs the shared one for Qt, talks to the program
# through C functions only. Sanitizer builds keep the shared runtime, which
# their own runtime expects.
function(tarnix_program_link target)
  if(NOT TARNIX_SANITIZE AND NOT TARNIX_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
