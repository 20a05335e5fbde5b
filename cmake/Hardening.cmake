# How every program of the project is hardened: the flags Debian builds its own packages with,
# and their Windows counterparts for MinGW-w64 and MSVC. This is the one place those flags
# live; the root CMakeLists.txt includes it after Qt's project setup, on every platform, so the
# native and the cross builds get the same treatment.
#
# Sets VEXA_HARDENED, which tells the tests whether to read the flags back from the binaries.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

# Library search path (ELF). Qt's project setup adds the install RPATH $ORIGIN:$ORIGIN/../lib,
# and CMake pads the build tree's RUNPATH with colons to make room for it: every empty entry
# means the current directory, so a library planted there would be loaded. A program linked
# against the system's Qt needs no search path at all; a Qt elsewhere is found by its absolute
# folder, in the build tree and once installed alike.
if(UNIX AND NOT APPLE)
    set(CMAKE_INSTALL_RPATH "")
    set(CMAKE_INSTALL_RPATH_USE_LINK_PATH ON)
endif()

# The sanitizers and the fuzzer watch memory more closely than these flags do, and fortified
# functions would take accesses out of their sight.
if(VEXA_SANITIZERS OR VEXA_FUZZING)
    set(VEXA_HARDENED OFF)
    return()
endif()
set(VEXA_HARDENED ON)

if(MSVC)
    # /GS, /DYNAMICBASE, /HIGHENTROPYVA and /NXCOMPAT are the compiler's and linker's defaults;
    # Control Flow Guard and shadow-stack compatibility are not.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:/guard:cf>)
    add_link_options(/guard:cf /CETCOMPAT)
    return()
endif()

# Fortified functions need the optimiser, so Debug builds go without them. Level 3 where the C
# library provides it (glibc 2.34 or newer); MinGW-w64's headers stop at 2. A toolchain that
# predefines a level of its own is overridden rather than warned about.
set(CMAKE_REQUIRED_FLAGS "-O2 -D_FORTIFY_SOURCE=3")
check_cxx_source_compiles([[
#include <cstring>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error fortify level 3 unavailable
#endif
int main() {}
]] VEXA_HAVE_FORTIFY_3)
unset(CMAKE_REQUIRED_FLAGS)
if(VEXA_HAVE_FORTIFY_3)
    set(VEXA_FORTIFY_LEVEL 3)
else()
    set(VEXA_FORTIFY_LEVEL 2)
endif()
add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-fstack-protector-strong;-Werror=format-security>"
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-U_FORTIFY_SOURCE;\
-D_FORTIFY_SOURCE=${VEXA_FORTIFY_LEVEL}>")

if(MINGW)
    # The stack protector and the fortified functions call into libssp, linked in statically so
    # that the program needs no libssp-0.dll beside it. ASLR with high-entropy addresses and DEP
    # are GNU ld's defaults for PE since binutils 2.36; they are asked for here all the same, so
    # that an older linker cannot drop them. No -fcf-protection: Windows enforces no indirect
    # branch tracking, and marking an image for its shadow stacks needs a linker flag that
    # binutils 2.40 lacks.
    string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -l:libssp.a")
    add_link_options(LINKER:--dynamicbase,--high-entropy-va,--nxcompat)
elseif(UNIX AND NOT APPLE)
    # Position-independent executables, full RELRO with immediate binding; stack clash
    # protection and control-flow protection where the compiler has them (x86).
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    check_pie_supported(LANGUAGES CXX)
    add_link_options(LINKER:-z,relro,-z,now)
    foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "VEXA_HAVE${flag}" have_flag)
        check_cxx_compiler_flag(${flag} ${have_flag})
        if(${have_flag})
            add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
        endif()
    endforeach()
endif()
