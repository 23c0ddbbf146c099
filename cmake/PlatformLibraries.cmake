# The system and third-party libraries that the module's platform layer uses.
function(zolodlv_link_platform target)
  if(WIN32)
    zolodlv_link_win32(${target})
  else()
    target_link_libraries(${target} PUBLIC
      PkgConfig::LIBXSLT PkgConfig::LIBXML2 Threads::Threads ${CMAKE_DL_LIBS})
  endif()
endfunction()

# PCRE2 serves the tests only: they hold the module's URL scan to the order URL pattern run
# through it.
function(zolodlv_link_pcre2 target)
  if(WIN32)
    target_link_libraries(${target} PRIVATE zolodlv_pcre2_16)
  else()
    target_link_libraries(${target} PRIVATE PkgConfig::PCRE2_16)
  endif()
endfunction()
