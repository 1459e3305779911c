# clang and lld for x86-64 UEFI. The target and its flags are in efi_image.cmake, because CMake
# would take a compiler with that target for a Windows one and add the Windows libraries.
set(FPR_FIRMWARE ON)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_ASM_COMPILER clang++)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# CMake answers a change of compiler by emptying its cache, and so forgets this file and the key.
if(DEFINED CACHE{CMAKE_CXX_COMPILER} OR DEFINED CACHE{CMAKE_ASM_COMPILER})
  unset(CMAKE_CXX_COMPILER CACHE)
  unset(CMAKE_ASM_COMPILER CACHE)
  message(FATAL_ERROR
    "Choose a compiler not with -D, but by putting its clang++ and lld-link first on the PATH:\n"
    "  PATH=/usr/lib/llvm-19/bin:$PATH scripts/build --fresh\n"
    "If you have set FPR_INFO_STORAGE_KEY, pass it again, since --fresh forgets it.")
endif()
