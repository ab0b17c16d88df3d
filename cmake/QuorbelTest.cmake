# add_quorbel_test(<name> SOURCES <files...> LIBS <targets...>)
# Every test runs headless; the data folder is redirected by the tests themselves.
function(add_quorbel_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test quorbel_options)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORBEL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;QUORBEL_BUILD_DIR=${PROJECT_BINARY_DIR}"
        TIMEOUT 120)
endfunction()
