# How sources become a PE32+ image for UEFI.
add_compile_options(--target=x86_64-unknown-windows)
set(freestanding
  -Oz -ffreestanding -fno-exceptions -fno-rtti -fno-stack-protector -fno-unwind-tables
  -fno-ms-compatibility -fno-delayed-template-parsing
  -ffunction-sections -fdata-sections
  -mno-red-zone -mno-stack-arg-probe
  -mgeneral-regs-only   # Keeps keys out of the vector registers, which nothing wipes.
  -Wframe-larger-than=1024
  -Wglobal-constructors # Nothing would run them.
)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${freestanding}>")

find_program(FPR_LLD_LINK lld-link REQUIRED)
set(CMAKE_CXX_LINK_EXECUTABLE "\"${FPR_LLD_LINK}\" <LINK_FLAGS> <OBJECTS> /out:<TARGET>")

function(fpr_add_efi_image name subsystem entry)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES SUFFIX .efi LINKER_LANGUAGE CXX)
  target_link_options(${name} PRIVATE
    /subsystem:${subsystem} /entry:${entry} /dll /base:0 /nodefaultlib /nxcompat /opt:ref,icf
    /Brepro /WX)
endfunction()
