# welmora_library(NAME DIR LIBS...)
# One static library per subsystem; the sources are every .cpp directly in DIR.
function(welmora_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
  if(NOT _srcs)
    # A layer whose first files are still to come links as nothing.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# welmora_test(NAME DIR LIBS...)
# One GoogleTest executable per test folder, discovered into CTest.
function(welmora_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE welmora_testmain ${ARGN})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               # A test caught in a loop without end fails instead of holding the run.
               TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
endfunction()
