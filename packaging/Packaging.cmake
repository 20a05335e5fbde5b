# Turns the Vexa target into a shipped program: the Windows resources, the install layout of each
# platform and the packages CPack makes of it. Included by the root CMakeLists.txt once the Vexa
# target and VEXA_LOGOS exist; every value comes from the version and maker declared there.

set(VEXA_RELEASE_DATE "2026-12-13") # of this version, for the AppStream release list
set(VEXA_DEB_PACKAGE vexa)          # Debian package names are lower case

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

# Freedesktop metadata, its files named by the application id as desktop environments expect.
set(VEXA_DESKTOP_FILE ${VEXA_PACKAGING_OUT}/${VEXA_APP_ID}.desktop)
set(VEXA_METAINFO_FILE ${VEXA_PACKAGING_OUT}/${VEXA_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/linux/Vexa.desktop.in ${VEXA_DESKTOP_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/linux/Vexa.metainfo.xml.in ${VEXA_METAINFO_FILE} @ONLY)

# macOS bundle: Info.plist from the version data; icon and logos in Contents/Resources, where
# the picture lookup lands from Contents/MacOS.
if(APPLE)
    set(VEXA_ICNS ${VEXA_ICONS}/Vexa.icns)
    target_sources(Vexa PRIVATE ${VEXA_ICNS} ${VEXA_LOGOS})
    set_source_files_properties(${VEXA_ICNS} ${VEXA_LOGOS} PROPERTIES
        MACOSX_PACKAGE_LOCATION Resources)
    set_target_properties(Vexa PROPERTIES
        MACOSX_BUNDLE_BUNDLE_NAME "${PROJECT_NAME}"
        MACOSX_BUNDLE_GUI_IDENTIFIER "${VEXA_APP_ID}"
        MACOSX_BUNDLE_BUNDLE_VERSION "${PROJECT_VERSION}"
        MACOSX_BUNDLE_SHORT_VERSION_STRING "${VEXA_SHORT_VERSION}"
        MACOSX_BUNDLE_LONG_VERSION_STRING "${PROJECT_VERSION} ${VEXA_STAGE_NAME}"
        MACOSX_BUNDLE_COPYRIGHT "${VEXA_CREDIT_LINE}"
        MACOSX_BUNDLE_INFO_STRING "${PROJECT_NAME} ${VEXA_SHORT_VERSION}, ${VEXA_CREDIT_LINE}"
        MACOSX_BUNDLE_ICON_FILE Vexa.icns)
endif()

# Install layout. The picture lookup searches <exe dir>/../share/vexa, so the executable and
# the logos keep this fixed relation (not GNUInstallDirs, which a distribution may move).
if(APPLE)
    install(TARGETS Vexa BUNDLE DESTINATION .)
else()
    install(TARGETS Vexa RUNTIME DESTINATION bin)
    install(FILES ${VEXA_LOGOS} DESTINATION share/vexa)
endif()
if(UNIX AND NOT APPLE)
    # Stripping leaves the compilers' .comment section, which Debian's own packages drop too.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:Vexa>\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    install(FILES ${VEXA_DESKTOP_FILE} DESTINATION share/applications)
    install(FILES ${VEXA_METAINFO_FILE} DESTINATION share/metainfo)
    install(DIRECTORY ${VEXA_ICONS}/hicolor DESTINATION share/icons)

    # What Debian asks of every package: a machine-readable copyright file, a changelog and a
    # manual page, the last two compressed to the maximum and without a timestamp. The
    # changelog dates its entry in RFC 2822 form, weekday included.
    execute_process(COMMAND date --utc --rfc-email --date=${VEXA_RELEASE_DATE}
                    OUTPUT_VARIABLE VEXA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    foreach(page IN ITEMS copyright changelog Vexa.1)
        configure_file(${CMAKE_CURRENT_LIST_DIR}/linux/${page}.in ${VEXA_PACKAGING_OUT}/${page}
                       @ONLY)
    endforeach()
    foreach(page IN ITEMS changelog Vexa.1)
        execute_process(COMMAND gzip --best --no-name --stdout ${VEXA_PACKAGING_OUT}/${page}
                        OUTPUT_FILE ${VEXA_PACKAGING_OUT}/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    install(FILES ${VEXA_PACKAGING_OUT}/copyright ${VEXA_PACKAGING_OUT}/changelog.gz
            DESTINATION share/doc/${VEXA_DEB_PACKAGE})
    install(FILES ${VEXA_PACKAGING_OUT}/Vexa.1.gz DESTINATION share/man/man1)
endif()

# Qt's own libraries and plugins travel with the program on Windows (beside Vexa.exe, where Qt
# looks without a qt.conf) and macOS (macdeployqt, inside the bundle); Linux packages depend on
# the system's. A cross-built Qt has no deployment tool, so the Windows list is explicit: the
# libraries, the platform plugin, the native style and the JPEG reader for the logos.
if(WIN32)
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
            DESTINATION bin)
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION bin/platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION bin/styles)
    install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION bin/imageformats)
endif()
if(MINGW)
    # The compiler's run-time libraries, which Qt's DLLs and Vexa.exe link against.
    foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${dll_path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
        endif()
        file(REAL_PATH "${dll_path}" dll_path)
        install(FILES ${dll_path} DESTINATION bin)
        list(APPEND VEXA_MINGW_RUNTIME_DLLS ${dll_path})
    endforeach()
endif()
if(WIN32 AND CMAKE_STRIP)
    # CPack strips only the program; the DLLs beside it would carry their symbols (the C++
    # runtime alone is 23.7 MB with them).
    install(CODE "
        file(GLOB_RECURSE vexa_shipped_dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/*.dll\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all \${vexa_shipped_dlls}
                        COMMAND_ERROR_IS_FATAL ANY)")
endif()
if(APPLE)
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
        qt_generate_deploy_app_script(TARGET Vexa OUTPUT_SCRIPT vexa_deploy_script
                                      NO_UNSUPPORTED_PLATFORM_ERROR)
    else()
        qt_generate_deploy_app_script(TARGET Vexa FILENAME_VARIABLE vexa_deploy_script
                                      NO_UNSUPPORTED_PLATFORM_ERROR)
    endif()
    install(SCRIPT ${vexa_deploy_script})
endif()
if(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION bin)
    include(InstallRequiredSystemLibraries) # the Visual C++ runtime, for machines without it
endif()

# Packages: a .deb on Linux, a ZIP and an installer on Windows, a disk image with the bundle on
# macOS. Their time stamps come from the last commit (SourceDate.cmake, which cpack reads).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)
set(CPACK_VEXA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "${VEXA_MAKER_DOMAIN}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Broken into lines that a package description can hold (80 characters).
set(CPACK_PACKAGE_DESCRIPTION
    "Vexa computes the maximum validity coefficient that two tests can reach from"
    "their score reliabilities: the square root of the product of the two, shown"
    "with three decimals.")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGE_CONTACT "${VEXA_AUTHOR} <${VEXA_MAKER_EMAIL}>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${PROJECT_NAME}")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
    # The installer's script is our own (windows/NSIS.template.in): a 64-bit installer for all
    # users, one Start menu shortcut, the Uninstall key's values and nothing else in the registry.
    set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
    # Both packages list their files in one order, whichever folder they are made in.
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/InstallerFiles.cmake)
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/SortedZip.cmake)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    # The application id names the Uninstall key: it stays the same from version to version, so
    # that an update finds the installation it replaces.
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${VEXA_APP_ID}")
    set(CPACK_NSIS_DISPLAY_NAME "${PROJECT_NAME}")
    set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\${PROJECT_NAME}.exe")
    set(CPACK_NSIS_MUI_ICON ${VEXA_RC_ICON})
    set(CPACK_NSIS_MUI_UNIICON ${VEXA_RC_ICON})
    # The installer's version block reads like the program's.
    set(CPACK_VEXA_SHORT_VERSION "${VEXA_SHORT_VERSION}")
    set(CPACK_VEXA_STAGE_NAME "${VEXA_STAGE_NAME}")
    set(CPACK_VEXA_CREDIT_LINE "${VEXA_CREDIT_LINE}")
elseif(APPLE)
    set(CPACK_GENERATOR DragNDrop)
    set(CPACK_DMG_VOLUME_NAME "${PROJECT_NAME} ${VEXA_SHORT_VERSION}")
else()
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_PACKAGE_NAME ${VEXA_DEB_PACKAGE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The scan finds libqt6gui6, which also brings the X11 platform plugin and the JPEG reader that
# Qt loads at run time; the Wayland plugin is packaged apart, and without it Qt uses XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
