# Warnings are errors in CI and in ./dev.sh builds; a local IDE build may turn this off.
option(QUORBEL_WERROR "Treat warnings as errors" ON)
option(QUORBEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(quorbel_options INTERFACE)
target_compile_options(quorbel_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor)
if(QUORBEL_WERROR)
    target_compile_options(quorbel_options INTERFACE -Werror)
endif()
target_compile_definitions(quorbel_options INTERFACE
    QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
    QUORBEL_VERSION="${PROJECT_VERSION}" QUORBEL_BUILD_NUMBER="${QUORBEL_BUILD_NUMBER}")

# The product's own sources (src/, tools/) spell out every conversion between bytes and text,
# and a connect that would narrow an argument does not compile; tests and benchmarks may use
# plain literals.
add_library(quorbel_strict INTERFACE)
target_link_libraries(quorbel_strict INTERFACE quorbel_options)
target_compile_definitions(quorbel_strict INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

if(QUORBEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
