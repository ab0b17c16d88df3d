# add_quorbel_test(<name> SOURCES <files...> LIBS <targets...>)
# Every test runs headless; the data folder is redirected by the tests themselves.
function(add_quorbel_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The tests talk to quorbel's sockets and servers with QtNetwork themselves; quorbel loads
    # it only through its network module, which they find through QUORBEL_NETWORK_MODULE.
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Network quorbel_options)
    add_dependencies(${name} quorbel_network)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORBEL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;QUORBEL_BUILD_DIR=${PROJECT_BINARY_DIR};QUORBEL_NETWORK_MODULE=$<TARGET_FILE:quorbel_network>"
        TIMEOUT 120)
endfunction()
