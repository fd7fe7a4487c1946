# How an application finds the installed library: its CMake package
# (pass CMAKE_PREFIX_PATH or ZarvecC_DIR), or pkg-config with
# -DZARVECC_WITH_PKG_CONFIG=ON (pass PKG_CONFIG_PATH). Gives the target to
# link, zarvecc_target, and the version the package announces,
# zarvecc_version.
option(ZARVECC_WITH_PKG_CONFIG "Find ZarvecC through pkg-config instead of its CMake package" OFF)
if(ZARVECC_WITH_PKG_CONFIG)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ZARVECC REQUIRED IMPORTED_TARGET zarvecc)
    set(zarvecc_target PkgConfig::ZARVECC)
    set(zarvecc_version ${ZARVECC_VERSION})
else()
    find_package(ZarvecC REQUIRED)
    set(zarvecc_target ZarvecC::ZarvecC)
    set(zarvecc_version ${ZarvecC_VERSION})
endif()
