# Read by ctest when it starts (a test directory's include file): adds one
# test per test suite of IFC_PROGRAM, named <folder>.<Suite>, that runs the
# suite's tests in one process. Set by tests/CMakeLists.txt: IFC_PROGRAM,
# IFC_FOLDER, IFC_ENV.
if(NOT EXISTS "${IFC_PROGRAM}")
  # Not built: one failing entry says so instead of an empty list.
  add_test("${IFC_FOLDER}.NOT_BUILT" "${IFC_PROGRAM}")
  set_tests_properties("${IFC_FOLDER}.NOT_BUILT" PROPERTIES LABELS "${IFC_FOLDER}")
  return()
endif()
execute_process(COMMAND "${IFC_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE ignored RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  add_test("${IFC_FOLDER}.LIST_FAILED" "${IFC_PROGRAM}" --gtest_list_tests)
  set_tests_properties("${IFC_FOLDER}.LIST_FAILED" PROPERTIES LABELS "${IFC_FOLDER}")
  return()
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# The time limit of a suite, which its test program reads too (IFC_LIMITE_TEST):
# its desktop tests wait for the desktop until then, and report before it.
# The desktop suites start an X server, a window manager and the program
# again at each common screen size, up to sixteen times: on a starved
# machine (six busy loops beside them, the suites under nice -n 10, other
# builds) PileFenetres took 800 s and AssistanceBureau more than 870.
foreach(line IN LISTS lines)
  # A suite line starts in the first column: "Suite." or "Prefix/Suite.  # ..."
  if(line MATCHES "^([^ .#]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "Bureau$|^PileFenetres$|^ServeurX$")
      set(limite 1800)
    else()
      set(limite 900)
    endif()
    add_test("${IFC_FOLDER}.${suite}" "${IFC_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${IFC_FOLDER}.${suite}" PROPERTIES
      LABELS "${IFC_FOLDER}" ENVIRONMENT "${IFC_ENV};IFC_LIMITE_TEST=${limite}" TIMEOUT ${limite})
  endif()
endforeach()
