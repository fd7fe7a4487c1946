# The third-party libraries, as imported targets zv::<name>. Linux takes
# Debian's -dev packages, and libvorbis from ZV_LINUX_DEPS_PREFIX, where
# tools/setup-deps built it with the project's patches; the Windows build
# takes the static libraries that tools/setup-deps cross-built into
# ZV_WIN32_DEPS_PREFIX.

if(WIN32)
    set(ZV_DEPS_HINTS ${ZV_WIN32_DEPS_PREFIX})
else()
    set(ZV_DEPS_HINTS)
endif()

# zv_find_dependency(name HEADER <file> [SUFFIXES <dirs>] LIBS <lib>... [LINK <target>...] [DEFINES <def>...]
#                    [ONLY_IN <prefix>])
# The LIBS are listed in static link order: users first, what they use last;
# "a|b" names alternatives for one library. ONLY_IN searches that prefix and
# nothing else.
function(zv_find_dependency name)
    cmake_parse_arguments(arg "" "HEADER;ONLY_IN" "SUFFIXES;LIBS;LINK;DEFINES" ${ARGN})
    set(hints HINTS ${ZV_DEPS_HINTS})
    set(var ZV_${name})
    if(arg_ONLY_IN)
        set(hints PATHS ${arg_ONLY_IN} NO_DEFAULT_PATH)
        # Cached apart from an earlier search of the system's paths.
        set(var ZV_${name}_ONLY_IN)
    endif()
    find_path(${var}_INCLUDE ${arg_HEADER} ${hints} PATH_SUFFIXES include ${arg_SUFFIXES})
    set(ZV_${name}_INCLUDE ${${var}_INCLUDE})
    if(NOT ZV_${name}_INCLUDE)
        message(FATAL_ERROR "Dependency ${name}: header ${arg_HEADER} not found (run tools/setup-deps)")
    endif()
    # Each library file is a target of its own that links the next, so that
    # CMake orders static libraries after everything that uses them.
    set(previous)
    set(first)
    foreach(lib IN LISTS arg_LIBS)
        string(REPLACE "|" ";" names "${lib}")
        string(REGEX REPLACE "[|.]" "_" key "${lib}")
        find_library(${var}_${key}_LIB NAMES ${names} ${hints} PATH_SUFFIXES lib)
        if(NOT ${var}_${key}_LIB)
            message(FATAL_ERROR "Dependency ${name}: library ${lib} not found (run tools/setup-deps)")
        endif()
        set(target zv_dep_${name}_${key})
        add_library(${target} UNKNOWN IMPORTED GLOBAL)
        set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${${var}_${key}_LIB})
        if(previous)
            set_property(TARGET ${previous} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${target})
        else()
            set(first ${target})
        endif()
        set(previous ${target})
    endforeach()
    if(arg_LINK)
        set_property(TARGET ${previous} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${arg_LINK})
    endif()
    add_library(zv::${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(zv::${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${ZV_${name}_INCLUDE}"
        INTERFACE_LINK_LIBRARIES ${first}
        INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

if(WIN32)
    # Static zlib: libz.a, never the import library libz.dll.a.
    zv_find_dependency(zlib HEADER zlib.h LIBS libz.a)
else()
    zv_find_dependency(zlib HEADER zlib.h LIBS z)
endif()
zv_find_dependency(png HEADER png.h SUFFIXES include/libpng16 LIBS png16 LINK zv::zlib)
zv_find_dependency(freetype HEADER ft2build.h SUFFIXES include/freetype2 freetype2 LIBS freetype LINK zv::zlib)
if(NOT WIN32)
    # Installed fonts by family name; Windows asks GDI instead.
    zv_find_dependency(fontconfig HEADER fontconfig/fontconfig.h LIBS fontconfig)
endif()
zv_find_dependency(ogg HEADER ogg/ogg.h LIBS ogg)
if(WIN32)
    set(zv_vorbis_prefix)
else()
    # The static patched build: Debian's shared libvorbis lacks the patches.
    set(ZV_LINUX_DEPS_PREFIX "$ENV{HOME}/.cache/zarvecc/linux-deps" CACHE PATH
        "Where tools/setup-deps installs the libraries it builds for Linux")
    set(zv_vorbis_prefix ONLY_IN ${ZV_LINUX_DEPS_PREFIX})
endif()
zv_find_dependency(vorbis HEADER vorbis/vorbisfile.h LIBS libvorbisfile.a libvorbis.a LINK zv::ogg ${zv_vorbis_prefix})
# The Vorbis encoder: tests only, to make their Ogg fixtures.
zv_find_dependency(vorbisenc HEADER vorbis/vorbisenc.h LIBS libvorbisenc.a LINK zv::vorbis ${zv_vorbis_prefix})
if(NOT WIN32)
    # MP3 to PCM on Linux; Windows converts through the Audio Compression
    # Manager.
    zv_find_dependency(mpg123 HEADER mpg123.h LIBS mpg123)
endif()
# The soft-body library uses the dynamics library, so it comes first.
zv_find_dependency(bullet HEADER btBulletDynamicsCommon.h SUFFIXES include/bullet bullet
    LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
zv_find_dependency(nettle HEADER nettle/camellia.h LIBS nettle)
if(WIN32)
    zv_find_dependency(glew HEADER GL/glew.h LIBS "glew32|glew32s|glew" LINK opengl32 DEFINES GLEW_STATIC)
else()
    find_package(OpenGL REQUIRED)
    zv_find_dependency(glew HEADER GL/glew.h LIBS GLEW LINK OpenGL::GL)
endif()
if(NOT WIN32)
    # Exception back traces capture the stack with libunwind. It is loaded at
    # run time by this name and kept to itself, never linked: it also defines
    # the C++ unwinder's entry points, which must stay the compiler runtime's.
    # Where it is missing at run time, glibc's backtrace serves.
    set(ZV_LIBUNWIND_SONAME libunwind.so.8)
    find_library(ZV_LIBUNWIND_RUNTIME NAMES ${ZV_LIBUNWIND_SONAME})
    if(NOT ZV_LIBUNWIND_RUNTIME)
        message(FATAL_ERROR "Dependency unwind: library ${ZV_LIBUNWIND_SONAME} not found (run tools/setup-deps)")
    endif()
    add_library(zv::unwind INTERFACE IMPORTED GLOBAL)
    set_target_properties(zv::unwind PROPERTIES
        INTERFACE_COMPILE_DEFINITIONS "ZV_LIBUNWIND_SONAME=\"${ZV_LIBUNWIND_SONAME}\"")
endif()
if(NOT WIN32)
    # The Linux window layer. X11 is called directly only to check a window
    # id before SDL sees it.
    zv_find_dependency(sdl2 HEADER SDL.h SUFFIXES include/SDL2 SDL2 LIBS SDL2 X11 DEFINES _REENTRANT)
endif()
if(NOT WIN32)
    # The Linux audio output: the XAudio2 API in C, mixing through SDL.
    zv_find_dependency(faudio HEADER FAudio.h LIBS FAudio)
endif()
if(NOT WIN32)
    # The Linux MIDI synthesiser; Windows plays MIDI through DirectMusic.
    zv_find_dependency(fluidsynth HEADER fluidsynth.h LIBS fluidsynth)
endif()
if(NOT WIN32)
    # The peer that the sprite and text benchmarks are measured against;
    # Debian packages it, so it is Linux only.
    zv_find_dependency(sfml HEADER SFML/Graphics.hpp LIBS sfml-graphics sfml-window sfml-system)
endif()
