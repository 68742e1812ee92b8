# The sources of the system, for the main build and the fuzz build alike:
# every module of src/ but main.cc joins KORVALE_SOURCES, its tests
# (x_test.cc) join KORVALE_TESTS. A new module needs no change here.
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
