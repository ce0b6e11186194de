# One place for the flags every target of ours gets: strict warnings, and
# floating-point code generation that keeps each operation separately rounded.
function(velmaris_strict target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow
    -ffp-contract=off -fno-fast-math)
endfunction()
