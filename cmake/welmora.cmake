# welmora_library(NAME DIR LIBS...)
# One static library per subsystem; the sources are every .cpp directly in DIR.
# DIR may be a list of folders that build into one library.
function(welmora_library name dir)
  set(_srcs "")
  foreach(_dir IN LISTS dir)
    file(GLOB _found CONFIGURE_DEPENDS "${_dir}/*.cpp" "${_dir}/*.h" "${_dir}/*.qrc")
    list(APPEND _srcs ${_found})
  endforeach()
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

# The longest a single test may run. Far above what any test takes under the
# sanitizers on a busy machine (the longest, a Cancel at every step of a
# project database write, takes 75 s on the CI machine alone and 180 s with a
# second suite beside it); a test that guards against a runaway loop fails
# here rather than hanging the run.
set(WELMORA_TEST_TIMEOUT 600 CACHE STRING "Seconds a single test may run")

# welmora_test(NAME DIR LIBS...)
# One GoogleTest executable per test folder, discovered into CTest. The suites
# named in WELMORA_TSAN_SUITES get the label "tsan"; an executable holding one
# is listed in the global property WELMORA_TSAN_TARGETS.
function(welmora_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE welmora_testmain ${ARGN})
  set(_tsan_suites "")
  foreach(_src IN LISTS _srcs)
    file(READ "${_src}" _text)
    foreach(_suite IN LISTS WELMORA_TSAN_SUITES)
      if(_text MATCHES "TEST(_F|_P)?\\(${_suite},")
        list(APPEND _tsan_suites "${_suite}.*")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _tsan_suites)
  set(_others "")
  if(_tsan_suites)
    string(JOIN ":" _tsan_filter ${_tsan_suites})
    set(_others TEST_FILTER "-${_tsan_filter}")
    gtest_discover_tests(${name}
      TEST_FILTER "${_tsan_filter}"
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${WELMORA_TEST_TIMEOUT} LABELS tsan
      DISCOVERY_TIMEOUT 60)
    set_property(GLOBAL APPEND PROPERTY WELMORA_TSAN_TARGETS ${name})
  endif()
  gtest_discover_tests(${name}
    ${_others}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${WELMORA_TEST_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
