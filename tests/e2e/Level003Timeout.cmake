# Read by ctest after the end-to-end tests are discovered.
set_tests_properties(Level003ByClicks.FromItsTestStartWonByClicks PROPERTIES TIMEOUT 900)
