# The sources of the system, for the main build and the fuzz build alike:
# every module of src/ but main.cc and the test support joins
# KORVALE_SOURCES, its tests (x_test.cc) join KORVALE_TESTS. The test
# support (src/testing/: scripted systems, scratch folders) joins
# KORVALE_TEST_SUPPORT, a library of its own that only the tests, the fuzz
# targets and the bench drivers link. A new module needs no change here.
get_filename_component(KORVALE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(GLOB_RECURSE KORVALE_SOURCES CONFIGURE_DEPENDS
  ${KORVALE_ROOT}/src/shell/*.cc
  ${KORVALE_ROOT}/src/samples/*.cc
  ${KORVALE_ROOT}/src/procedures/*.cc
  ${KORVALE_ROOT}/src/questionnaire/*.cc
  ${KORVALE_ROOT}/src/platform/*.cc
  ${KORVALE_ROOT}/src/registry.cc
  ${KORVALE_ROOT}/src/registry_test.cc)
set(KORVALE_TESTS ${KORVALE_SOURCES})
list(FILTER KORVALE_SOURCES EXCLUDE REGEX "_test\\.cc$")
list(FILTER KORVALE_TESTS INCLUDE REGEX "_test\\.cc$")
file(GLOB KORVALE_TEST_SUPPORT CONFIGURE_DEPENDS ${KORVALE_ROOT}/src/testing/*.cc)
