# `cmake --install` and the Debian package: the layout Linux desktops expect,
# with the package's lesson files kept beside the tutor's real executable,
# the last folder where the tutor looks for them (the folder of
# /proc/self/exe), after the user's and the system's folders.
include(GNUInstallDirs)

# The application id names the desktop entry, the icon and the AppStream
# file. It must be reverse DNS, and the project owns no domain: ".internal"
# is a top-level domain reserved for private use that is never delegated, so
# the id claims nobody's name. Changing it here renames all three files.
set(DAKTYLO_APP_ID internal.daktylo.Daktylo)
# Where the AppStream screenshot is published (under the same reserved name
# until the project has a public home); the image is
# packaging/screenshots/practice-el.png.
set(DAKTYLO_SCREENSHOT_URL https://daktylo.internal/screenshots/practice-el.png)
set(DAKTYLO_MAINTAINER "daktylo developers <maintainers@daktylo.internal>")

# DAKTYLO_PKGLIBDIR (lib/daktylo, set before the sources) and not
# CMAKE_INSTALL_LIBDIR: with the prefix /usr on Debian that is the multiarch
# folder, and the tutor's folder is its own private one.

set(packaging_src ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out})

# qt_standard_project_setup() gives every target an $ORIGIN search path for
# libraries installed beside it; ours come from the system alone.
foreach(program daktylo daktylo-lessons)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "")
    endif()
endforeach()

install(TARGETS daktylo-lessons RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_src}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian ships manual pages compressed; man reads them either way.
set(manpages)
foreach(page daktylo daktylo-lessons)
    add_custom_command(OUTPUT ${packaging_out}/${page}.1.gz
        COMMAND gzip -9 -n -c ${packaging_src}/${page}.1 > ${packaging_out}/${page}.1.gz
        DEPENDS ${packaging_src}/${page}.1
        COMMENT "Compressing the manual page ${page}.1")
    list(APPEND manpages ${packaging_out}/${page}.1.gz)
endforeach()
add_custom_target(daktylo_manpages ALL DEPENDS ${manpages})

if(TARGET daktylo)
    install(TARGETS daktylo RUNTIME DESTINATION ${DAKTYLO_PKGLIBDIR})
    install(FILES ${DAKTYLO_LESSON_FILES} DESTINATION ${DAKTYLO_PKGLIBDIR})
    install(FILES ${manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    # A relative link, made once in the build tree; install(FILES) copies a
    # link as a link, so it also lands in install_manifest.txt.
    file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${DAKTYLO_PKGLIBDIR}/daktylo)
    file(CREATE_LINK ${link_target} ${packaging_out}/daktylo SYMBOLIC)
    install(FILES ${packaging_out}/daktylo DESTINATION ${CMAKE_INSTALL_BINDIR})

    configure_file(${packaging_src}/daktylo.desktop.in
        ${packaging_out}/${DAKTYLO_APP_ID}.desktop @ONLY)
    install(FILES ${packaging_out}/${DAKTYLO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    configure_file(${packaging_src}/daktylo.metainfo.xml.in
        ${packaging_out}/${DAKTYLO_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${packaging_out}/${DAKTYLO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The icon is drawn once, as SVG; the fixed sizes are rendered from it so
    # they never drift from the drawing.
    set(icon_svg ${PROJECT_SOURCE_DIR}/assets/icon-app.svg)
    set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    find_program(DAKTYLO_RSVG_CONVERT rsvg-convert REQUIRED)
    set(icons)
    foreach(size 16 32 48 64 128 256)
        set(png ${packaging_out}/icons/${size}x${size}/${DAKTYLO_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
            COMMAND ${DAKTYLO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
            DEPENDS ${icon_svg}
            COMMENT "Rendering the ${size}x${size} application icon")
        list(APPEND icons ${png})
        install(FILES ${png} DESTINATION ${hicolor}/${size}x${size}/apps)
    endforeach()
    add_custom_target(daktylo_icons ALL DEPENDS ${icons})
    install(FILES ${icon_svg} DESTINATION ${hicolor}/scalable/apps RENAME ${DAKTYLO_APP_ID}.svg)
else()
    install(FILES ${packaging_out}/daktylo-lessons.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package: cpack in the build folder writes daktylo_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME daktylo)
set(CPACK_PACKAGE_VENDOR "the daktylo developers")
set(CPACK_PACKAGE_CONTACT "${DAKTYLO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-typing tutor for the Greek and English keyboard")
# Written line by line: CPack indents each line into the control file, and
# apt and dpkg show them as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A learner works through chapters of one-line exercises: only the expected"
    "key is accepted and a wrong key beeps. An arrow over a picture of two hands"
    "shows the finger to use, a marker over a picture of the keyboard shows the"
    "key, and the window keeps the time, the accuracy and the keys per minute"
    "beside a target. All texts of the program are in Greek."
    ""
    "The package also holds daktylo-lessons, which checks lesson files the way"
    "the tutor reads them.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DAKTYLO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries come from dpkg-shlibdeps; the X11 platform plugin and the
# fonts are loaded at run time, so no linker entry names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-dejavu-core")
# The beep plays the sound theme's bell through the desktop's sound server;
# the tutor loads libpulse (and libsndfile, which it brings) when it
# connects, so no linker entry names it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpulse0, sound-theme-freedesktop")
if(Qt6Gui_VERSION)
    # The fonts' aliases go through Qt's platform font API, which holds only
    # within the Qt release the tutor was built with.
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-base-abi (= ${Qt6Gui_VERSION})")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
