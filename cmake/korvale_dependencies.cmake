# The libraries the system links, for the main build and the fuzz build
# alike: each is a Debian package that tools/deps.sh checks for.
#   KORVALE_DEPENDENCY_INCLUDES  their header folders
#   KORVALE_DEPENDENCY_LIBRARIES what to link

# The wide curses library, for the PC glyphs of the bytes beyond ASCII.
# Build folders configured before it was asked for hold the narrow one in
# their cache: that one alone is looked up afresh, a wide one (found or
# chosen by the user) is kept.
set(CURSES_NEED_WIDE TRUE)
if(CURSES_NCURSES_LIBRARY AND NOT CURSES_NCURSES_LIBRARY MATCHES "ncursesw[^/]*$")
  message(STATUS "Curses: ${CURSES_NCURSES_LIBRARY} is not the wide library, looking again")
  unset(CURSES_NCURSES_LIBRARY CACHE)
endif()
find_package(Curses REQUIRED)

# Linear algebra for the least-squares fits (header only: libeigen3-dev).
find_package(Eigen3 3.3 REQUIRED NO_MODULE)

# libcsv (libcsv-dev) parses the tables that spreadsheets export: a small C
# library, of no other dependency.
find_path(CSV_INCLUDE_DIR csv.h REQUIRED)
find_library(CSV_LIBRARY csv REQUIRED)

# Boost.Math's distributions (headers only: libboost-dev) give the
# probabilities of the --p-values option.
find_package(Boost 1.74 REQUIRED)

# The C library's threads, for the sums of a large table's many pairs.
find_package(Threads REQUIRED)

set(KORVALE_DEPENDENCY_INCLUDES ${CURSES_INCLUDE_DIRS} ${CSV_INCLUDE_DIR})
set(KORVALE_DEPENDENCY_LIBRARIES ${CURSES_LIBRARIES} Eigen3::Eigen Boost::headers ${CSV_LIBRARY}
    Threads::Threads)
