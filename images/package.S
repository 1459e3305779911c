// Links the packer's output in as read-only data.
#ifdef __ELF__
  .section .note.GNU-stack, "", @progbits
  .section .rodata
#else
  .section .rdata, "dr"
#endif

  .balign 8
  .globl FprPromptImages
FprPromptImages:
  .incbin "prompt_images.bin"
