# clang and lld for x86-64 UEFI. The target and its flags are in efi_image.cmake, because CMake
# would take a compiler with that target for a Windows one and add the Windows libraries.
set(FPR_FIRMWARE ON)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_ASM_COMPILER clang++)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
