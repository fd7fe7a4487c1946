# Shared build rules: the warning set, sanitizers, and how a library folder
# collects its sources. Platform folders are chosen by name, so adding a
# back end is dropping files into its folder.

# Platform folders by target. A library names the ones it has; any other
# folder below it builds on both targets (OpenGL, for one).
set(ZV_WINDOWS_ONLY_DIRS Win32 DirectX9 DirectMusic WGL XAudio2 DirectInput)
set(ZV_LINUX_ONLY_DIRS Posix SDL FAudio FluidSynth Mpg123 Fontconfig SFML)
if(WIN32)
    set(ZV_FOREIGN_DIRS ${ZV_LINUX_ONLY_DIRS})
else()
    set(ZV_FOREIGN_DIRS ${ZV_WINDOWS_ONLY_DIRS})
endif()

# gcc declares the sized forms of operator delete from C++14 on; clang 14
# only when asked. The allocation tests replace and call them.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

add_library(zv_warnings INTERFACE)
target_compile_options(zv_warnings INTERFACE -Wall -Wextra -Werror)
# An optimised link sees every translation unit at once and can tell two
# types given one name: that is always a fault.
target_link_options(zv_warnings INTERFACE -Werror=odr -Werror=lto-type-mismatch)

# Release builds: each function and object in a section of its own, so that
# the link keeps only what the exports reach.
add_library(zv_sections INTERFACE)
if(ZV_DROP_UNUSED_SECTIONS)
    target_compile_options(zv_sections INTERFACE -ffunction-sections -fdata-sections)
    target_link_options(zv_sections INTERFACE -Wl,--gc-sections)
endif()

add_library(zv_sanitizers INTERFACE)
if(ZV_SANITIZE)
    target_compile_options(zv_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(zv_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
# Fuzzing: every library carries libFuzzer's coverage, so that a fuzz target
# links the very libraries the tests use and sees into all of them. -O1
# keeps the campaigns' executions per second up.
if(ZV_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT ZV_SANITIZE)
        message(FATAL_ERROR "ZV_FUZZ needs clang and ZV_SANITIZE (the linux-clang preset)")
    endif()
    target_compile_options(zv_sanitizers INTERFACE -fsanitize=fuzzer-no-link -O1)
endif()

# Collects the *.cpp and *.c files below DIR, leaving out folders that
# belong to the other target and folders that hold a library of their own
# (a CMakeLists.txt of their own).
function(zv_collect_sources out dir)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    file(GLOB_RECURSE own_lists RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
    set(own_dirs)
    foreach(list_file IN LISTS own_lists)
        get_filename_component(own_dir ${list_file} DIRECTORY)
        list(APPEND own_dirs ${own_dir})
    endforeach()
    set(kept)
    foreach(file IN LISTS all)
        file(RELATIVE_PATH rel ${dir} ${file})
        set(skip FALSE)
        foreach(foreign IN LISTS ZV_FOREIGN_DIRS)
            if(rel MATCHES "(^|/)${foreign}/")
                set(skip TRUE)
            endif()
        endforeach()
        foreach(own IN LISTS own_dirs)
            string(FIND "${rel}" "${own}/" at)
            if(at EQUAL 0)
                set(skip TRUE)
            endif()
        endforeach()
        if(NOT skip)
            list(APPEND kept ${file})
        endif()
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()

# zv_add_library(<target> [PLATFORM_DIRS <folder>...] [PUBLIC <lib>...] [PRIVATE <lib>...])
# The static library of the calling folder: every source below it but the
# other target's platform folders and the subfolders that are libraries of
# their own. PLATFORM_DIRS lists the platform folders this library has; a
# platform folder it does not list is a build error, so a back end cannot
# appear unannounced. Third-party libraries belong in PRIVATE.
function(zv_add_library name)
    cmake_parse_arguments(arg "" "" "PLATFORM_DIRS;PUBLIC;PRIVATE" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    zv_collect_sources(sources ${dir})
    foreach(file IN LISTS sources)
        file(RELATIVE_PATH rel ${dir} ${file})
        foreach(platform IN LISTS ZV_WINDOWS_ONLY_DIRS ZV_LINUX_ONLY_DIRS)
            if(rel MATCHES "(^|/)${platform}/" AND NOT platform IN_LIST arg_PLATFORM_DIRS)
                message(FATAL_ERROR "${name}: ${rel} is in platform folder ${platform}, which PLATFORM_DIRS does not list")
            endif()
        endforeach()
    endforeach()
    zv_add_component(${name} ${dir})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# A static library of one layout folder, linked later into the shared library.
function(zv_add_component name dir)
    zv_collect_sources(sources ${dir})
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include PRIVATE ${dir})
    target_link_libraries(${name} PRIVATE zv_warnings zv_sections PUBLIC zv_sanitizers)
    if(WIN32)
        target_compile_definitions(${name} PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
    endif()
endfunction()

# Programs that open windows on Linux take the sanitizer defaults that the
# window system's libraries need; with GL, those of programs that start an
# OpenGL device (directly or through the engine) as well.
function(zv_add_window_sanitizer_options name)
    if(ZV_SANITIZE AND NOT WIN32)
        if("GL" IN_LIST ARGN)
            target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/GLWindowSanitizerOptions.cpp)
        else()
            target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/WindowSanitizerOptions.cpp)
        endif()
    endif()
endfunction()

# zv_embed_file(<target> <file> <symbol> [TEXT] [NAMESPACE <ns>])
# Compiles FILE into TARGET as the array <symbol>, followed by a NUL that
# <symbol>Size leaves out: a text can be handed on as a C string. TEXT makes
# it a char array, otherwise it is uint8_t. The generated <symbol>.h
# declares both, in zv::detail unless NAMESPACE says otherwise; editing the
# file reconfigures.
function(zv_embed_file target file symbol)
    cmake_parse_arguments(arg "TEXT" "NAMESPACE" "" ${ARGN})
    if(NOT arg_NAMESPACE)
        set(arg_NAMESPACE zv::detail)
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${file})
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR byte_count "${hex_length} / 2")
    if(arg_TEXT)
        set(type char)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
        set(nul "'\\0'")
    else()
        set(type uint8_t)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        set(nul "0x00")
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded)
    file(CONFIGURE OUTPUT ${out}/${symbol}.h CONTENT
"// Generated from ${source}.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ${arg_NAMESPACE} {

extern const ${type} ${symbol}[];
// Without the closing NUL.
extern const size_t ${symbol}Size;

}  // namespace ${arg_NAMESPACE}
" @ONLY)
    file(CONFIGURE OUTPUT ${out}/${symbol}.cpp CONTENT
"// Generated from ${source}.
#include \"${symbol}.h\"

namespace ${arg_NAMESPACE} {

const ${type} ${symbol}[] = {
    @bytes@ @nul@
};
const size_t ${symbol}Size = @byte_count@;

}  // namespace ${arg_NAMESPACE}
" @ONLY)
    target_sources(${target} PRIVATE ${out}/${symbol}.cpp)
    target_include_directories(${target} PUBLIC ${out})
endfunction()
