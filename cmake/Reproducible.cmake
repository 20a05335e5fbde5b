# What makes two builds of the same commit give the same binaries, wherever the source and the
# build folder lie and whenever they are built: the folders' paths mapped out of everything the
# compiler writes, and no link time in Windows executables. The packages' own time stamps come
# from the last commit (packaging/SourceDate.cmake). GCC and MinGW-w64 only: the MSVC build is
# not made here.
if(MSVC)
    return()
endif()
# Only the configurations packages are made from: the builds one debugs (Debug, as in the debug
# and sanitizer presets, and RelWithDebInfo, as in the fuzzing one) keep the absolute paths, so
# that a debugger started in any folder finds the sources. The build folder lies inside the
# source folder in the presets; the later map is tried first.
add_compile_options("$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
                    "$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
if(MINGW)
    # GNU ld writes the time of the link into the PE header unless told not to.
    add_link_options(LINKER:--no-insert-timestamp)
endif()
