# Warnings are errors in CI and in ./dev.sh builds; a local IDE build may turn this off.
option(QUORBEL_WERROR "Treat warnings as errors" ON)
option(QUORBEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(quorbel_options INTERFACE)
target_compile_options(quorbel_options INTERFACE -Wall -Wextra -Wpedantic)
if(QUORBEL_WERROR)
    target_compile_options(quorbel_options INTERFACE -Werror)
endif()
target_compile_definitions(quorbel_options INTERFACE
    QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
    QUORBEL_VERSION="${PROJECT_VERSION}" QUORBEL_BUILD_NUMBER="${QUORBEL_BUILD_NUMBER}")

if(QUORBEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
