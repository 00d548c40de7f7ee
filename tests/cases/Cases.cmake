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
