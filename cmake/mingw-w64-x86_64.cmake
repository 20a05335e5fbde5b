# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads: Qt 6 needs them),
# against the Qt that scripts/build-windows-qt.sh builds into its cache folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEXA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXA_MINGW_TRIPLE}-windres)

# The Qt prefix, from the cache or the environment; Qt's own build has none and needs only the
# compilers and the MinGW sysroot.
if(NOT VEXA_WINDOWS_QT AND DEFINED ENV{VEXA_WINDOWS_QT})
    set(VEXA_WINDOWS_QT "$ENV{VEXA_WINDOWS_QT}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXA_WINDOWS_QT)
set(CMAKE_FIND_ROOT_PATH /usr/${VEXA_MINGW_TRIPLE} ${VEXA_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc and uic come from the host's Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt prefix")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt CMake files")
