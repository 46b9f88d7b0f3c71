# The warnings every target of ours is built with; with QUIPLETS_WERROR (on
# by default, as in CI) they are errors.
include(CheckCXXCompilerFlag)

add_library(quiplets_warnings INTERFACE)
set(QUIPLETS_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wcast-align
    -Wdouble-promotion -Wlogical-op)
foreach(flag IN LISTS QUIPLETS_WARNING_FLAGS)
  string(MAKE_C_IDENTIFIER "QUIPLETS_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    target_compile_options(quiplets_warnings INTERFACE ${flag})
  endif()
endforeach()
if(QUIPLETS_WERROR)
  target_compile_options(quiplets_warnings INTERFACE -Werror)
endif()
