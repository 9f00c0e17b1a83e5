# SPDX-License-Identifier: GPL-3.0-or-later
# Shared compile settings for every target of the project.
add_library(tessaline_config INTERFACE)
target_compile_features(tessaline_config INTERFACE cxx_std_20)
target_compile_definitions(tessaline_config INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    QT_STRICT_ITERATORS
    QT_NO_KEYWORDS)
target_compile_options(tessaline_config INTERFACE -Wall -Wextra)
# Warnings stop the build in CI; a user whose newer compiler warns about
# something new still gets a program.
option(TESSALINE_WERROR "Treat warnings in our code as errors" OFF)
if(TESSALINE_WERROR)
    target_compile_options(tessaline_config INTERFACE -Werror)
endif()
# GCC 12 reports false "may be used uninitialized" errors inside Qt's own
# QStringBuilder templates at -O2; they are not in our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tessaline_config INTERFACE -Wno-maybe-uninitialized)
endif()

# LLVM's linker, where it is installed, links the many programs (every test
# suite is one) several times faster than the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TESSALINE_HAVE_LLD)
if(TESSALINE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer on everything the project
# compiles (Qt itself stays uninstrumented). The first report ends the
# program, so a test cannot carry on past it.
option(TESSALINE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# libFuzzer targets for every parser of outside input (clang only); the rest
# of the project is compiled with the fuzzer's coverage and the sanitizers.
option(TESSALINE_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)
set(tessaline_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
if(TESSALINE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TESSALINE_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(${tessaline_sanitizers} -fsanitize=fuzzer-no-link)
    add_link_options(${tessaline_sanitizers})
elseif(TESSALINE_SANITIZE)
    add_compile_options(${tessaline_sanitizers})
    add_link_options(${tessaline_sanitizers})
else()
    # The hardening Debian builds its packages with (dpkg-buildflags): checked
    # buffer functions where the code is optimized, a guarded stack, and
    # relocations made read-only at start.
    target_compile_options(tessaline_config INTERFACE -fstack-protector-strong
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    target_link_options(tessaline_config INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
