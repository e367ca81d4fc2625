# The Windows tree's suite, run under Wine: every test file that is not about
# Linux itself (its descriptors, signals, users, mounts, FIFOs and devices,
# the X11 and D-Bus pieces), and the Windows rows of tests/<layer>/windows/.
# Rows about Linux alone sit in files named *_linux_test.cpp, which this
# suite leaves out; every other test file of util and search runs here.
function(trawl_portable_tests var layer)
  file(GLOB files RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${layer} CONFIGURE_DEPENDS ${layer}/*_test.cpp)
  list(FILTER files EXCLUDE REGEX "_linux_test\\.cpp$")
  list(TRANSFORM files REPLACE "\\.cpp$" "")
  set(${var} ${files} PARENT_SCOPE)
endfunction()
trawl_portable_tests(portable_util_tests util)
trawl_portable_tests(portable_search_tests search)

function(trawl_windows_test layer portable)
  set(sources)
  foreach(name ${portable})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/${name}.cpp)
  endforeach()
  file(GLOB twins CONFIGURE_DEPENDS ${layer}/windows/*_test.cpp)
  list(APPEND sources ${twins})
  trawl_test_program(test_${layer} "${sources}" ${layer} ${ARGN})
endfunction()

# The second program that the log's kill row ends in the middle of an append.
add_executable(trawl_append_child util/windows/append_child.cpp)
target_link_libraries(trawl_append_child PRIVATE trawl_util)
target_link_options(trawl_append_child PRIVATE -municode)

trawl_windows_test(util "${portable_util_tests}" trawl_util)
add_dependencies(test_util trawl_append_child)
target_compile_definitions(test_util PRIVATE "TRAWL_APPEND_CHILD=\"$<TARGET_FILE_NAME:trawl_append_child>\"")
trawl_windows_test(search "${portable_search_tests}" trawl_search)
trawl_windows_test(settings "" trawl_settings)
# The window tests, with a set-up of their own (ui/windows/windowenvironment.cpp),
# but for those about Linux itself: the X11 window manager, the settings file's
# faults (the store is the registry: tests/settings/windows), mode bits, and
# the *_linux_test.cpp files.
file(GLOB ui_files RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/ui CONFIGURE_DEPENDS ui/*.cpp)
list(FILTER ui_files EXCLUDE
     REGEX "^(windowmanager_test|store_faults_test|folderpermissions_test|windowenvironment|.*_linux_test)\\.cpp$")
list(TRANSFORM ui_files REPLACE "\\.cpp$" "")
trawl_windows_test(ui "${ui_files}" trawl_ui Qt6::Test)
target_sources(test_ui PRIVATE ui/windows/windowenvironment.cpp)
# Qt's translations where the program finds them: the language rows check Qt's own texts.
trawl_beside_qt_translations(test_ui)
# Their rows that are about Linux, or that Wine cannot show, are listed but not run.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_SOURCE_DIR}/ui/windows/left_out.cmake)
