# What `cmake --install` lays out for an application: the public headers,
# the library, a CMake package (find_package(ZarvecC) gives ZarvecC::ZarvecC)
# and, on Linux, zarvecc.pc for pkg-config. Every path inside them is
# relative, so the tree works wherever it is installed (--prefix).
include(CMakePackageConfigHelpers)

# Before 1.0 a minor release may change the interface, so the minor number
# is part of the soname and of what the package calls compatible.
if(PROJECT_VERSION_MAJOR EQUAL 0)
    set(ZV_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
    set(ZV_COMPATIBILITY SameMinorVersion)
else()
    set(ZV_SOVERSION ${PROJECT_VERSION_MAJOR})
    set(ZV_COMPATIBILITY SameMajorVersion)
endif()
if(NOT WIN32)
    set_target_properties(ZarvecC PROPERTIES
        VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}
        SOVERSION ${ZV_SOVERSION})
endif()

set(ZV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZarvecC)

# The C interface alone: the library exports nothing else, so the engine's
# C++ headers would only promise what an application cannot link.
install(FILES ${CMAKE_SOURCE_DIR}/include/ZarvecC.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/ZarvecC/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZarvecC)
# The package writer, for an application's own assets.
install(TARGETS zvpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ZarvecC EXPORT ZarvecCTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(WIN32 AND ZV_SEPARATE_DEBUG_INFO)
    # Beside the DLL, where its debug link points.
    install(FILES $<TARGET_FILE:ZarvecC>.debug DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(EXPORT ZarvecCTargets NAMESPACE ZarvecC:: DESTINATION ${ZV_PACKAGE_DIR})

# The files the package config checks before it defines the target.
file(GLOB zv_family_headers RELATIVE ${CMAKE_SOURCE_DIR}/include CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/include/ZarvecC/*.h)
set(ZV_PACKAGE_FILES ${CMAKE_INSTALL_INCLUDEDIR}/ZarvecC.h)
foreach(header IN LISTS zv_family_headers)
    list(APPEND ZV_PACKAGE_FILES ${CMAKE_INSTALL_INCLUDEDIR}/${header})
endforeach()
if(WIN32)
    list(APPEND ZV_PACKAGE_FILES ${CMAKE_INSTALL_BINDIR}/ZarvecC.dll ${CMAKE_INSTALL_LIBDIR}/libZarvecC.dll.a)
else()
    list(APPEND ZV_PACKAGE_FILES ${CMAKE_INSTALL_LIBDIR}/libZarvecC.so ${CMAKE_INSTALL_LIBDIR}/libZarvecC.so.${ZV_SOVERSION})
endif()
if(CMAKE_BUILD_TYPE)
    string(TOLOWER ${CMAKE_BUILD_TYPE} zv_config)
else()
    set(zv_config noconfig)
endif()
list(APPEND ZV_PACKAGE_FILES ${ZV_PACKAGE_DIR}/ZarvecCTargets.cmake ${ZV_PACKAGE_DIR}/ZarvecCTargets-${zv_config}.cmake)
list(JOIN ZV_PACKAGE_FILES "\n    " ZV_PACKAGE_FILES)

configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ZarvecCConfig.cmake.in
    ${CMAKE_BINARY_DIR}/package/ZarvecCConfig.cmake
    INSTALL_DESTINATION ${ZV_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/ZarvecCConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY ${ZV_COMPATIBILITY})
install(FILES ${CMAKE_BINARY_DIR}/package/ZarvecCConfig.cmake ${CMAKE_BINARY_DIR}/package/ZarvecCConfigVersion.cmake
    DESTINATION ${ZV_PACKAGE_DIR})

if(NOT WIN32)
    set(zv_pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    # The prefix as seen from the .pc file's own folder.
    file(RELATIVE_PATH ZV_PC_PREFIX /prefix/${zv_pkgconfig_dir} /prefix)
    string(REGEX REPLACE "/$" "" ZV_PC_PREFIX ${ZV_PC_PREFIX})
    configure_file(${CMAKE_SOURCE_DIR}/cmake/zarvecc.pc.in ${CMAKE_BINARY_DIR}/package/zarvecc.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/package/zarvecc.pc DESTINATION ${zv_pkgconfig_dir})
endif()
