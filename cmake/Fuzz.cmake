# libFuzzer binaries, one per target of tests/fuzz (clang only): configure a build folder
# of its own with CC=clang CXX=clang++ and -DZS_FUZZ=ON. Every game library is built with
# the fuzzer's coverage and AddressSanitizer + UndefinedBehaviorSanitizer, so a fault in
# anything a parser calls stops the run. scripts/test.sh runs each for a bounded time.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZS_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
set(ZS_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
add_compile_options(${ZS_FUZZ_FLAGS})
add_link_options(-fsanitize=address,undefined)

function(zs_add_fuzz_targets)
  file(GLOB targets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*Fuzz.cpp)
  foreach(src ${targets})
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "Fuzz$" "" stem ${stem})
    # JsonReader -> json-reader
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1-\\2" name ${stem})
    string(TOLOWER ${name} name)
    add_executable(fuzz-${name} ${src})
    target_compile_definitions(fuzz-${name} PRIVATE ZS_LIBFUZZER)
    target_include_directories(fuzz-${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(fuzz-${name} PRIVATE zs_game)
    target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
