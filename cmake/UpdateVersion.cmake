# The updater's version numbers. The update page lists a program only when its third
# and fourth version numbers pass the update test:
#   (v3 * v4) mod 251 = 17  and  (v3 + v4) mod 241 = 29
# (the constants of src/platform/kvUpdateCheck.h). The fourth number is the build
# number; the third is derived from it here. 251 and 241 are prime, so every build
# number not divisible by 251 has exactly one third number below 251 * 241 = 60491.

# korva_update_third_number(OUT BUILD): sets OUT to the third number for BUILD.
function(korva_update_third_number out build)
  if(build LESS 0 OR build GREATER 65535)
    message(FATAL_ERROR "The build number ${build} is not a 16-bit number.")
  endif()
  math(EXPR rest "${build} % 251")
  if(rest EQUAL 0)
    message(FATAL_ERROR "The build number ${build} is divisible by 251: no updater version passes the update test. Choose another build number.")
  endif()
  # The inverse of the build number modulo 251.
  set(inverse 0)
  foreach(candidate RANGE 1 250)
    math(EXPR product "(${rest} * ${candidate}) % 251")
    if(product EQUAL 1)
      set(inverse ${candidate})
      break()
    endif()
  endforeach()
  math(EXPR base "(17 * ${inverse}) % 251")
  foreach(step RANGE 0 240)
    math(EXPR third "${base} + 251 * ${step}")
    math(EXPR sum "(${third} + ${build}) % 241")
    if(sum EQUAL 29)
      set(${out} ${third} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No third version number for build ${build}.")
endfunction()

# The updater's build number (its fourth version number) and the third one derived
# from it.
set(KORVA_BUILD_NUMBER ${PROJECT_VERSION_TWEAK} CACHE STRING "Build number of the updater (not divisible by 251)")
if(KORVA_BUILD_NUMBER STREQUAL "")
  set(KORVA_BUILD_NUMBER 1)
endif()
korva_update_third_number(KORVA_SETUP_V3 ${KORVA_BUILD_NUMBER})
set(KORVA_SETUP_V4 ${KORVA_BUILD_NUMBER})
