# Sound checks. Include after enable_testing(): the committed sounds in assets/audio must be
# exactly what scripts/make_sounds makes (it is deterministic; --check writes nothing).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME make_sounds_up_to_date
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_sounds --check)
  set_tests_properties(make_sounds_up_to_date PROPERTIES LABELS unit)
endif()
