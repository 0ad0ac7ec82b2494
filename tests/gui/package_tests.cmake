# The Debian package, built by `./dev.sh package` from a copy of the tree inside this build
# folder, then judged by Debian's tools and run unpacked. The sanitizer build does not repeat it.
if(KALTORA_SANITIZE)
  return()
endif()
add_test(NAME dev_install_deps
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dev_install_deps.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(dev_install_deps PROPERTIES LABELS package SKIP_RETURN_CODE 77)
find_program(DPKG_BUILDPACKAGE dpkg-buildpackage)
find_program(LINTIAN lintian)
find_program(DH dh)
find_program(APPSTREAMCLI appstreamcli)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(GROFF groff)
find_program(XPROP xprop)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT (DPKG_BUILDPACKAGE AND LINTIAN AND DH AND APPSTREAMCLI AND DESKTOP_FILE_VALIDATE AND GROFF
        AND XPROP AND XDOTOOL AND XWD AND CONVERT AND RSVG_CONVERT))
  message(STATUS "Debian package tools missing: package tests left out")
  return()
endif()

set(package_dir ${PROJECT_BINARY_DIR}/package)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${package_dir}/kaltora_${PROJECT_VERSION}_${deb_arch}.deb)

add_test(NAME package_build
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_build.sh ${PROJECT_SOURCE_DIR} ${package_dir})
set_tests_properties(package_build PROPERTIES LABELS package FIXTURES_SETUP deb TIMEOUT 600 COST 40)
add_test(NAME package_check
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_check.sh ${deb} ${PROJECT_SOURCE_DIR})
set_tests_properties(package_check PROPERTIES LABELS package FIXTURES_REQUIRED deb TIMEOUT 300)
add_test(NAME package_e2e
  COMMAND ${OWN_DISPLAY} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_package.sh ${deb} ${package_dir}/window.png)
set_tests_properties(package_e2e PROPERTIES LABELS "package;gui" FIXTURES_REQUIRED deb
                     TIMEOUT 300)
# debian/tests against the unpacked package; the window test starts its own virtual display.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME package_autopkgtest
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/autopkgtest_run.sh ${deb} ${PROJECT_SOURCE_DIR})
  set_tests_properties(package_autopkgtest PROPERTIES LABELS "package;gui" FIXTURES_REQUIRED deb
                       TIMEOUT 300)
endif()
add_test(NAME gui_e2e_dev_run
  COMMAND ${OWN_DISPLAY} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_dev_run.sh ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR}/dev-run)
set_tests_properties(gui_e2e_dev_run PROPERTIES LABELS gui TIMEOUT 600)
