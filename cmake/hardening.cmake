# The hardening Debian gives its own packages (dpkg-buildflags with hardening=+all on
# bookworm): the programs read files from anywhere.
add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
add_link_options(LINKER:-z,relro,-z,now)
# Fortified string and memory functions need optimisation, and would hide calls from the
# sanitizers' own checks.
if(NOT LUMETTO_SANITIZE AND NOT LUMETTO_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_definitions(_FORTIFY_SOURCE=2)
endif()

# The compilers' version strings say nothing about the program.
function(lumetto_strip_comment target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>)
endfunction()
