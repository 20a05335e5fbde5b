# Turns the Vexa target into a shipped program. Included by the root CMakeLists.txt once the
# Vexa target exists; every value comes from the version and maker declared there.

set(VEXA_ICONS ${PROJECT_SOURCE_DIR}/resources/icons)
set(VEXA_PACKAGING_OUT ${PROJECT_BINARY_DIR}/generated/packaging)

# Windows: version block, manifest and icon group. Configured on every platform so that the
# resource test can build them here too.
set(VEXA_RC_ICON ${VEXA_ICONS}/Vexa.ico)
set(VEXA_RC_MANIFEST ${VEXA_PACKAGING_OUT}/Vexa.manifest)
set(VEXA_RC_SCRIPT ${VEXA_PACKAGING_OUT}/Vexa.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/Vexa.manifest.in ${VEXA_RC_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/Vexa.rc.in ${VEXA_RC_SCRIPT} @ONLY)
if(WIN32)
    enable_language(RC)
    target_sources(Vexa PRIVATE ${VEXA_RC_SCRIPT})
    # The resource compiler does not see the files the script pulls in.
    set_source_files_properties(${VEXA_RC_SCRIPT} PROPERTIES
        OBJECT_DEPENDS "${VEXA_RC_ICON};${VEXA_RC_MANIFEST}")
    if(MSVC)
        # The script brings the manifest; a second one from the linker would collide with it.
        target_link_options(Vexa PRIVATE /MANIFEST:NO)
    endif()
endif()
