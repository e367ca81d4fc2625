# Read by CTest after the tests of test_ui.exe are found: the window tests'
# rows that are about Linux itself, or that Wine cannot show, are disabled
# (ctest lists them as not run), each group here with why.
set(left_out
  # The mount table, and "/" as the first volume: the drive letters have
  # rows of their own (ui/windows/windows_ui_test.cpp).
  "DriveListTest\\..*"
  "DriveListOfThisMachine\\..*"
  # Names that are bytes, not UTF-8: a Windows name is UTF-16, so such a
  # name cannot be made.
  ".*\\.AFolderWhoseNameIsNotUtf8.*"
  # A FIFO: Windows folders hold files and folders only (a device named
  # *.txt has its row in the file layer's Windows tests).
  "WindowRunTest\\.AListedFileThatIsGoneOrNotAFileIsReported"
  # Each new name is looked up through the whole folder by Wine, which makes
  # the 16 384 files of this fixture take two minutes or more.
  "BigFolderTest\\..*"
)
list(JOIN left_out "|" left_out)
foreach(test IN LISTS test_ui_TESTS)
  if(test MATCHES "^(${left_out})$")
    set_tests_properties(${test} PROPERTIES DISABLED TRUE)
  endif()
endforeach()
