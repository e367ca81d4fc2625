# Run after trawl_search is built: fails when the AVX2 kernel's object
# defines a function that other objects can be linked to, besides its entry
# point. Such a function (an inline one of a shared header, emitted there) is
# compiled for AVX2, and the linker may pick that copy for code that runs on
# any processor.
#   cmake -DNM=nm -DOBJECT=kernel_avx2.cpp.o -P kernel_symbols.cmake
execute_process(COMMAND ${NM} --defined-only ${OBJECT} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read ${OBJECT}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(shared "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-fA-F]* ([A-Za-z]) (.*)$")
    continue()
  endif()
  set(kind "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  # Only code counts: global (T), weak (W, w) and indirect (i) functions.
  if(NOT kind MATCHES "^[TWwi]$")
    continue()
  endif()
  # The entry point, and what a sanitizer adds for itself.
  if(name MATCHES "scanAvx2" OR name MATCHES "^_*(asan|ubsan|tsan|odr_asan|sancov)")
    continue()
  endif()
  string(APPEND shared "\n  ${line}")
endforeach()
if(shared)
  message(FATAL_ERROR "${OBJECT} shares symbols compiled for AVX2:${shared}")
endif()
