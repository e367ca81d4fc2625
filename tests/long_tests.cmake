# Read by CTest after the tests found in the test programs: the longest
# start first, so that a fresh tree's suite is not held up by one of them
# starting last (a tree that has run keeps its own timings). A name that
# no longer exists is passed over.
foreach(test IN ITEMS
    SearchBoxTest.APastedStringLongerThanALineEditsDefaultLimitIsSearchedWhole
    RandomSchedule.InterruptedRunsNeverHangAndCompletedOnesReportWhatASequentialScanFinds
    Lowercase.AnyCharacterTypedAsTheFileSpellsItIsFound
    MatcherDifferential.AgreesWithTheRuleOnRandomFiles
    MatcherDifferential.AgreesWithTheRuleOnUnicodeFiles
    LogUnderLoad.ConcurrentLoggedRunsLeaveEveryEntryWhole
    ReadWholeFile.ReadsPastTwoGigabytes
    ChangingFile.GrowingWhileReadIsReadToItsLengthAtOpening
    Rows/FolderEntry.IsListedAsAFileListWouldAndTheRunGoesOn/Sparse2GiBPlusOneWithTheStringAtTheEnd
    Rows/FolderEntry.IsListedAsAFileListWouldAndTheRunGoesOn/OneGiBWithoutALineBreak)
  set_tests_properties(${test} PROPERTIES COST 1000)
endforeach()
