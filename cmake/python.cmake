# Sets FPR_PYTHON to a python3 that has Pillow, which need not be the first one on the PATH.
function(fpr_has_pillow result candidate)
  execute_process(COMMAND ${candidate} -c "import PIL.Image" RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

find_program(FPR_PYTHON python3 VALIDATOR fpr_has_pillow)
if(NOT FPR_PYTHON)
  message(FATAL_ERROR "The build needs a python3 with Pillow (on Debian: python3-pil).")
endif()
