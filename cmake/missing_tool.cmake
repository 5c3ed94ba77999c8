# The test that stands for the tests a missing tool keeps from running: skipped, or failed
# where every test must run.
if(FAIL)
  message(FATAL_ERROR "${TEXT} (scripts/setup test installs everything the tests need)")
endif()
message("SKIPPED: ${TEXT}")
