# Read by CTest after the tests of test_ui.exe are found: the window tests'
# rows that are about Linux itself, or that Wine cannot show, are disabled
# (ctest lists them as not run), each group here with why.
set(left_out
  # The mount table, and "/" as the first volume: the drive letters have
  # rows of their own (ui/windows/drivelist_test.cpp, windows_ui_test.cpp).
  "DriveListTest\\..*"
  "DriveListOfThisMachine\\..*"
  # Names that are bytes, not UTF-8: a Windows name is UTF-16, so such a
  # name cannot be made.
  ".*WhoseNameIsNotUtf8.*"
  # A FIFO: Windows folders hold files and folders only (a device named
  # *.txt has its row in the file layer's Windows tests).
  "WindowRunTest\\.AListedFileThatIsGoneOrNotAFileIsReported"
  # Volumes that are folders of a POSIX tree ("/" and two folders under it),
  # "C:" standing for "/"; the drive letters' texts have rows of their own.
  "MainWindowTest\\.ChoosingADriveMovesTheFolderAndFileListsAtOnce"
  # Under Wine's stand-in for MS Sans Serif, the windows' font, these
  # captions come out a pixel or three wider than their controls: "Pomoc"
  # and "Yardım" on Help (34 px in 33), "一時停止" on Pause (44 px in 41).
  "Shipped/EveryLanguageTest\\..*/(cs|pl|tr|ja)"
  # Qt's GDI font engine under Wine does not widen a text one stretch step
  # at a time, which these rows of the fitting rule take for granted.
  "Rows/FitTextTest\\.FitsTheRoomWithTheWidestFormThatDoes/NeedsNarrowing.*"
  # The minimal platform makes no window active, so no window takes the
  # keyboard.
  "AccessibilityTest\\.TheResultsWindowTakesTheKeyboardOnlyWhenItOpens"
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
