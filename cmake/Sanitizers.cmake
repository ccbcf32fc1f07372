# -DSANITIZE=address,undefined  or  -DSANITIZE=thread
# Applied to every target of the build, so that libraries and tests agree.
if(SANITIZE)
  string(REPLACE "," ";" _sv_sanitizers "${SANITIZE}")
  foreach(_san IN LISTS _sv_sanitizers)
    if(NOT _san MATCHES "^(address|undefined|thread|leak)$")
      message(FATAL_ERROR "SANITIZE: unknown sanitizer '${_san}'")
    endif()
  endforeach()
  if("thread" IN_LIST _sv_sanitizers AND "address" IN_LIST _sv_sanitizers)
    message(FATAL_ERROR "SANITIZE: thread and address cannot be combined")
  endif()
  add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SANITIZE})
  add_compile_definitions(SONVEL_SANITIZE=1)
endif()

# Fuzz builds instrument every library for coverage; the fuzz targets link libFuzzer.
if(SONVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SONVEL_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
