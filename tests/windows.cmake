# The Windows tree's suite, run under Wine: every test file that is not about
# Linux itself (its descriptors, signals, users, mounts, FIFOs and devices,
# the X11 and D-Bus pieces), and the Windows rows of tests/<layer>/windows/.
set(portable_util_tests codepage_test detachedtask_test mounttable_test placement_test pendinglisting_test)
set(portable_search_tests matcher_test)

function(trawl_windows_test layer portable)
  set(sources)
  foreach(name ${portable})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/${name}.cpp)
  endforeach()
  file(GLOB twins CONFIGURE_DEPENDS ${layer}/windows/*.cpp)
  list(APPEND sources ${twins})
  trawl_test_program(test_${layer} "${sources}" ${layer} ${ARGN})
endfunction()

trawl_windows_test(util "${portable_util_tests}" trawl_util)
trawl_windows_test(search "${portable_search_tests}" trawl_search)
trawl_windows_test(settings "" trawl_settings)
# The windows' own tests need a home folder, a store and fixtures of POSIX
# kinds (links, dot names) that this suite does not make; the Windows rows
# of the window's platform files run here.
trawl_windows_test(ui "" trawl_ui Qt6::Test)
