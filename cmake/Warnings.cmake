# First-party targets call hexma_warnings(target): warnings are errors in our code.
function(hexma_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                         -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(HEXMA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
