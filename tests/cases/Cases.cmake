# The shared behaviour cases and their runner, compiled into each layer's test executable.
set(KELVIRA_CASE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusCases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolbarCases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FatalCases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ButtonLifeCases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellAnswerCases.cpp)

# A layer's test executable compiles its own files a batch at a time (CMake's unity build):
# GoogleTest's headers and templates are then parsed and instantiated once a batch rather than once
# a file, which halves what the builds spend on the tests. The case tables keep their file-local
# names (each has its Rows) and compile one by one. Off, each file compiles alone, as it must be
# able to: it includes what it uses.
option(KELVIRA_BATCH_TESTS "Compile the test executables' files a batch at a time" ON)
function(kelvira_test_executable target)
  if(KELVIRA_BATCH_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    set_source_files_properties(${KELVIRA_CASE_SOURCES} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
