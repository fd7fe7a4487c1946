# Shared build rules: the warning set, sanitizers, and how a library folder
# collects its sources. Platform folders are chosen by name, so adding a
# back end is dropping files into its folder.

if(WIN32)
    set(ZV_PLATFORM_DIRS Win32)
    set(ZV_FOREIGN_DIRS Posix SDL FAudio FluidSynth Mpg123)
else()
    set(ZV_PLATFORM_DIRS Posix SDL FAudio FluidSynth Mpg123)
    set(ZV_FOREIGN_DIRS Win32 DirectX9 DirectMusic XAudio2 DirectInput)
endif()

add_library(zv_warnings INTERFACE)
target_compile_options(zv_warnings INTERFACE -Wall -Wextra -Werror)

add_library(zv_sanitizers INTERFACE)
if(ZV_SANITIZE)
    target_compile_options(zv_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(zv_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# Collects the *.cpp files below DIR, leaving out folders that belong to
# the other target.
function(zv_collect_sources out dir)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    set(kept)
    foreach(file IN LISTS all)
        file(RELATIVE_PATH rel ${dir} ${file})
        set(skip FALSE)
        foreach(foreign IN LISTS ZV_FOREIGN_DIRS)
            if(rel MATCHES "(^|/)${foreign}/")
                set(skip TRUE)
            endif()
        endforeach()
        if(NOT skip)
            list(APPEND kept ${file})
        endif()
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()

# A static library of one layout folder, linked later into the shared library.
function(zv_add_component name dir)
    zv_collect_sources(sources ${dir})
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include PRIVATE ${dir})
    target_link_libraries(${name} PRIVATE zv_warnings PUBLIC zv_sanitizers)
    if(WIN32)
        target_compile_definitions(${name} PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
    endif()
endfunction()
