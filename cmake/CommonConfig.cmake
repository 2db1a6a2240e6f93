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
