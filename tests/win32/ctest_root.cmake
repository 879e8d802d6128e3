# Included after project() in the win32 preset (CMAKE_PROJECT_INCLUDE): that tree builds no unit
# tests, but its Wine tests must be reachable from the top of the build tree.
enable_testing()
