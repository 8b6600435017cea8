# The `prefs` command of the executable, kept as a library so its tests link it alone.
# Included from src/app/CMakeLists.txt.
include_guard(GLOBAL)

add_library(mv_prefs_command STATIC ${CMAKE_CURRENT_LIST_DIR}/prefs_command.cpp)
mv_target_defaults(mv_prefs_command)
target_link_libraries(mv_prefs_command PUBLIC mv_prefs)
