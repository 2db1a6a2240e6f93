# Compile settings shared by every target of the project.
add_library(nq48_common INTERFACE)

target_compile_features(nq48_common INTERFACE cxx_std_20)
target_compile_definitions(nq48_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    NQ48_PRODUCT_VERSION="${PROJECT_VERSION}"
)

if(MSVC)
    target_compile_options(nq48_common INTERFACE /W4 /utf-8)
    target_compile_definitions(nq48_common INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
else()
    target_compile_options(nq48_common INTERFACE -Wall -Wextra)
    if(WIN32)
        target_compile_definitions(nq48_common INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
    endif()
endif()

if(NQ48_SANITIZE)
    if(MSVC)
        target_compile_options(nq48_common INTERFACE /fsanitize=address)
    else()
        target_compile_options(nq48_common INTERFACE
            -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(nq48_common INTERFACE -fsanitize=address,undefined)
    endif()
endif()

if(NQ48_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "NQ48_FUZZ needs clang (libFuzzer)")
    endif()
    # Coverage feedback in every library; the fuzz targets link libFuzzer's main.
    target_compile_options(nq48_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

# On Windows, a version resource for a program (the tool has its own, with icon and
# manifest): the product version that the program reports comes from it.
function(nq48_add_version_resource target description)
    if(NOT WIN32)
        return()
    endif()
    set(NQ48_RC_NAME ${target})
    set(NQ48_RC_DESCRIPTION "${description}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
